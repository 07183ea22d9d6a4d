#!/usr/bin/env bash
# Builds zyrakusb.dll and the test suite for 32- and 64-bit Windows with
# MinGW-w64 (build-mingw32/, build-mingw64/) and runs the suite under Wine.
# Bounded: each step has a time limit (ZYRAK_CROSS_WINDOWS_MINUTES, default 30,
# for the whole script).
#
#   scripts/cross-windows.sh            install what is missing, build, test both
#   scripts/cross-windows.sh x86_64     only one architecture (or i686)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cross-windows

arches=("$@")
[[ $# -eq 0 ]] && arches=(x86_64 i686)
jobs=$(nproc)
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"  # as scripts/test.sh
# One Wine prefix for both (a 64-bit prefix runs 32-bit programs too), kept
# between runs: making it costs half a minute.
export WINEPREFIX="${WINEPREFIX:-$PWD/build-wine}"
export WINEDEBUG=-all WINEARCH=win64
deadline=$((SECONDS + ${ZYRAK_CROSS_WINDOWS_MINUTES:-30} * 60))
left() { echo $((deadline > SECONDS ? deadline - SECONDS : 1)); }

# What cannot run under Wine (tests/windows/WindowsTests.cmake says why).
excluded='^(needs-cli|needs-elf|host-python|browser)$'

for arch in "${arches[@]}"; do
  case "$arch" in
    x86_64) dir=build-mingw64 ;;
    i686) dir=build-mingw32 ;;
    *) echo "cross-windows: unknown architecture $arch (x86_64 or i686)" >&2; exit 2 ;;
  esac
  start=$SECONDS
  timeout "$(left)" cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_WERROR=ON -DZYRAK_BUILD_BENCH=OFF
  timeout "$(left)" cmake --build "$dir" -j"$jobs"
  built=$SECONDS
  # The wine_start / wine_stop fixtures bracket the run; the final stop is
  # for a run cut short.
  status=0
  timeout "$(left)" ctest --test-dir "$dir" -LE "$excluded" --output-on-failure -j"$jobs" || status=$?
  timeout 60 wineserver -k 2>/dev/null || true
  echo "cross-windows: $arch built in $((built - start)) s, tested in $((SECONDS - built)) s"
  [[ $status -eq 0 ]] || exit "$status"
done
