#!/usr/bin/env bash
# run.sh BUILD-DIR: VelloLib as a learner meets it, outside the source tree.
# BUILD-DIR is a configured and built tree (./vello test's build/). Installs it
# into a scratch prefix and moves the prefix; builds an exercise there with
# find_package and with pkg-config, the getting-started programs, and the
# starter projects of ./vello new, and runs them (consoles with piped input,
# windows under Xvfb); checks a project that adds VelloLib as a subproject;
# makes the Debian package and uses its unpacked contents as a prefix; makes
# the reference. Ends with "N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/vello-sdk.XXXXXX)
# The broken-exercise check puts two folders under apps/ for a while; an
# interrupted run must not leave them there to break the next build.
trap 'rm -rf "$work" "$top"/apps/zz-sdk-check-*' EXIT
xvfb="$top/tests/support/with-xvfb"
window_run="$here/window-run.sh"
jobs=$(nproc 2>/dev/null || echo 2)
passed=0 failed=0

# check NAME COMMAND...: runs one check, its output kept for a failure report.
check() {
  local name=$1; shift
  local started=$SECONDS
  if "$@" >"$work/$name.log" 2>&1; then
    echo "PASS $name ($((SECONDS - started)) s)"
    passed=$((passed + 1))
  else
    echo "FAIL $name ($((SECONDS - started)) s)"
    tail -n 60 "$work/$name.log" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
}

# cmake_project SOURCE BUILD [options...]: configure and build one project.
cmake_project() {
  local src=$1 dir=$2; shift 2
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" && cmake --build "$dir" -j "$jobs"
}

# expect_output TEXT COMMAND...: COMMAND succeeds and prints TEXT (prompts
# without a line break may stand before it).
expect_output() {
  local text=$1; shift
  local out status=0
  out=$("$@") || status=$?
  echo "$out"
  [ $status -eq 0 ] || { echo "status $status from $*"; return 1; }
  grep -qF -- "$text" <<<"$out" || { echo "no \"$text\" in the output of $*"; return 1; }
}

# Runs the exercise's two parts from BUILD-DIR.
run_exercise() {
  local dir=$1
  (cd "$dir" && expect_output "2 words, 1 others" sh -c 'printf "house\nqxzv\ntree\n\n" | ./console-part') &&
    "$xvfb" "$window_run" Exercise "$dir/window.png" "srgb(255,0,0)" "$dir/window-part"
}

sdk=$work/sdk
install_and_move() {
  cmake --install "$build" --prefix "$work/staged" &&
    mv "$work/staged" "$sdk" &&
    test -f "$sdk/include/vello/graphics/gwindow.h" &&
    test ! -e "$sdk/include/vello/graphics/pcgraphics" &&
    test -f "$sdk/share/vello/EnglishWords.dat" &&
    for p in quarble-demo zellika-demo trees-full-demo trees-partial-demo fangs-demo; do
      test -x "$sdk/bin/$p" && grep -q "^Terminal=true" "$sdk/share/applications/$p.desktop" || return 1
    done &&
    # Nothing a build reads may remember where the prefix was.
    ! grep -rl "$work/staged" "$sdk/lib/cmake" "$sdk/lib/pkgconfig"
}

exercise_cmake() {
  cmake_project "$here/exercise" "$work/exercise-cmake" -DCMAKE_PREFIX_PATH="$sdk" &&
    run_exercise "$work/exercise-cmake"
}

exercise_pkgconfig() {
  local dir=$work/exercise-pkgconfig
  mkdir -p "$dir" &&
    export PKG_CONFIG_PATH="$sdk/lib/pkgconfig" &&
    g++ -std=c++17 -O1 -o "$dir/console-part" "$here/exercise/console_part.cpp" $(pkg-config --cflags --libs vello-console) &&
    g++ -std=c++17 -O1 -o "$dir/window-part" "$here/exercise/window_part.cpp" $(pkg-config --cflags --libs vello) &&
    cp "$(pkg-config --variable=datadir vello)/EnglishWords.dat" "$dir/" &&
    # The console part links no GTK.
    ! ldd "$dir/console-part" | grep -q libgtk &&
    run_exercise "$dir"
}

platform_headers_stay_inside() {
  printf '#include "graphics/pcgraphics/platform.h"\nint applicationMain() { return 0; }\n' >"$work/inside.cpp"
  ! g++ -std=c++17 -c -o "$work/inside.o" "$work/inside.cpp" $(PKG_CONFIG_PATH="$sdk/lib/pkgconfig" pkg-config --cflags vello)
}

subproject() {
  local dir=$work/subproject
  # Without GoogleTest and Google Benchmark: a find_package of either fails the configure.
  cmake_project "$here/subproject" "$dir" -DVELLO_SOURCE_DIR="$top" \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON &&
    ! cmake --build "$dir" --target help | grep -Eq 'demo|_test|_bench|dawgbuild' &&
    (cd "$dir" && expect_output "squares: 1 4 9" sh -c 'echo 3 | ./hello') &&
    "$xvfb" "$window_run" Exercise "$dir/window.png" "srgb(255,0,0)" "$dir/window-part" &&
    # The build's include path shows the public headers only.
    ! cmake --build "$dir" --target reaches-inside
}

