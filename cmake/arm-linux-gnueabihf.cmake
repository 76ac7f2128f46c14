# Cross-building for 32-bit ARM Linux with hardware floating point (armhf, as Raspberry Pi OS's
# 32-bit edition runs) with Debian's cross compiler (g++-arm-linux-gnueabihf). A 32-bit machine
# has no 128-bit integer type and no x87, so the software arithmetic path runs there on its 64-bit
# fallback for its wide integers. Programs built here run on this machine behind qemu's user-mode
# emulation, with the armhf C library from Debian's cross packages; CTest and GoogleTest's test
# discovery use the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# Headers and libraries only from the armhf sysroot; programs (python3, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulator looks for each file the program opens in the sysroot first, then on this machine.
# The sysroot's loader searches /lib/arm-linux-gnueabihf before /lib, so once Debian's
# libc6:armhf is installed it loads that C library: another build than the loader, with which
# a program that starts a thread hangs or crashes. LD_LIBRARY_PATH=/lib, the sysroot's /lib
# as the emulator sees it, keeps the loader with its own libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/lib)
