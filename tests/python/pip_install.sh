#!/bin/sh
# The package installs with pip offline, from Debian's setuptools (no build
# isolation, nothing downloaded), and the installed copy works: run by CTest
# with ZYRAK_LIBRARY naming the library (pip installs only the Python package).
set -e
py=/usr/bin/python3
if ! "$py" -c "import importlib.util as u, sys; sys.exit(not all(u.find_spec(m) for m in ('numpy', 'pip', 'setuptools', 'wheel')))" 2>/dev/null; then
  echo "pip install test skipped: $py lacks numpy, pip, setuptools or wheel (scripts/install-deps.sh test)"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# pip builds a local project in place: build from a copy, so the tree stays clean.
cp -r "$here/../../python" "$work/src"
rm -rf "$work/src/tests"
"$py" -m pip install --quiet --no-build-isolation --no-index --no-deps --disable-pip-version-check --root-user-action=ignore \
  --target "$work/site" "$work/src"
library=$ZYRAK_LIBRARY
. "$here/asan_preload.sh"
cd "$work"
PYTHONPATH="$work/site" PYTHONDONTWRITEBYTECODE=1 "$py" - <<'PY'
import os, zyrakusb
assert os.path.dirname(zyrakusb.__file__) == os.path.join(os.getcwd(), "site", "zyrakusb"), zyrakusb.__file__
zyrakusb.use_simulator()
with zyrakusb.Spectrometer() as s:
    s.integration_time_micros(2000)
    nm, counts = s.spectrum()
    assert nm.size == counts.size == s.pixels == 2048
print("pip-installed zyrakusb", zyrakusb.__version__, "reads", s.model, s.serial)
PY
