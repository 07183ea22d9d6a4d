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
# through CMAKE_CROSSCOMPILING_EMULATOR.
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
if(ZYRAK_QEMU_AARCH64)
  # -L: the target's dynamic loader and C library. The arm64 libraries from
  # dpkg (libusb, cairo) are found through /usr/lib/aarch64-linux-gnu.
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${ZYRAK_QEMU_AARCH64};-L;/usr/${ZYRAK_CROSS_TRIPLET};-E;LD_LIBRARY_PATH=/usr/lib/${ZYRAK_CROSS_TRIPLET}")
else()
  message(WARNING "qemu-aarch64 not found (Debian package qemu-user): the build cannot run "
                  "its generators and the tests cannot run on this machine")
endif()
