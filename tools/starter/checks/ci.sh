#!/bin/sh
# What a CI job does with this project, in one script (the job files in
# .github/workflows/ and .gitlab-ci.yml only call it): installs VelloLib when
# vello-check is not there yet, builds the program, runs every check file in
# checks/ with vello-check, and leaves the results as JUnit XML in
# checks/report.xml. The exit status is vello-check's: 0 when every check passed.
#
# VELLOLIB_DEB names the package to install: a vellolib_*.deb file or an
# http(s) address of one (set it as a CI variable).
set -eu
cd "$(dirname "$0")/.."

if ! command -v vello-check >/dev/null 2>&1; then
  if [ -z "${VELLOLIB_DEB:-}" ]; then
    echo "ci.sh: VelloLib is not installed; set VELLOLIB_DEB to its .deb file or address" >&2
    exit 2
  fi
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  deb=$VELLOLIB_DEB
  case "$deb" in
    http://* | https://*)
      $sudo apt-get install -y -q --no-install-recommends ca-certificates curl
      curl -fsSL -o /tmp/vellolib.deb "$deb"
      deb=/tmp/vellolib.deb
      ;;
  esac
  case "$deb" in /*) ;; *) deb=./$deb ;; esac
  $sudo apt-get install -y -q --no-install-recommends "$deb"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
vello-check --junit checks/report.xml checks/*.check
