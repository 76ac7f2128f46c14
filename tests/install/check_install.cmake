# Installs the build into a fresh prefix and checks what lands there: the program in bin/ and
# its manual page in share/man/man1/, and that the installed program runs.
# The manual page names the project's version, the one the packages carry.
# Run with -DBUILD_DIR=... -DPREFIX=... -DVERSION=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(installed bin/octaloop share/man/man1/octaloop.1)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/octaloop" INPUT_FILE "${CMAKE_CURRENT_LIST_DIR}/first_example.txt"
                OUTPUT_VARIABLE shown RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT shown MATCHES "Capacitor Voltage =  3819.80810546875 \n$")
  message(FATAL_ERROR "the installed program did not run the first example: ${status}")
endif()
file(READ "${PREFIX}/share/man/man1/octaloop.1" page)
foreach(topic "\\.SH KEYS" "\\.SH ENVIRONMENT" "\\.SH FILES" "\\.SH EXIT STATUS" "PIPES AND FILES" "loss resistance")
  if(NOT page MATCHES "${topic}")
    message(FATAL_ERROR "the manual page lacks: ${topic}")
  endif()
endforeach()
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT page MATCHES "^\\.TH OCTALOOP 1 [^\n]* \"octaloop ${version_pattern}\"")
  message(FATAL_ERROR "the manual page does not name version ${VERSION} in its .TH line")
endif()
