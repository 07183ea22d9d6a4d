#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. With CI=true warnings
# are errors and the suite runs a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (with leak checking), and the file loaders are fuzzed for a bounded time
# (ZYRAK_FUZZ_SECONDS, default 60 per target).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_WERROR=$werror
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [[ "${CI:-}" == "true" || -n "${ZYRAK_FUZZ_SECONDS:-}" ]]; then
  # Project files and peak tables are mailed around: their loaders take
  # anything, so they are fuzzed under ASan and UBSan.
  fuzz/ident/run.sh "${ZYRAK_FUZZ_SECONDS:-60}"
fi

if [[ "${CI:-}" == "true" || "${ZYRAK_SANITIZE:-}" == "1" ]]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZYRAK_WERROR=$werror -DZYRAK_SANITIZE=ON -DZYRAK_BUILD_BENCH=OFF
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

