#!/usr/bin/env bash
# Builds the identification fuzz targets with clang (libFuzzer, ASan, UBSan)
# and runs each for a bounded time. Usage: fuzz/ident/run.sh [seconds per target]
# (default 60). Exits non-zero when a target finds a crash.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-${FUZZ_SECONDS:-60}}"
build="${FUZZ_BUILD_DIR:-$here/../../build-fuzz-ident}"

CXX="${CXX_FUZZ:-clang++}" cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" >/dev/null
cmake --build "$build" -j2 >/dev/null

for target in ProjectLoaderFuzz PeakTableLoaderFuzz; do
  corpus="$(mktemp -d)"
  cp "$here"/corpus/* "$corpus"/ 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  "$build/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
