# Fails when the page is larger than it may be: one file of at most 250 KB, the WebAssembly
# inside it. Usage: cmake -DPAGE=path/to/octaloop.html -P check_page_size.cmake
set(limit 256000)
file(SIZE "${PAGE}" size)
if(size GREATER limit)
  message(FATAL_ERROR "${PAGE}: ${size} bytes, more than the ${limit} allowed")
endif()
message(STATUS "${PAGE}: ${size} bytes (at most ${limit})")
