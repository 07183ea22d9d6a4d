#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the simulated
# bench: three instruments, one of them not ours.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zyrak
build/tools/zyrak/zyrak --sim=tools/benches/three.ini list
