# Which tests this build registers. A test that cannot run in a build is named below and not
# registered there, so every test a build lists is one it runs: a skip is then always a fault,
# and CI fails on any (.ci/suite).
#
# A name is a CTest test, a GoogleTest case (suite.case) or a unittest case (class.method); *
# stands for any run of characters.
set(OCTALOOP_TESTS_NOT_HERE)
# 32-bit x86 is named i386 to i686 by Linux and x86 by Windows.
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|x86|i[3-6]86)$")
  # No x87 unit to agree with or to run on.
  list(APPEND OCTALOOP_TESTS_NOT_HERE "*x87*" "display_agreement.*")
endif()
if(CMAKE_CROSSCOMPILING)
  # The program runs behind an emulator (or node). These start it directly (tmux, a
  # pseudo-terminal, the installed copy), measure its own memory and time, or count its system
  # calls with strace, which would see the emulator's.
  list(APPEND OCTALOOP_TESTS_NOT_HERE "terminal_*" bad_piped_input closed_descriptors
    file_after_a_break break_keeps_output plain_terminal install_layout manual_page
    output_at_waits.test_a_run_whose_answers_are_all_there_writes_once)
endif()
if(NOT OCTALOOP_STATIC_LINK OR NOT OCTALOOP_STATIC_UNWIND_TABLE)
  # The dynamic loader needs a descriptor of its own to open the shared libraries: with the
  # standard three alone (`ulimit -n 3`, which the stalled terminal test holds every run to) such
  # a program does not start at all. A program meant to be static is linked so too where the
  # static link cannot unwind (a sanitizer's run-time is a shared library).
  list(APPEND OCTALOOP_TESTS_NOT_HERE
    a_break_while_held_up.test_a_break_signal_with_no_descriptor_to_spare
    terminal_stalled_terminal_test)
endif()
if(OCTALOOP_OFFLINE_TESTS)
  # xterm.js headless comes from npm; xterm needs a display (Xvfb).
  list(APPEND OCTALOOP_TESTS_NOT_HERE *on_xterm_js.* *on_xterm.*)
endif()

# The names as anchored regular expressions, for the CTest names.
set(octaloop_tests_not_here_regex)
foreach(name IN LISTS OCTALOOP_TESTS_NOT_HERE)
  string(REPLACE "." "\\." pattern "${name}")
  string(REPLACE "*" ".*" pattern "${pattern}")
  list(APPEND octaloop_tests_not_here_regex "^${pattern}$")
endforeach()

# octaloop_add_test(NAME name COMMAND ... [PROPERTIES property value ...]): add_test, unless the
# name is listed above. A test file that runs unittest cases gets the list in the environment
# (tests/support/unittest_main.py leaves those cases out) and may exit 77: skipped. In a cross
# build a test that starts the program without the emulator must be listed above.
function(octaloop_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "PROPERTIES")
  foreach(regex IN LISTS octaloop_tests_not_here_regex)
    if(arg_NAME MATCHES "${regex}")
      return()
    endif()
  endforeach()
  if(CMAKE_CROSSCOMPILING AND "$<TARGET_FILE:octaloop>" IN_LIST arg_UNPARSED_ARGUMENTS)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    if(NOT emulator IN_LIST arg_UNPARSED_ARGUMENTS)
      message(FATAL_ERROR "test ${arg_NAME} starts the program without the emulator: name it "
        "in tests/runs_here.cmake")
    endif()
  endif()
  add_test(NAME ${arg_NAME} ${arg_UNPARSED_ARGUMENTS})
  string(JOIN "," not_here ${OCTALOOP_TESTS_NOT_HERE})
  set_tests_properties(${arg_NAME} PROPERTIES SKIP_RETURN_CODE 77
    ENVIRONMENT "OCTALOOP_TESTS_NOT_HERE=${not_here}" ${arg_PROPERTIES})
endfunction()

# octaloop_discover_tests(target ...): gtest_discover_tests, leaving out the cases listed above.
# A Windows build lists its cases when CTest starts, not when it links them: building then needs
# no wine, and the tests run in the wine prefix their caller set up (.ci/windows).
function(octaloop_discover_tests target)
  set(filter)
  if(OCTALOOP_TESTS_NOT_HERE)
    string(JOIN ":" filter ${OCTALOOP_TESTS_NOT_HERE})
    set(filter TEST_FILTER "-${filter}")
  endif()
  set(mode)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set(mode DISCOVERY_MODE PRE_TEST)
  endif()
  gtest_discover_tests(${target} ${ARGN} ${filter} ${mode})
endfunction()
