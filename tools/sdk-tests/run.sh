#!/usr/bin/env bash
# run.sh BUILD-DIR: VelloLib as a learner meets it, outside the source tree.
# BUILD-DIR is a configured and built tree (./vello test's build/). Installs it
# into a scratch prefix and moves the prefix; builds an exercise there with
# find_package and with pkg-config, the getting-started programs, and the
# starter projects of ./vello new, and runs them (consoles with piped input,
# windows under Xvfb); checks a project that adds VelloLib as a subproject;
# makes the Debian package, checks it with lintian and uses its unpacked
# contents as a prefix; makes the reference. Checks the installed learner's
# command vello (new, run), the installed getting-started programs as copied,
# an install into a prefix with a blank, and the starter's CI script.
# Everything is written under $TMPDIR, never into the source tree.
# Ends with "N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vello-sdk.XXXXXX")
trap 'rm -rf "$work"' EXIT
xvfb="$top/tests/support/with-xvfb"
window_run="$here/window-run.sh"
jobs=${VELLO_JOBS:-$(nproc 2>/dev/null || echo 2)}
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
# pc_dir PREFIX: the folder of the installed pkg-config files (the multiarch
# library folder).
pc_dir() {
  dirname "$(find "$1/lib" -name vello.pc | head -n1)"
}

install_and_move() {
  cmake --install "$build" --prefix "$work/staged" &&
    mv "$work/staged" "$sdk" &&
    test -f "$sdk/include/vello/graphics/gwindow.h" &&
    test ! -e "$sdk/include/vello/graphics/pcgraphics" &&
    test -f "$sdk/share/vello/EnglishWords.dat" &&
    for p in quarble-demo zellika-demo trees-full-demo trees-partial-demo fangs-demo; do
      test -x "$sdk/bin/$p" && grep -q "^Terminal=true" "$sdk/share/applications/$p.desktop" &&
        test -f "$sdk/share/man/man1/$p.1.gz" || return 1
    done &&
    test -x "$sdk/bin/vello" && test -f "$sdk/share/man/man1/vello.1.gz" &&
    test -f "$sdk/share/man/man1/vello-check.1.gz" &&
    test -f "$sdk/share/doc/vellolib/html/index.html" &&
    test -f "$sdk/share/doc/vellolib/copyright" && test -f "$sdk/share/doc/vellolib/changelog.gz" &&
    test -f "$sdk/share/doc/vellolib/examples/shapes/CMakeLists.txt" &&
    test -f "$(pc_dir "$sdk")/vello-console.pc" &&
    # Nothing a build reads may remember where the prefix was.
    ! grep -rl "$work/staged" "$sdk/lib"
}

exercise_cmake() {
  cmake_project "$here/exercise" "$work/exercise-cmake" -DCMAKE_PREFIX_PATH="$sdk" &&
    run_exercise "$work/exercise-cmake"
}

exercise_pkgconfig() {
  local dir=$work/exercise-pkgconfig
  mkdir -p "$dir" &&
    export PKG_CONFIG_PATH="$(pc_dir "$sdk")" &&
    g++ -std=c++17 -O1 -o "$dir/console-part" "$here/exercise/console_part.cpp" $(pkg-config --cflags --libs vello-console) &&
    g++ -std=c++17 -O1 -o "$dir/window-part" "$here/exercise/window_part.cpp" $(pkg-config --cflags --libs vello) &&
    cp "$(pkg-config --variable=datadir vello)/EnglishWords.dat" "$dir/" &&
    # The console part links no GTK.
    ! ldd "$dir/console-part" | grep -q libgtk &&
    run_exercise "$dir"
}

platform_headers_stay_inside() {
  printf '#include "graphics/pcgraphics/platform.h"\nint applicationMain() { return 0; }\n' >"$work/inside.cpp"
  ! g++ -std=c++17 -c -o "$work/inside.o" "$work/inside.cpp" $(PKG_CONFIG_PATH="$(pc_dir "$sdk")" pkg-config --cflags vello)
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
    (cd "$dir/dialogue" && expect_output "Hello, ADA." sh -c 'printf "Ada\nten\n36\n1.7\n" | ./dialogue') &&
    (cd "$dir/words" && expect_output "house is a word." sh -c 'printf "house\nhou\n\n" | ./words') &&
    (cd "$dir/loops" && expect_output "Hopper was born in 1906." sh -c './loops </dev/null') &&
    (cd "$dir/loops" && expect_output "Palindromes of six letters or more: deified" sh -c './loops </dev/null') &&
    (cd "$dir/arguments" && expect_output "Argument 2: two words" sh -c './arguments 3 "two words" </dev/null') &&
    for program in shapes circles widths tree fonts picture clicks animation polling pixels; do
      title=$(tr '[:lower:]' '[:upper:]' <<<"${program:0:1}")${program:1}
      "$xvfb" "$window_run" "$title" "$dir/$program.png" - "$dir/$program/$program" || return 1
    done
}

