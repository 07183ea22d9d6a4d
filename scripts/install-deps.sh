#!/usr/bin/env bash
# Installs the Debian packages the project needs (root or sudo), only those missing.
#
#   scripts/install-deps.sh build   what building the library, the command-line tool
#                                   and the colour table needs (scripts/demo.sh)
#   scripts/install-deps.sh test    that, and what the tests, the sanitizer build,
#                                   the fuzzers, the benchmarks and the Python binding need
#   scripts/install-deps.sh         the same as test
#   scripts/install-deps.sh cross-aarch64
#                                   what building needs, plus the 64-bit ARM cross
#                                   compilers, the arm64 libraries (from Debian's arm64
#                                   architecture, added here when missing) and qemu-user
#                                   to run the result (scripts/cross-aarch64.sh)
#   scripts/install-deps.sh cross-windows
#                                   the MinGW-w64 cross compilers, GoogleTest's
#                                   sources and Wine (64- and 32-bit, the latter from
#                                   Debian's i386 architecture) for scripts/cross-windows.sh
#
# One package per line, so that lists changed on two branches merge cleanly.
set -euo pipefail

build_packages=(
  build-essential
  cmake
  pkg-config
  libusb-1.0-0-dev
  libcli11-dev
  nlohmann-json3-dev
  colord-data
  libcairo2-dev
  libcpp-httplib-dev
)
test_packages=(
  ccache
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  clang
  libclang-rt-14-dev
  python3
  python3-numpy
  python3-pytest
  python3-pip
  python3-setuptools
  python3-wheel
  chromium
  chromium-driver
  umockdev
  libumockdev-dev
)
# Packages named NAME:arm64 come from Debian's arm64 architecture and install
# beside the host's own, into /usr/lib/aarch64-linux-gnu.
cross_aarch64_packages=(
  ccache
  python3
  g++-aarch64-linux-gnu
  qemu-user
  libc6:arm64
  libstdc++6:arm64
  libusb-1.0-0-dev:arm64
  libgtest-dev:arm64
  libgmock-dev:arm64
  libcairo2-dev:arm64
  libcpp-httplib-dev:arm64
)

cross_windows_packages=(
  cmake
  ccache
  colord-data
  googletest
  g++-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64
  binutils-mingw-w64-i686
  wine
  wine64
  wine32:i386
)

case "${1:-test}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  cross-aarch64) packages=("${build_packages[@]}" "${cross_aarch64_packages[@]}") ;;
  cross-windows) packages=("${cross_windows_packages[@]}") ;;
  *) echo "usage: $0 [build|test|cross-aarch64|cross-windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  for p in "${missing[@]}"; do
    arch=${p##*:}
    [[ "$p" == *:* ]] || continue
    [[ "$arch" == "$(dpkg --print-architecture)" ]] && continue
    dpkg --print-foreign-architectures | grep -qx "$arch" || $SUDO dpkg --add-architecture "$arch"
  done
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
