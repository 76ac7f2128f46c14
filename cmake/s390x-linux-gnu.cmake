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

# The emulator looks for each file the program opens in the sysroot first, then on this machine.
# The sysroot's loader searches /lib/s390x-linux-gnu before /lib, so once Debian's
# libc6:s390x is installed it loads that C library: another build than the loader, with which
# a program that starts a thread hangs or crashes. LD_LIBRARY_PATH=/lib, the sysroot's /lib
# as the emulator sees it, keeps the loader with its own libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu -E LD_LIBRARY_PATH=/lib)
