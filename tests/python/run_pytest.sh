#!/bin/sh
# The Python binding's tests, run by CTest. They need Debian's numpy and pytest
# for /usr/bin/python3; without them they are skipped, not failed, so a machine
# without Python still passes the C++ suite.
#
#   run_pytest.sh                 the package in the source tree, the library named by ZYRAK_LIBRARY
#   run_pytest.sh --installed BUILD SITE
#                                 `cmake --install BUILD` into a new temporary prefix, then the
#                                 package installed there (SITE: its directory under the prefix),
#                                 with neither ZYRAK_LIBRARY nor ZYRAK_DATA_DIR set
py=/usr/bin/python3
if [ ! -x "$py" ] || ! "$py" -c "import numpy, pytest" >/dev/null 2>&1; then
  echo "python binding tests skipped: $py lacks numpy or pytest (apt-get install python3-numpy python3-pytest)"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$here/../../python/tests" && pwd)
library=${ZYRAK_LIBRARY:-}
if [ "${1:-}" = "--installed" ]; then
  prefix=$(mktemp -d) || exit 1
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$2" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }
  unset ZYRAK_LIBRARY ZYRAK_DATA_DIR
  export ZYRAK_TEST_INSTALLED="$prefix" PYTHONPATH="$prefix/$3"
  library="$prefix/$3/zyrakusb/libzyrakusb.so.0"
  # Nothing of the tree on the way: the tests run from the prefix.
  cd "$prefix" || exit 1
fi
. "$here/asan_preload.sh"
# Nothing written into the source tree: no byte code, no pytest cache.
PYTHONDONTWRITEBYTECODE=1 "$py" -m pytest -q -p no:cacheprovider "$tests"
