#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the simulated
# bench of three devices (one of them not ours): list the instruments, read a
# spectrum from channel 0, and measure the colour of the light it sees.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zyrak zyrak_color_table
zyrak=build/tools/zyrak/zyrak
bench=--sim=tools/benches/three.ini

$zyrak $bench list
echo
echo "Reading one spectrum from channel 0 (50 ms) into build/demo-spectrum.csv"
$zyrak $bench acquire --channel 0 --time 50 --out build/demo-spectrum.csv
echo
echo "The colour of the light channel 0 sees:"
ZYRAK_DATA_DIR=build/data $zyrak $bench color --channel 0 --time 50
