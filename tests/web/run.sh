#!/usr/bin/env bash
# run.sh WEB_DIR LINUX_BUILD: the browser tests of ./vello test. Installs the
# pinned browser driver (package-lock.json; Debian's Chromium, no browser
# download), then drives the pages of WEB_DIR in headless Chromium against
# the Linux build's programs, and the installed `vello web` against `vello
# run` (both builds' SDK parts installed into a scratch prefix).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$1 linux=$2
(cd "$here" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
node "$here/transcripts.mjs" "$web" "$linux"
node "$here/window.mjs" "$web" "$linux"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$linux" --prefix "$scratch/sdk" --component sdk >/dev/null
cmake --install "$(dirname "$web")" --prefix "$scratch/sdk" --component web >/dev/null
cp "$here/learner/greet.cpp" "$scratch/"
node "$here/learner.mjs" "$scratch/sdk" "$scratch"
