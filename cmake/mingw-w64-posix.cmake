# What the two Windows tool chain files share; each sets octaloop_mingw_triple first.
set(CMAKE_C_COMPILER ${octaloop_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${octaloop_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${octaloop_mingw_triple}-windres)

# Headers and libraries only from the mingw-w64 tree; programs (python3, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${octaloop_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically, the C++ and thread run-times included, so that an .exe runs
# on a Windows machine with nothing else installed (and under wine without the compiler's DLLs on
# its path).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(DEFINED ENV{OCTALOOP_WINE})
  set(CMAKE_CROSSCOMPILING_EMULATOR $ENV{OCTALOOP_WINE})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
