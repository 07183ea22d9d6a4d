# Cross build for 64-bit ARM Linux (Raspberry Pi OS 64-bit, Debian arm64) on a
# Debian x86-64 machine:
#
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
#
# Compilers: Debian's g++-aarch64-linux-gnu. Libraries (libusb, cairo, GoogleTest
# ...) come from Debian's arm64 architecture (`dpkg --add-architecture arm64`,
# then `apt-get install libusb-1.0-0-dev:arm64 ...`), which installs them into
# the multiarch directory /usr/lib/aarch64-linux-gnu beside the host's own.
# scripts/cross-aarch64.sh installs all of it and runs the suite.
#
# Programs built here run on the build machine through qemu-user: CTest runs
# the test programs and the build runs its generators (the colour table)
# through CMAKE_CROSSCOMPILING_EMULATOR. They link against the cross
# compiler's C library and run on the arm64 architecture's (same glibc release).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZYRAK_CROSS_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${ZYRAK_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZYRAK_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZYRAK_CROSS_TRIPLET})

# Headers and libraries of the target: the cross compiler's own sysroot and
# the arm64 multiarch directories under /usr. Programs (cmake, python3, nm)
# are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${ZYRAK_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config must see the arm64 .pc files only, never the host's (whose
# -L/usr/lib/x86_64-linux-gnu would link x86-64 libraries). Debian ships no
# aarch64-linux-gnu-pkg-config wrapper without pkgconf, so point the plain one there.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ZYRAK_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(ZYRAK_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(NOT ZYRAK_QEMU_AARCH64)
  message(WARNING "qemu-aarch64 not found (Debian package qemu-user): the build cannot run "
                  "its generators and the tests cannot run on this machine")
elseif(NOT EXISTS /lib/ld-linux-aarch64.so.1)
  message(WARNING "/lib/ld-linux-aarch64.so.1 is missing (Debian package libc6:arm64): "
                  "programs built here cannot run under qemu-aarch64")
else()
  # The programs run on the arm64 architecture's own C and C++ run-time
  # (libc6:arm64, libstdc++6:arm64: installed with the arm64 libraries they
  # use, found through /etc/ld.so.conf.d/aarch64-linux-gnu.conf), not with
  # `-L /usr/aarch64-linux-gnu`: that would pair the cross compiler's dynamic
  # loader with the arm64 architecture's libc.so.6, which libusb and cairo pull
  # in from /usr/lib/aarch64-linux-gnu. The two are built from different
  # glibc updates, and the mixture hangs as soon as libusb starts its thread.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZYRAK_QEMU_AARCH64}")
endif()