# The installed getting-started programs, each folder copied alone and
# started with the installed vello, as the getting-started page says.
installed_examples() {
  local dir=$work/copied-examples
  rm -rf "$dir" && mkdir -p "$dir" &&
    cp -r "$sdk/share/doc/vellolib/examples/dialogue" "$sdk/share/doc/vellolib/examples/picture" "$dir/" &&
    expect_output "Hello, ADA." sh -c "printf 'Ada\nten\n36\n1.7\n' | '$sdk/bin/vello' run '$dir/dialogue'" &&
    printf '#!/bin/sh\nexec "%s/bin/vello" run "%s/picture"\n' "$sdk" "$dir" >"$dir/run-picture" &&
    chmod +x "$dir/run-picture" &&
    "$xvfb" "$window_run" Picture "$dir/picture.png" - "$dir/run-picture"
}

# The installed vello: new with options before or after the folder, run of
# a project folder and of one file (incremental, with arguments), a compile
# error, and the usage of vello and vello-check.
learner_command() {
  local dir=$work/learner vello=$sdk/bin/vello
  rm -rf "$dir" && mkdir -p "$dir" &&
    (cd "$dir" && "$vello" new --console sums && "$vello" new after --console && "$top/vello" new --console tree) &&
    grep -q "project(tree " "$dir/tree/CMakeLists.txt" && grep -q "CONSOLE SOURCES" "$dir/tree/CMakeLists.txt" &&
    grep -q "CONSOLE SOURCES" "$dir/sums/CMakeLists.txt" && grep -q "project(sums " "$dir/sums/CMakeLists.txt" &&
    grep -q "CONSOLE SOURCES" "$dir/after/CMakeLists.txt" && test ! -e "$dir/--console" &&
    ! (cd "$dir" && "$vello" new sums) &&
    expect_output "The total is 5." sh -c "printf 'Ada\n2\n3\n0\n' | '$vello' run '$dir/sums'" &&
    printf '%s\n' '#include <iostream>' \
      'int applicationMain() { std::cout << "one file" << std::endl; return 0; }' >"$dir/one.cpp" &&
    expect_output "one file" sh -c "cd '$dir' && '$vello' run one.cpp </dev/null" &&
    local built && built=$(stat -c %Y "$dir/.vello-build/one/out/one") &&
    sleep 1 && expect_output "one file" "$vello" run "$dir/one.cpp" -- --an-argument two </dev/null &&
    [ "$(stat -c %Y "$dir/.vello-build/one/out/one")" = "$built" ] &&
    echo 'int applicationMain() { return undeclared_name; }' >"$dir/broken.cpp" &&
    { "$vello" run "$dir/broken.cpp" >"$dir/broken.out" 2>&1; [ $? -eq 1 ]; } &&
    grep -q "error: .undeclared_name. was not declared" "$dir/broken.out" &&
    "$vello" --help | grep -q "vello run FILE.cpp|DIR" &&
    "$sdk/bin/vello-check" --help | grep -q "CHECKFILE" &&
    zcat "$sdk/share/man/man1/vello.1.gz" | grep -q "^.SH SYNOPSIS"
}

# ./vello install with a relative prefix, from another folder: the prefix is
# the caller's, and the report names it in full.
install_relative() {
  local dir=$work/elsewhere
  mkdir -p "$dir" &&
    (cd "$dir" && "$top/vello" install rel-prefix) >"$dir/out" 2>&1 &&
    cat "$dir/out" &&
    test -x "$dir/rel-prefix/bin/vello" && test ! -e "$top/rel-prefix" &&
    grep -qx "vello: installed into $dir/rel-prefix" "$dir/out"
}