examples() {
  local dir=$work/examples
  cmake_project "$top/docs/examples" "$dir" -DCMAKE_PREFIX_PATH="$sdk" &&
    (cd "$dir" && expect_output "Hello, ADA." sh -c 'printf "Ada\nten\n36\n1.7\n" | ./dialogue') &&
    (cd "$dir" && expect_output "house is a word." sh -c 'printf "house\nhou\n\n" | ./words') &&
    for program in shapes fonts picture clicks animation polling pixels; do
      title=$(tr '[:lower:]' '[:upper:]' <<<"${program:0:1}")${program:1}
      "$xvfb" "$window_run" "$title" "$dir/$program.png" - "$dir/$program" || return 1
    done
}

starters() {
  (cd "$work" && "$top/vello" new gui-starter && "$top/vello" new console-starter --console) &&
    build_starters "$work/gui-starter" "$work/console-starter" -DCMAKE_PREFIX_PATH="$sdk"
}

# build_starters GUI CONSOLE [cmake options...]: build both starters, run them.
build_starters() {
  local gui=$1 console=$2; shift 2
  cmake_project "$gui" "$gui/build" "$@" &&
    cmake_project "$console" "$console/build" "$@" &&
    (cd "$console/build" && expect_output "The total is 5." sh -c 'printf "Ada\n2\n3\n0\n" | ./console-starter') &&
    "$xvfb" "$window_run" gui-starter "$gui/window.png" - "$gui/build/gui-starter"
}

debian_package() {
  "$top/vello" package &&
    deb=$(ls "$build"/vellolib_*.deb) &&
    depends=$(dpkg-deb -f "$deb" Depends) &&
    echo "Depends: $depends" &&
    grep -q "libgtk-3-dev" <<<"$depends" && grep -q "fonts-liberation" <<<"$depends" &&
    grep -q "libgtk-3-0" <<<"$depends" && grep -q "xvfb" <<<"$depends" && grep -q "libxtst6" <<<"$depends" &&
    dpkg-deb -c "$deb" >"$work/deb-contents" &&
    grep -q "usr/share/applications/quarble-demo.desktop" "$work/deb-contents" &&
    grep -q "usr/bin/vello-check" "$work/deb-contents" &&
    dpkg-deb -x "$deb" "$work/deb" &&
    grep -qx "Path=/usr/share/vello" "$work/deb/usr/share/applications/quarble-demo.desktop" &&
    rm -rf "$work/deb-starters" && mkdir "$work/deb-starters" &&
    (cd "$work/deb-starters" && "$top/vello" new gui-starter && "$top/vello" new console-starter --console) &&
    build_starters "$work/deb-starters/gui-starter" "$work/deb-starters/console-starter" \
      -DCMAKE_PREFIX_PATH="$work/deb/usr"
}

reference() {
  "$top/vello" docs &&
    test -f "$build/docs/html/index.html" &&
    test -f "$build/docs/html/getting_started.html" &&
    # The platform layer never shows in the reference.
    ! grep -rlE "pcgraphics|PlatformState|gtkwindow" "$build/docs/html"
}

# ./vello run after a build folder was left with the tests off (as an older
# ./vello run left it), then the tests: they are still there and run.
run_then_test() {
  cmake -S "$top" -B "$build" -DVELLO_TESTS=OFF -DVELLO_BENCH=OFF >/dev/null &&
    expect_output "Here's a program that tells you whether or not a number you enter is Vampire." \
      "$top/vello" run fangs-demo </dev/null &&
    grep -qx "VELLO_TESTS:BOOL=ON" "$build/CMakeCache.txt" &&
    "$top/vello" test --quick 2>&1 | tee "$work/quick.log" | tail -n 3 &&
    grep -Eq "tests passed, 0 tests failed out of [1-9]" "$work/quick.log"
}

# An exercise under apps/ that does not compile stops neither ./vello run of
# another program nor that program's own build folder.
broken_exercise() {
  local broken="$top/apps/zz-sdk-check-broken" fine="$top/apps/zz-sdk-check-fine" status=0
  rm -rf "$broken" "$fine"
  mkdir -p "$broken" "$fine" &&
    echo 'vello_add_program(zz-sdk-check-broken SOURCES main.cpp)' >"$broken/CMakeLists.txt" &&
    echo 'int applicationMain() { return this does not compile; }' >"$broken/main.cpp" &&
    echo 'vello_add_program(zz-sdk-check-fine CONSOLE SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/../../tools/sdk-tests/subproject/hello.cpp")' >"$fine/CMakeLists.txt" &&
    expect_output "squares: 1 4" sh -c "echo 2 | '$top/vello' run zz-sdk-check-fine" &&
    ! "$top/vello" run zz-sdk-check-broken </dev/null || status=1
  # The build folder forgets them again.
  rm -rf "$broken" "$fine"
  cmake -S "$top" -B "$build" >/dev/null
  return $status
}

check install_and_move install_and_move
check exercise_cmake exercise_cmake
check exercise_pkgconfig exercise_pkgconfig
check platform_headers_stay_inside platform_headers_stay_inside
check subproject subproject
check getting_started_examples examples
check starter_projects starters
check debian_package debian_package
check reference reference
check broken_exercise broken_exercise
check run_then_test run_then_test

echo "sdk: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
