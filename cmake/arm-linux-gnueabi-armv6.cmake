# Cross-building for ARMv6 with soft-float calling (armel) with Debian's cross compiler
# (g++-arm-linux-gnueabi), for the ARM1176 of the Raspberry Pi 1, Zero and Zero W: code in the
# ARM instruction set for that processor (its ARMv5TE default has no lock-free atomics, which the
# terminal's signal handling needs), run on every Raspberry Pi. The program is linked statically
# (the default), so it needs none of the system's libraries, whatever the system calls itself.
# Programs built here run on this machine behind qemu's user-mode emulation of that processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_CXX_FLAGS_INIT "-mcpu=arm1176jzf-s -marm")
set(CMAKE_C_FLAGS_INIT "-mcpu=arm1176jzf-s -marm")

# Headers and libraries only from the armel sysroot; programs (python3, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# As cmake/arm-linux-gnueabihf.cmake says, LD_LIBRARY_PATH=/lib (the sysroot's, as the emulator
# sees it) keeps a dynamically linked test with the sysroot loader's own C library.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176 -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH=/lib)
