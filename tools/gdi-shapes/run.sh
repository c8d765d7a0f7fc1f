#!/bin/sh
# Counts, per kind of shape, the pixels where VelloLib and GDI differ:
# builds gdishapes.exe with MinGW-w64, draws the table with GDI under Wine
# (whose DIB engine its own tests hold to Windows' pixels), then draws it
# with our code (gdicompare) and compares.
#   tools/gdi-shapes/run.sh [BUILD-DIR] [--worst]
# Needs g++-mingw-w64-x86-64-posix and wine; BUILD-DIR (default build) must
# have gdicompare built. The Wine prefix lives in BUILD-DIR/gdi-shapes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
shift $(( $# > 0 ? 1 : 0 ))
work="$build/gdi-shapes"
mkdir -p "$work"
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -static -o "$work/gdishapes.exe" "$here/gdishapes.cpp" -lgdi32
export WINEPREFIX="$work/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1 </dev/null
wine "$work/gdishapes.exe" "$(winepath -w "$work/gdi-pixels.bin" 2>/dev/null)" </dev/null
wineserver -k 2>/dev/null || true
"$build/tools/gdi-shapes/gdicompare" "$work/gdi-pixels.bin" "$@"
