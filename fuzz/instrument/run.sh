#!/usr/bin/env bash
# Builds the instrument-input fuzz targets with clang (libFuzzer, ASan, UBSan)
# inside the main project and runs each for a bounded time.
# Usage: fuzz/instrument/run.sh [seconds per target] (default 60). Exits
# non-zero when a target finds a crash.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
seconds="${1:-${FUZZ_SECONDS:-60}}"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz-instrument}"
targets=(ParameterStreamFuzz IniRoundTripFuzz BenchFileFuzz)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DZYRAK_SANITIZE=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DZYRAK_BUILD_TESTS=OFF -DZYRAK_BUILD_BENCH=OFF -DZYRAK_WITH_LIBUSB=OFF -DZYRAK_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null

for target in "${targets[@]}"; do
  corpus="$(mktemp -d)"
  cp "$here/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  "$build/fuzz/instrument/$target" -max_total_time="$seconds" -max_len=32768 -rss_limit_mb=2048 -timeout=20 \
    -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
