#!/usr/bin/env bash
# Installs whatever Debian packages are missing: those of tools/packages.txt
# (building and running), and with --test also those of tools/packages-test.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages.txt")
[ "${1:-}" = "--test" ] && lists+=("$here/packages-test.txt")
missing=()
# A line may name after the package a command that stands in for it when
# found on PATH (Node from elsewhere brings its own npm).
while read -r pkg command; do
  case "$pkg" in ''|'#'*) continue ;; esac
  if [ -n "${command:-}" ] && command -v "$command" >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < <(cat "${lists[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0
echo "vello: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
