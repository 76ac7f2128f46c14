# Cross-building for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu).
# Programs built here run on this machine behind qemu's user-mode emulation, with the ARM C
# library from Debian's cross packages; CTest and GoogleTest's test discovery use the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers and libraries only from the ARM sysroot; programs (python3, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulator looks for each file the program opens in the sysroot first, then on this machine.
# The sysroot's loader searches /lib/aarch64-linux-gnu before /lib, so once Debian's
# libc6:arm64 is installed it loads that C library: another build than the loader, with which
# a program that starts a thread hangs or crashes. LD_LIBRARY_PATH=/lib, the sysroot's /lib
# as the emulator sees it, keeps the loader with its own libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/lib)