# An install into a prefix whose path has a blank: pkg-config in the form the
# README gives, find_package, vello run, and menu entries that GLib's parser
# (desktop-file-validate) accepts.
blank_prefix() {
  local prefix="$work/with space/sdk" dir="$work/with space/build"
  mkdir -p "$dir" &&
    cmake --install "$build" --prefix "$prefix" >/dev/null &&
    export PKG_CONFIG_PATH="$(pc_dir "$prefix")" &&
    eval "g++ -std=c++17 -o '$dir/window-part' '$here/exercise/window_part.cpp' $(pkg-config --cflags --libs vello)" &&
    eval "g++ -std=c++17 -o '$dir/console-part' '$here/exercise/console_part.cpp' $(pkg-config --cflags --libs vello-console)" &&
    cp "$prefix/share/vello/EnglishWords.dat" "$dir/" &&
    run_exercise "$dir" &&
    cmake_project "$here/exercise" "$dir/cmake" -DCMAKE_PREFIX_PATH="$prefix" &&
    run_exercise "$dir/cmake" &&
    (cd "$dir" && "$prefix/bin/vello" new console-starter --console) &&
    expect_output "The total is 5." sh -c "printf 'Ada\n2\n3\n0\n' | '$prefix/bin/vello' run '$dir/console-starter'" &&
    grep -qxF "Exec=\"$prefix/bin/quarble-demo\"" "$prefix/share/applications/quarble-demo.desktop" &&
    desktop-file-validate "$prefix"/share/applications/*.desktop
}

# The starter's CI script, as a CI job runs it, against the installed SDK:
# both starters build, pass their own checks and leave a JUnit report.
starter_ci_script() {
  local dir=$work/ci-starters
  rm -rf "$dir" && mkdir -p "$dir" &&
    (cd "$dir" && "$sdk/bin/vello" new gui-starter && "$sdk/bin/vello" new console-starter --console) &&
    test -f "$dir/gui-starter/.github/workflows/checks.yml" && test -f "$dir/gui-starter/.gitlab-ci.yml" &&
    for project in gui-starter console-starter; do
      PATH="$sdk/bin:$PATH" CMAKE_PREFIX_PATH="$sdk" "$dir/$project/checks/ci.sh" &&
        grep -q '<testsuites name="vello-check" tests="1" failures="0"' "$dir/$project/checks/report.xml" || return 1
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
    grep -qx 'Exec="/usr/bin/quarble-demo"' "$work/deb/usr/share/applications/quarble-demo.desktop" &&
    test -f "$work/deb/usr/share/doc/vellolib/copyright" &&
    test -f "$work/deb/usr/share/man/man1/vello.1.gz" &&
    test -d "$work/deb/usr/lib/$(gcc -print-multiarch)/pkgconfig" && test ! -e "$work/deb/usr/lib/pkgconfig" &&
    file "$work/deb/usr/bin/quarble-demo" | grep -q ", stripped" &&
    rm -rf "$work/deb-starters" && mkdir "$work/deb-starters" &&
    (cd "$work/deb-starters" && "$top/vello" new gui-starter && "$top/vello" new console-starter --console) &&
    build_starters "$work/deb-starters/gui-starter" "$work/deb-starters/console-starter" \
      -DCMAKE_PREFIX_PATH="$work/deb/usr"
}

# Debian's own checker: no error and no warning.
debian_lintian() {
  local deb out
  deb=$(ls "$build"/vellolib_*.deb) &&
    out=$(lintian "$deb" 2>&1) &&
    echo "$out" &&
    ! grep -Eq '^[EW]: ' <<<"$out"
}

# A member without a one-line summary of its own (a comment over a group of
# overloads) fails the reference; the real headers have none.
reference_briefs() {
  local dir=$work/briefs
  mkdir -p "$dir" &&
    printf '%s\n' '/// \file' '/// g.h: a group.' '/// A class.' 'class G {' 'public:' \
      '    ///@{' '    /// Both at once.' '    void a();' '    void b();' '    ///@}' '};' >"$dir/g.h" &&
    printf '%s\n' "INPUT = $dir/g.h" "OUTPUT_DIRECTORY = $dir" "GENERATE_HTML = NO" "GENERATE_LATEX = NO" \
      "GENERATE_XML = YES" "DISTRIBUTE_GROUP_DOC = YES" "QUIET = YES" >"$dir/Doxyfile" &&
    (cd "$dir" && doxygen Doxyfile) &&
    { "$top/docs/check-briefs.sh" "$dir/xml" >"$dir/out" 2>&1; [ $? -eq 1 ]; } &&
    grep -qx "G: a()" "$dir/out" && grep -qx "G: b()" "$dir/out" &&
    "$top/docs/check-briefs.sh" "$build/docs/xml"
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

# An exercise under apps/ that does not compile does not stop ./vello run of
# another program; tried in a copy of the tree, so the source tree is never
# written.
broken_exercise() {
  local copy=$work/tree-copy status=0
  local broken="$copy/apps/zz-sdk-check-broken" fine="$copy/apps/zz-sdk-check-fine"
  rm -rf "$copy" && mkdir -p "$copy" &&
    tar -C "$top" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$copy" -xf - &&
    mkdir -p "$broken" "$fine" &&
    echo 'vello_add_program(zz-sdk-check-broken SOURCES main.cpp)' >"$broken/CMakeLists.txt" &&
    echo 'int applicationMain() { return this does not compile; }' >"$broken/main.cpp" &&
    echo 'vello_add_program(zz-sdk-check-fine CONSOLE SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/../../tools/sdk-tests/subproject/hello.cpp")' >"$fine/CMakeLists.txt" &&
    expect_output "squares: 1 4" sh -c "echo 2 | '$copy/vello' run zz-sdk-check-fine" &&
    ! "$copy/vello" run zz-sdk-check-broken </dev/null || status=1
  rm -rf "$copy"
  return $status
}

check install_and_move install_and_move
check exercise_cmake exercise_cmake
check exercise_pkgconfig exercise_pkgconfig
check platform_headers_stay_inside platform_headers_stay_inside
check subproject subproject
check getting_started_examples examples
check starter_projects starters
check installed_examples installed_examples
check learner_command learner_command
check install_relative install_relative
check blank_prefix blank_prefix
check starter_ci_script starter_ci_script
check debian_package debian_package
check debian_lintian debian_lintian
check reference reference
check reference_briefs reference_briefs
check broken_exercise broken_exercise
check run_then_test run_then_test

echo "sdk: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
