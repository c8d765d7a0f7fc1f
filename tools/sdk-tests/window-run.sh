#!/usr/bin/env bash
# window-run.sh TITLE SHOT COLOUR PROGRAM: under an X server already set up
# (tests/support/with-xvfb), starts PROGRAM in its own folder with no input,
# waits for its window TITLE, saves a screenshot of it to SHOT, checks that the
# window's centre has COLOUR (an ImageMagick pixel text such as srgb(255,0,0),
# or - for no check), then clicks the centre until the program ends, which
# must be with status 0 within 20 s.
set -u
title=$1 shot=$2 colour=$3 program=$4
cd "$(dirname "$program")"
"./$(basename "$program")" </dev/null &
pid=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1)
if [ -z "$id" ]; then
  echo "window-run: no window \"$title\" appeared" >&2
  kill "$pid" 2>/dev/null; exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$id")"
# The drawing reaches the screen within a tick of the program drawing it,
# which a loaded machine may start late: look again for up to 10 s.
for attempt in $(seq 50); do
  sleep 0.2
  import -window "$id" "$shot"
  [ "$colour" = "-" ] && break
  got=$(convert "$shot" -format "%[pixel:p{$((WIDTH / 2)),$((HEIGHT / 2))}]" info:)
  [ "$got" = "$colour" ] && break
  if [ "$attempt" -eq 50 ]; then
    echo "window-run: the centre of \"$title\" is $got, not $colour" >&2
    kill "$pid" 2>/dev/null; exit 1
  fi
done
for _ in $(seq 40); do
  [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" = "" ] && break
  [ "$(ps -o stat= -p "$pid" | cut -c1)" = "Z" ] && break
  xdotool mousemove --window "$id" $((WIDTH / 2)) $((HEIGHT / 2)) click 1 2>/dev/null
  sleep 0.5
done
if ! kill -0 "$pid" 2>/dev/null || [ "$(ps -o stat= -p "$pid" | cut -c1)" = "Z" ]; then
  wait "$pid"; exit $?
fi
echo "window-run: \"$title\" did not end after the clicks" >&2
kill "$pid"; exit 1
