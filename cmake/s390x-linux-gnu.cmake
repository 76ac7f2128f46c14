# Cross-building for 64-bit IBM Z Linux (s390x), a big-endian machine, with Debian's cross compiler
# (g++-s390x-linux-gnu). It has no x87, so the software arithmetic path does all the work; building
# and testing here shows that path makes no assumption about byte order. Programs built here run
# on this machine behind qemu's user-mode emulation, with the s390x C library from Debian's cross
# packages; CTest and GoogleTest's test discovery use the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

# Headers and libraries only from the s390x sysroot; programs (python3, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
