#!/usr/bin/env bash
# A fresh clone works, and so does what it installs, with nothing else around:
#  1. clone the committed tree into an empty temporary folder (nothing beside
#     it, so nothing can be read from outside the repository);
#  2. run README's two commands there: scripts/demo.sh and scripts/test.sh
#     (without CI=true: the sanitizer run and the fuzzing are the outer run's);
#  3. cmake --install into a temporary prefix and, from that prefix alone: build
#     and run a C program through pkg-config and one through find_package,
#     run the installed zyrak, and a Python script with the installed package.
# Prints the time each step took.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
here="$repo/.ci/install-check"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total=$SECONDS
step_start=$SECONDS
step() {
  echo "install-check: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

git clone --quiet "$repo" "$work/zyrakusb"
clone="$work/zyrakusb"
if git -C "$clone" grep -n '\.\./shared' -- . ':!.ci/install-check.sh'; then
  echo "install-check: the tree refers to files outside the repository (above)" >&2
  exit 1
fi
# ccache, where installed, shares the library's objects between the clone's two
# build trees (build-demo/ and build/ compile it with the same flags).
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$clone" CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"  # as scripts/test.sh
fi
step "clone"

(cd "$clone" && scripts/demo.sh)
step "scripts/demo.sh in the clone"
(cd "$clone" && env -u CI scripts/test.sh)
step "scripts/test.sh in the clone"

prefix="$work/prefix"
cmake --install "$clone/build" --prefix "$prefix" >/dev/null
# Everything below uses the prefix only: the clone goes away.
rm -rf "$clone"
mkdir "$work/run" && cd "$work/run"
unset ZYRAK_LIBRARY ZYRAK_DATA_DIR ZYRAK_SIMULATOR
step "cmake --install"

pc=$(dirname "$(find "$prefix" -name zyrakusb.pc)")
export PKG_CONFIG_PATH="$pc"
cc -std=c11 -Wall -Werror -DFOUND_BY='"pkg-config"' "$here/consumer.c" -o consumer-pkg-config \
  $(pkg-config --cflags --libs zyrakusb) -Wl,-rpath,"$(pkg-config --variable=libdir zyrakusb)"
./consumer-pkg-config
cmake -S "$here" -B cmake-consumer -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build cmake-consumer >/dev/null
cmake-consumer/consumer
step "C programs through pkg-config and find_package"

"$prefix/bin/zyrak" --sim list
"$prefix/bin/zyrak" --sim color
step "the installed zyrak"

PYTHONPATH="$prefix/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/use_package.py"
step "the installed Python package"

echo "install-check: passed in $((SECONDS - total)) s"
