#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with (root or sudo).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libusb-1.0-0-dev libcli11-dev nlohmann-json3-dev
  libcairo2-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  colord-data
  clang libclang-rt-14-dev
  python3 python3-numpy python3-pytest
  chromium chromium-driver
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
