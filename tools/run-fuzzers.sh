#!/usr/bin/env bash
# run-fuzzers.sh BUILD-DIR SECONDS: runs every fuzz_* executable of a fuzzing
# build for SECONDS each, on a scratch copy of its seed corpus
# (tests/fuzz/corpus/<name without fuzz_>), so new inputs never land in the
# repository. Fails when any target reports a finding; its crash inputs and
# log are kept in BUILD-DIR/fuzz-findings/<target>/.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD-DIR SECONDS" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2

mapfile -t targets < <(find "$build" -type f -name 'fuzz_*' -perm -u+x ! -name '*.*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzzers: no fuzz_* executables in $build (configure with -DVELLO_FUZZ=ON)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$scratch/$name/corpus"
  artifacts="$scratch/$name/artifacts/"
  mkdir -p "$corpus" "$artifacts"
  seeds="$top/tests/fuzz/corpus/${name#fuzz_}"
  if [ -d "$seeds" ]; then
    cp -R "$seeds/." "$corpus/"
  fi
  echo "== $name: ${seconds}s"
  if (cd "$scratch/$name" && TMPDIR="$scratch/$name" "$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus") \
        > "$scratch/$name/log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' "$scratch/$name/log" || true
  else
    failed=1
    echo "run-fuzzers: $name found a problem:" >&2
    tail -n 60 "$scratch/$name/log" >&2
    keep="$build/fuzz-findings/$name"
    mkdir -p "$keep"
    cp -R "$artifacts/." "$keep/" 2>/dev/null || true
    cp "$scratch/$name/log" "$keep/log"
    echo "run-fuzzers: inputs and log kept in $keep" >&2
  fi
done
if [ $failed -ne 0 ]; then
  echo "run-fuzzers: FAILED" >&2
  exit 1
fi
echo "run-fuzzers: ${#targets[@]} targets ran ${seconds}s each without findings"
