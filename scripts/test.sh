#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. With CI=true warnings
# are errors and the suite runs a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (with leak checking), and the file loaders are fuzzed for a bounded time
# (ZYRAK_FUZZ_SECONDS, default 60 per target); the tests that start threads
# run under ThreadSanitizer (also with ZYRAK_SANITIZE=thread), and clang
# builds and runs everything once more with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# The five build trees compile the same sources: ccache keeps what they share.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Room for every tree CI builds (native, sanitizers, clang, the cross
  # ports): at ccache's default 5 GB they evict each other between runs.
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
fi
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
# Each step says how long it took (docs/ports.md keeps the figures).
step_start=$SECONDS
took() {
  echo "test.sh: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_WERROR=$werror
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
took "build and suite"

if [[ "${CI:-}" == "true" || -n "${ZYRAK_FUZZ_SECONDS:-}" ]]; then
  # Project files and peak tables are mailed around: their loaders take
  # anything, so they are fuzzed under ASan and UBSan.
  fuzz/ident/run.sh "${ZYRAK_FUZZ_SECONDS:-60}"
  # What an instrument streams, the parameter text and bench files: through
  # the real layers, half the time each.
  fuzz/instrument/run.sh "$(( ${ZYRAK_FUZZ_SECONDS:-60} / 2 ))"
  took "fuzzing"
fi

if [[ "${CI:-}" == "true" || "${ZYRAK_SANITIZE:-}" == "1" ]]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZYRAK_WERROR=$werror -DZYRAK_SANITIZE=ON -DZYRAK_BUILD_BENCH=OFF
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
  took "AddressSanitizer build and suite"
fi

if [[ "${CI:-}" == "true" || "${ZYRAK_SANITIZE:-}" == "thread" ]]; then
  # Only the programs labelled "threads" (the asynchronous read's worker, the
  # simulator reached from two threads, libusb's event thread).
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_WERROR=$werror -DZYRAK_SANITIZE=thread -DZYRAK_BUILD_BENCH=OFF
  cmake --build build-tsan -j"$jobs" --target zyrak_thread_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan -L threads --no-tests=error --output-on-failure -j"$jobs"
  took "ThreadSanitizer build and thread tests"
fi

if [[ "${CI:-}" == "true" ]]; then
  # The warning promise holds for clang as well as gcc.
  cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build build-clang -j"$jobs"
  ctest --test-dir build-clang --output-on-failure -j"$jobs"
  took "clang build and suite"
fi
