# Cross-building for arm64 with Debian's g++-aarch64-linux-gnu.
#
# The headless renderer (-DVZT_HOSTS=headless, scripts/cross) is linked
# statically, so that qemu-aarch64 runs it without arm64 libraries.  The
# whole program (scripts/package arm64) links the arm64 libraries of
# Debian's multiarch (dpkg --add-architecture arm64, scripts/setup --cross),
# found through aarch64-linux-gnu-pkg-config, as a package for arm64 must.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Build-time programs (the icon) run under qemu; the multiarch dynamic
# loader and libraries live in the host's own root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
if(VZT_HOSTS STREQUAL "headless")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
else()
  set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
  set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
