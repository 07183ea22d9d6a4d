#!/usr/bin/env bash
# Cross-builds the library, the command-line tool and the test suite for 64-bit
# ARM Linux (build-aarch64/, warnings as errors) and runs the suite under
# qemu-user, on the simulated bench. Installs what is missing first
# (scripts/install-deps.sh cross-aarch64). docs/ports.md says how long it takes.
#
# Left out under the emulator, by CTest label:
#   host-python  the build machine's Python loads the library through ctypes; it
#                cannot load an arm64 library (on an arm64 board these run as usual)
#   browser      the live view test drives the build machine's Chromium
# The benchmarks are not built: their figures would measure the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cross-aarch64
jobs=$(nproc)
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"  # as scripts/test.sh
fi
build=build-aarch64
started=$SECONDS

cmake -S . -B "$build" --toolchain cmake/toolchains/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_WERROR=ON -DZYRAK_BUILD_BENCH=OFF
cmake --build "$build" -j"$jobs"
built=$SECONDS

# What was built is ARM code: a host compiler picked up by mistake would pass
# every test below without proving anything.
for f in "$build/libzyrakusb.so" "$build/tools/zyrak/zyrak"; do
  machine=$(LC_ALL=C readelf -h "$f" | sed -n 's/^ *Machine: *//p')
  if [[ "$machine" != "AArch64" ]]; then
    echo "cross-aarch64: $f is built for '$machine', not AArch64" >&2
    exit 1
  fi
done

ctest --test-dir "$build" -LE '^(host-python|browser)$' --output-on-failure -j"$jobs"
echo "cross-aarch64: build $((built - started)) s, tests $((SECONDS - built)) s"
