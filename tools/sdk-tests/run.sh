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
# Checks a learner's debug and fast builds: warnings, crash lines and error
# lines naming the learner's file and line, the dictionary found, one build at
# a time, and what vello run and vello new say about common mistakes.
# Everything is written under $TMPDIR, never into the source tree.
# VELLO_SDK_CHECKS="name..." runs only the checks named (after the install).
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
  if [ -n "${VELLO_SDK_CHECKS:-}" ] && [ "$name" != install_and_move ] &&
    ! grep -qw -- "$name" <<<"$VELLO_SDK_CHECKS"; then
    return 0
  fi
  local started=$SECONDS
  if "$@" >"$work/$name.log" 2>&1; then
    echo "PASS $name ($((SECONDS - started)) s)"
    passed=$((passed + 1))
  else
    echo "FAIL $name ($((SECONDS - started)) s)"
    tail -n "${VELLO_SDK_LOG_LINES:-60}" "$work/$name.log" | sed 's/^/    /'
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
    "$vello" --help | grep -qF "vello run [--release] FILE.cpp|DIR" &&
    "$sdk/bin/vello-check" --help | grep -q "CHECKFILE" &&
    zcat "$sdk/share/man/man1/vello.1.gz" | grep -q "^.SH SYNOPSIS"
}

