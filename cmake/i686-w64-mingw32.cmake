# Building the Windows console program for 32-bit Windows (x86) with Debian's mingw-w64 compiler
# (g++-mingw-w64-i686-posix), which runs on 64-bit Windows too; see x86_64-w64-mingw32.cmake.
# The processor is named as CMake names it on 32-bit Windows itself (x86).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(octaloop_mingw_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
