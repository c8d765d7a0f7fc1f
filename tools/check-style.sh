#!/usr/bin/env bash
# Checks our C++ sources: their layout against .clang-format and the
# clang-tidy checks of .clang-tidy, with the compile commands of a build.
#   tools/check-style.sh [--format | --tidy] [BUILD_DIR]   (BUILD_DIR defaults to build)
# Exits non-zero when a file would be reformatted or clang-tidy finds anything.
# A file the build does not compile (the fuzz targets outside a fuzzing build)
# is only format-checked.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

format=1 tidy=1
case "${1:-}" in
  --format) tidy=0; shift ;;
  --tidy) format=0; shift ;;
  -h|--help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
esac
build=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6

mapfile -t sources < <(git ls-files -- lib apps tests bench tools | grep -E '\.(cpp|h)$')
status=0

if [ $format -eq 1 ]; then
  if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "check-style: files above differ from .clang-format (clang-format -i FILE mends them)" >&2
    status=1
  fi
fi

if [ $format -eq 1 ]; then
  # .editorconfig for the scripts and build files clang-format does not read:
  # no blank at a line's end, a line break at the file's end.
  mapfile -t others < <(git ls-files -- CMakeLists.txt '*.cmake' '*CMakeLists.txt' '*.sh' vello .ci tools |
                        grep -vE '\.(cpp|h)$')
  for f in "${others[@]}"; do
    [ -f "$f" ] || continue
    if grep -nE '[[:blank:]]+$' "$f" >/dev/null; then
      grep -nE '[[:blank:]]+$' "$f" | sed "s|^|$f:|" >&2
      echo "check-style: $f has blanks at line ends (.editorconfig)" >&2
      status=1
    fi
    if [ -s "$f" ] && [ -n "$(tail -c1 "$f")" ]; then
      echo "check-style: $f does not end with a line break (.editorconfig)" >&2
      status=1
    fi
  done
fi

if [ $tidy -eq 1 ]; then
  database="$build/compile_commands.json"
  if [ ! -f "$database" ]; then
    echo "check-style: no $database; build first (cmake -S . -B $build && cmake --build $build)" >&2
    exit 2
  fi
  # The sources the build compiles; headers are checked through them.
  mapfile -t compiled < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database")
  declare -A inBuild=()
  for f in "${compiled[@]}"; do inBuild[$f]=1; done
  units=()
  for f in "${sources[@]}"; do
    [[ $f == *.cpp && -n ${inBuild[$top/$f]:-} ]] && units+=("$f")
  done
  if [ ${#units[@]} -eq 0 ]; then
    echo "check-style: $database names none of our sources" >&2
    exit 2
  fi
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # Flags only GCC knows must not count as findings.
  if ! printf '%s\0' "${units[@]}" |
      xargs -0 -P "$jobs" -n 4 clang-tidy -p "$build" --quiet \
        --header-filter="^$top/(lib|apps|tests|bench|tools)/" \
        --extra-arg=-Wno-unknown-warning-option >"$log" 2>/dev/null; then
    status=1
  fi
  if [ -s "$log" ]; then
    cat "$log"
    findings=$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u | wc -l)
    echo "check-style: clang-tidy: $findings finding(s) in ${#units[@]} files" >&2
    status=1
  fi
fi

exit $status
