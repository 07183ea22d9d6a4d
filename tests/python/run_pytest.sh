#!/bin/sh
# The Python binding's tests, run from the source tree by CTest. They need
# Debian's numpy and pytest for /usr/bin/python3; without them they are skipped,
# not failed, so a machine without Python still passes the C++ suite.
py=/usr/bin/python3
if [ ! -x "$py" ] || ! "$py" -c "import numpy, pytest" >/dev/null 2>&1; then
  echo "python binding tests skipped: $py lacks numpy or pytest (apt-get install python3-numpy python3-pytest)"
  exit 0
fi
# A library built with AddressSanitizer needs its runtime loaded before
# anything else in the process: preload it into the interpreter. The
# interpreter keeps its own allocations until exit, which leak checking would
# report against this test, so leaks are not checked here (the C++ suites do).
asan=$(ldd "${ZYRAK_LIBRARY:-}" 2>/dev/null | awk '/libasan/ { print $3; exit }')
if [ -n "$asan" ]; then
  export LD_PRELOAD="$asan${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
# Nothing written into the source tree: no byte code, no pytest cache.
PYTHONDONTWRITEBYTECODE=1 exec "$py" -m pytest -q -p no:cacheprovider python/tests