# The installed manual pages and reference name no path of VelloLib's source
# tree: a lab machine has only the package.
installed_docs_paths() {
  local found
  found=$({ for page in "$sdk"/share/man/man1/*.gz; do zcat "$page"; done; cat "$sdk"/share/doc/vellolib/html/*.html; } |
    grep -oE "(^|[^A-Za-z0-9_./-])(tests|tools|docs|apps|lib/(runtime|text|collections|graphics))/[A-Za-z0-9_<>.-]+" |
    sort -u)
  [ -z "$found" ] || { echo "source-tree paths in the installed documentation:"; echo "$found"; return 1; }
}

# learner_run NAME FILE [vello run options and -- ARGS]: vello run of a copy of
# tools/sdk-tests/learner/FILE in the learner's folder; standard output and
# error in NAME.out and NAME.err, the status in NAME.status.
# A learner's shell sets no sanitizer options; ./vello test's own would
# change how a learner's build ends (abort_on_error).
learner_run() {
  local name=$1 file=$2 dir=$work/learner-builds; shift 2
  mkdir -p "$dir" && cp "$here/learner/$file" "$dir/" &&
    (cd "$dir" && env -u ASAN_OPTIONS -u UBSAN_OPTIONS -u LSAN_OPTIONS "$sdk/bin/vello" run "$@" </dev/null \
      >"$name.out" 2>"$name.err"; echo $? >"$name.status")
  echo "--- $name: status $(cat "$dir/$name.status")"; cat "$dir/$name.out" "$dir/$name.err"
}

# expect_run NAME STATUS LAST-LINE: the learner_run NAME ended with STATUS and
# the last line of its standard error that is not empty is LAST-LINE.
expect_run() {
  local dir=$work/learner-builds
  [ "$(cat "$dir/$1.status")" = "$2" ] || { echo "$1: status $(cat "$dir/$1.status"), not $2"; return 1; }
  [ "$(grep -v '^$' "$dir/$1.err" | tail -n1)" = "$3" ] || { echo "$1: the last line is not: $3"; return 1; }
}

# The line of tools/sdk-tests/learner/FILE that ends with the comment // MARK.
line_of() {
  grep -n "// $2\$" "$here/learner/$1" | cut -d: -f1
}

# A learner's debug build: warnings, assert on, and every mistake of
# mistakes.cpp ending with one line naming it and the learner's line; the
# fast build (--release) names the crash without a line, assert is off there.
learner_debug_build() {
  local dir=$work/learner-builds at="in applicationMain" failed=0 mistake status words rstatus rline
  learner_run warnings warnings.cpp warnings.cpp &&
    grep -q "warning: suggest parentheses around assignment" "$dir/warnings.err" &&
    learner_run release-warnings warnings.cpp --release warnings.cpp &&
    grep -q "Wparentheses" "$dir/release-warnings.err" || return 1
  # mistake|debug status|debug words|release status|release last line
  while IFS='|' read -r mistake status words rstatus rline; do
    learner_run "$mistake" mistakes.cpp mistakes.cpp -- "$mistake"
    expect_run "$mistake" "$status" "Error: $words at mistakes.cpp:$(line_of mistakes.cpp "$mistake") $at" ||
      failed=1
    [ -n "$rstatus" ] || continue
    learner_run "release-$mistake" mistakes.cpp --release mistakes.cpp -- "$mistake"
    expect_run "release-$mistake" "$rstatus" "$rline" || failed=1
  done <<'TABLE'
overrun|1|an array was used outside its bounds||
divide|1|division by zero: the program divided an integer by zero|136|Error: division by zero: the program divided an integer by zero (floating point exception)
null|1|a null pointer was used (a pointer that points nowhere)|139|Error: segmentation fault: the program touched memory that is not its own (an index out of range, a bad pointer, or a recursion too deep?)
assert|1|the program stopped itself (abort), often an assert whose condition was false|0|
throw|134|an exception was thrown and never caught: the int 7|134|Error: an exception was thrown and never caught: the int 7
TABLE
  grep -qx "the end" "$dir/release-assert.out" || failed=1
  # error() keeps its text; the debug build adds where it was called.
  for mistake in index error; do
    learner_run "$mistake" mistakes.cpp mistakes.cpp -- "$mistake"
    expect_run "$mistake" 0 "at mistakes.cpp:$(line_of mistakes.cpp "$mistake") $at" || failed=1
    learner_run "release-$mistake" mistakes.cpp --release mistakes.cpp -- "$mistake"
    ! grep -q "^at " "$dir/release-$mistake.err" || failed=1
  done
  grep -qx "Error: my own message" "$dir/error.err" || failed=1
  # A window program's debug build reports nothing of the toolkit's memory.
  cp "$here/learner/window_ends.cpp" "$dir/" &&
    "$xvfb" sh -c "cd '$dir' && '$sdk/bin/vello' run window_ends.cpp </dev/null >window.out 2>window.err" &&
    cat "$dir/window.out" "$dir/window.err" &&
    grep -qx "drawn" "$dir/window.out" && ! grep -q . "$dir/window.err" || failed=1
  return $failed
}

# What vello run says about a program with its own main and about a VelloLib
# name used without its #include; vello new about names it cannot use.
learner_mistakes() {
  local dir=$work/learner-builds
  learner_run own-main own_main.cpp own_main.cpp
  expect_run own-main 1 "vello: $dir/own_main.cpp defines main: a VelloLib program defines int applicationMain() instead; VelloLib's own main sets the library up and calls it" &&
    ! grep -q hello "$dir/own-main.out" || return 1
  learner_run no-include no_include.cpp no_include.cpp
  [ "$(cat "$dir/no-include.status")" = 1 ] &&
    grep -qF "note: getInteger is declared in VelloLib's \"text/consoleio.h\": add #include \"text/consoleio.h\"" "$dir/no-include.err" &&
    grep -qF "note: Vector is declared in VelloLib's \"collections/vector.h\"" "$dir/no-include.err" &&
    mkdir -p "$dir/new" && touch "$dir/new/a-file" &&
    { (cd "$dir/new" && "$sdk/bin/vello" new $'nl\nname') 2>"$dir/new.err"; [ $? -eq 2 ]; } &&
    grep -q "holds a line break or another control character" "$dir/new.err" &&
    [ "$(ls -A "$dir/new")" = a-file ] &&
    { (cd "$dir/new" && "$sdk/bin/vello" new a-file) 2>"$dir/new.err"; [ $? -eq 1 ]; } &&
    grep -qx "vello: $dir/new/a-file exists and is not a folder" "$dir/new.err" &&
    (cd "$dir/new" && "$sdk/bin/vello" new fine --console) && test -f "$dir/new/fine/checks/fine.check" &&
    [ "$(ls -A "$dir/new" | sort | tr '\n' ' ')" = "a-file fine " ]
}

# The dictionary found from a learner's folder, and a missing file's error
# naming the folders looked in.
learner_dictionary() {
  local dir=$work/learner-builds
  learner_run words words.cpp words.cpp &&
    [ "$(cat "$dir/words.status")" = 0 ] && grep -qx "house is a word" "$dir/words.out" &&
    learner_run missing words.cpp words.cpp -- NoSuchWords.dat &&
    grep -qxF "Error: Couldn't open lexicon file NoSuchWords.dat (looked in $dir/.vello-build/words/out, $dir and $sdk/share/vello)" "$dir/missing.err"
}

# Two vello run of one file at once, from a clean build folder, four times:
# both build and run.
learner_parallel_runs() {
  local dir=$work/learner-parallel trial first second
  mkdir -p "$dir" && cp "$here/learner/warnings.cpp" "$dir/" || return 1
  for trial in 1 2 3 4; do
    rm -rf "$dir/.vello-build"
    (cd "$dir" && "$sdk/bin/vello" run warnings.cpp </dev/null >a.out 2>&1) &
    first=$!
    (cd "$dir" && "$sdk/bin/vello" run warnings.cpp </dev/null >b.out 2>&1) &
    second=$!
    wait $first && wait $second && grep -qx "n is five" "$dir/a.out" && grep -qx "n is five" "$dir/b.out" ||
      { echo "trial $trial"; cat "$dir/a.out" "$dir/b.out"; return 1; }
  done
}

# A closed output pipe: a console-only program ends by SIGPIPE without a word;
# once a window is open, SIGPIPE is ignored and the failed write is reported.
learner_closed_pipe() {
  local dir=$work/learner-builds
  mkdir -p "$dir" && cp "$here/learner/pipe_writer.cpp" "$dir/" &&
    (cd "$dir" && "$sdk/bin/vello" run --release pipe_writer.cpp -- build-only </dev/null >/dev/null 2>&1)
  (cd "$dir" && { "$sdk/bin/vello" run --release pipe_writer.cpp 2>pipe.err </dev/null; echo $? >pipe.status; } |
    head -n1 >/dev/null)
  echo "console: status $(cat "$dir/pipe.status")" && cat "$dir/pipe.err" &&
    [ "$(cat "$dir/pipe.status")" = 141 ] && ! grep -q . "$dir/pipe.err" &&
    "$xvfb" sh -c "cd '$dir' && { '$sdk/bin/vello' run --release pipe_writer.cpp -- window 2>pipe-window.err </dev/null; echo \$? >pipe-window.status; } | head -n1 >/dev/null" &&
    echo "window: status $(cat "$dir/pipe-window.status")" && cat "$dir/pipe-window.err" &&
    [ "$(cat "$dir/pipe-window.status")" = 1 ] &&
    grep -qx "Error: console output could not be written (Broken pipe)" "$dir/pipe-window.err"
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
check installed_docs_paths installed_docs_paths
check learner_debug_build learner_debug_build
check learner_mistakes learner_mistakes
check learner_dictionary learner_dictionary
check learner_parallel_runs learner_parallel_runs
check learner_closed_pipe learner_closed_pipe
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
