# 64-bit file offsets (_FILE_OFFSET_BITS=64: off_t and lseek are the 64-bit ones) on a 32-bit
# Linux target, and 64-bit times (_TIME_BITS=64) where the C library has them (glibc 2.34 on);
# included from the top CMakeLists.txt for 32-bit targets only.
include(CheckCXXSourceCompiles)
add_compile_definitions(_FILE_OFFSET_BITS=64)
set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
check_cxx_source_compiles("
  #include <ctime>
  #include <sys/types.h>
  static_assert(sizeof(time_t) == 8 && sizeof(off_t) == 8);
  int main() { return 0; }" OCTALOOP_HAS_TIME_BITS_64)
unset(CMAKE_REQUIRED_DEFINITIONS)
if(OCTALOOP_HAS_TIME_BITS_64)
  add_compile_definitions(_TIME_BITS=64)
endif()
