#!/usr/bin/env bash
# Installs what building needs, builds the command-line tool (in build-demo/,
# without the tests, which need more packages: scripts/test.sh builds those in
# build/), and runs the main job on the simulated bench of three devices (one
# of them not ours): list the instruments, read a spectrum from channel 0,
# measure the colour of the light it sees, and save a picture of the bench
# lamp's spectrum.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAK_BUILD_TESTS=OFF -DZYRAK_BUILD_BENCH=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target zyrak zyrak_color_table
zyrak=build-demo/tools/zyrak/zyrak
bench=--sim=tools/benches/three.ini

$zyrak $bench list
echo
echo "Reading one spectrum from channel 0 (50 ms, dark taken off) into build-demo/demo-spectrum.csv"
$zyrak $bench acquire --channel 0 --time 50 --dark extrapolate --as dark-corrected \
  --out build-demo/demo-spectrum.csv --plot build-demo/demo-spectrum.png
grep '^#' build-demo/demo-spectrum.csv
echo
echo "The colour of the light channel 0 sees:"
ZYRAK_DATA_DIR=build-demo/data $zyrak $bench color --channel 0 --time 50 --plot build-demo/demo-chromaticity.png
echo
echo "Live: $zyrak $bench view   (then open the URL it prints)"
echo "The bench lamp's spectrum: $(realpath build-demo/demo-spectrum.png)"
