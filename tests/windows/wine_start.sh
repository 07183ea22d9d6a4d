#!/bin/sh
# Readies the Wine prefix and leaves a persistent wineserver for the tests
# (wine_stop ends it), so no test's Wine start leaves helpers behind that
# keep CTest waiting.   wine_start.sh WINESERVER LOADER
prefix="${WINEPREFIX:-$HOME/.wine}"
mkdir -p "$prefix" || { echo "wine_start: cannot make $prefix"; exit 1; }
# Neither keeps CTest's output pipes: the server outlives this script.
# (-p fails when a server already runs; that one is used.)
"$1" -p </dev/null >/dev/null 2>&1 || echo "wine_start: a wineserver already runs for $prefix"
"$2" wineboot -i </dev/null >/dev/null 2>&1 || { echo "wine_start: $2 wineboot -i failed"; exit 1; }
echo "wine_start: prefix $prefix ready"
