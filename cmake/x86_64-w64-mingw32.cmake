# Building the Windows console program for 64-bit Windows (x64) with Debian's mingw-w64 compiler
# (g++-mingw-w64-x86-64-posix). The -posix compilers use the POSIX thread model: the default
# win32 one has no std::thread, std::mutex or std::condition_variable, which the tests use.
# Programs built here run on this machine under wine; CTest and GoogleTest's test discovery use
# it as the emulator (OCTALOOP_WINE names another wine, WINEPREFIX the prefix it runs in).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(octaloop_mingw_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
