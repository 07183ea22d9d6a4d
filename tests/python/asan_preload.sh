# Sourced by the Python test scripts with the library's path in $library.
# A library built with AddressSanitizer needs its runtime loaded before
# anything else in the process: preload it into the interpreter. The
# interpreter keeps its own allocations until exit, which leak checking would
# report against these tests, so leaks are not checked here (the C++ suites do).
asan=$(ldd "$library" 2>/dev/null | awk '/libasan/ { print $3; exit }')
if [ -n "$asan" ]; then
  export LD_PRELOAD="$asan${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
