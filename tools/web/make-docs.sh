#!/usr/bin/env bash
# make-docs.sh WEB DOCS: copies the pages of the browser build
# (WEB/NAME/) into DOCS, a folder any static server can publish, with an
# index page that links each program under its menu name.
set -euo pipefail
web=$1 docs=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$docs"
mkdir -p "$docs"
items=""
for page in "$web"/*/index.html; do
  dir=$(dirname "$page")
  name=$(basename "$dir")
  case "$name" in *-probe) continue ;; esac  # the tests' own programs
  mkdir -p "$docs/$name"
  # The page and what it loads; not the linker's leftovers.
  find "$dir" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.data' -o -name '*.css' \) \
    -exec cp {} "$docs/$name/" \;
  items+="    <li><a href=\"$name/\">$name</a></li>"$'\n'
done
# The index lies above the pages, so it registers the service worker for all of them.
cp "$here/../../web/page/vello-isolate.js" "$docs/"
cat >"$docs/index.html" <<HTML
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>VelloLib programs in the browser</title>
</head>
<body>
  <h1>VelloLib programs in the browser</h1>
  <p>Each program runs in this page's browser; its console is the panel below its window.
  Serve this folder with <code>vello web --serve</code> (or any server that sends
  COOP and COEP headers; on a plain server over https:// or localhost the pages add them
  themselves after one reload).</p>
  <ul>
$items  </ul>
</body>
</html>
HTML
