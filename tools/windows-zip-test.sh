#!/usr/bin/env bash
# windows-zip-test.sh ZIP WINE_PREFIX: the zip for Windows learners, used as
# a learner uses it: unpacked, a one-file program built against it with
# MinGW-w64 and CMake (find_package(VelloLib)), and that .exe and the zip's
# own fangs-demo run under Wine (tests/support/wine-rig). The .exe must be a
# GUI-subsystem program that needs no DLL beyond Windows' own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
zip=$(realpath "$1")
rig=("$top/tests/support/wine-rig" --prefix "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "windows-zip-test: $*" >&2
  exit 1
}

(cd "$work" && cmake -E tar xf "$zip")
sdk=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'VelloLib-*' | head -1)
[ -n "$sdk" ] || fail "no VelloLib-* folder in $zip"
for part in include/vello/text/consoleio.h lib/libvello_runtime.a lib/cmake/VelloLib/VelloLibConfig.cmake \
            bin/fangs-demo.exe bin/EnglishWords.dat examples/dialogue/dialogue.cpp reference/index.html README.md; do
  [ -e "$sdk/$part" ] || fail "$zip has no $part"
done

mkdir -p "$work/hello"
cat >"$work/hello/hello.cpp" <<'CPP'
#include "text/consoleio.h"
#include <iostream>

int applicationMain() {
    int n = getInteger("How many lines? ");
    for (int i = 1; i <= n; i++) std::cout << "Line " << i << std::endl;
    return 0;
}
CPP
cat >"$work/hello/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(hello LANGUAGES CXX)
find_package(VelloLib 1 REQUIRED)
vello_add_program(hello CONSOLE SOURCES hello.cpp)
CMAKE
cmake -S "$work/hello" -B "$work/hello/build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
cmake --build "$work/hello/build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
exe="$work/hello/build/hello.exe"

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "hello.exe is not a GUI-subsystem program"
dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
for dll in $dlls; do
  case "$dll" in kernel32.dll | msvcrt.dll | user32.dll) ;; *) fail "hello.exe needs $dll (it needs: $dlls)" ;; esac
done

got=$(printf '3\n' | "${rig[@]}" run "$exe" | od -An -c | tr -s ' \n' ' ')
want=$(printf 'How many lines? Line 1\r\nLine 2\r\nLine 3\r\n\r\n' | od -An -c | tr -s ' \n' ' ')
[ "$got" = "$want" ] || fail "hello.exe wrote$got, expected$want"

got=$(cd "$sdk/bin" && printf '1260\n0\n' | "${rig[@]}" run ./fangs-demo.exe | tr -d '\r' | grep -c 'Woo! 1260 is a Vampire number')
[ "$got" = 1 ] || fail "the zip's fangs-demo.exe did not answer"
echo "windows-zip-test: $(basename "$zip"): a learner's program built with MinGW-w64 and ran under Wine (needs $dlls)"
