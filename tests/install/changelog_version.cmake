# debian/changelog is the packages' history, newest release first: every entry's heading is well
# formed, each names a higher version than the one below it, and the first one's upstream version
# is the project's version, so that raising one without the other fails.
# Run with -DCHANGELOG=... -DVERSION=...
file(STRINGS "${CHANGELOG}" headings REGEX "^[^ \t]")
set(newer)
foreach(heading IN LISTS headings)
  if(NOT heading MATCHES "^octaloop \\(([0-9][0-9.]*)-([0-9][0-9.]*)\\) [a-z-]+; urgency=[a-z]+$")
    message(FATAL_ERROR "not a changelog entry's heading: ${heading}")
  endif()
  set(upstream ${CMAKE_MATCH_1})
  set(revision ${CMAKE_MATCH_2})
  if(NOT newer)
    if(NOT upstream STREQUAL VERSION)
      message(FATAL_ERROR "the newest changelog entry is for ${upstream}, the project is ${VERSION}")
    endif()
  elseif(upstream VERSION_GREATER newer_upstream OR
         (upstream VERSION_EQUAL newer_upstream AND NOT newer_revision VERSION_GREATER revision))
    message(FATAL_ERROR "the entry for ${upstream}-${revision} is not older than the one above it: ${newer}")
  endif()
  set(newer "${heading}")
  set(newer_upstream ${upstream})
  set(newer_revision ${revision})
endforeach()
if(NOT newer)
  message(FATAL_ERROR "no entry in ${CHANGELOG}")
endif()
