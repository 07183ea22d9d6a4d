#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the simulated
# bench of three devices (one of them not ours): list the instruments, read a
# spectrum from channel 0, measure the colour of the light it sees, and save a
# picture of the bench lamp's spectrum.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zyrak zyrak_color_table
zyrak=build/tools/zyrak/zyrak
bench=--sim=tools/benches/three.ini

$zyrak $bench list
echo
echo "Reading one spectrum from channel 0 (50 ms, dark taken off) into build/demo-spectrum.csv"
$zyrak $bench acquire --channel 0 --time 50 --dark extrapolate --as dark-corrected \
  --out build/demo-spectrum.csv --plot build/demo-spectrum.png
grep '^#' build/demo-spectrum.csv
echo
echo "The colour of the light channel 0 sees:"
ZYRAK_DATA_DIR=build/data $zyrak $bench color --channel 0 --time 50 --plot build/demo-chromaticity.png
echo
echo "Live: $zyrak $bench view   (then open the URL it prints)"
echo "The bench lamp's spectrum: $(realpath build/demo-spectrum.png)"
