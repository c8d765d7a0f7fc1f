#!/usr/bin/env bash
# screenshots-windows.sh [WINDOWS-BUILD-DIR]: makes the README's pictures of
# the Windows programs, docs/screenshots/*-wine.png, from the .exe files of
# WINDOWS-BUILD-DIR (default build-windows/, made by ./vello windows) under
# Wine, with the same sessions as tools/screenshots.sh: the windows on the
# Wine prefix's display (without a window manager Wine draws no caption),
# and fangs-demo's console as tmux shows it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build-windows}" && pwd)
out="$top/docs/screenshots"
rig=("$top/tests/support/wine-rig" --prefix "$build/wine-prefix")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DISPLAY=$("${rig[@]}" display)
export DISPLAY

exe_path() { find "$build/apps" -name "$1.exe" | head -n1; }

# shoot PROGRAM TITLE SECONDS CLICKS INPUT: as in screenshots.sh.
shoot() {
  local program=$1 title=$2 seconds=$3 clicks=$4 input=$5 path fifo="$work/$1.fifo" pid id
  path=$(exe_path "$program")
  mkfifo "$fifo"
  (cd "$(dirname "$path")" && exec "${rig[@]}" run "$path" <"$fifo" >/dev/null 2>&1) &
  pid=$!
  exec 3>"$fifo"
  printf "%b" "${input//\\n/\\r\\n}" >&3
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  for _ in $(seq "$clicks"); do
    sleep 0.6
    xdotool mousemove --window "$id" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  done
  sleep "$seconds"
  import -window "$id" "$out/$program-wine.png"
  exec 3>&-
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "screenshots: $out/$program-wine.png"
}

shoot quarble-demo "Welcome to Quarble!" 4 0 'n\nn\ny\nRATEAQDQTEQQQQQQ\nrate\ntear\n\n'
shoot zellika-demo "Zellika" 8 0 '12\n'
shoot trees-full-demo "Recursive Trees" 1 6 ''
shoot trees-partial-demo "Recursive Trees" 1 6 ''

# fangs-demo's console: under a terminal Wine gives the program that one.
tmux -L vello-wine-shots -f /dev/null new-session -d -x 80 -y 18 -s fangs \
  "cd '$(dirname "$(exe_path fangs-demo)")' && ${rig[*]} run ./fangs-demo.exe; sleep 30"
sleep 3
for n in 1260 1261 102510 0; do
  tmux -L vello-wine-shots send-keys -t fangs "$n" Enter
  sleep 0.5
done
tmux -L vello-wine-shots capture-pane -p -t fangs >"$work/fangs.txt"
tmux -L vello-wine-shots kill-server
convert -background white -fill black -font Liberation-Mono -pointsize 14 \
  -bordercolor white -border 12 label:"$(cat "$work/fangs.txt")" "$out/fangs-demo-wine.png"
echo "screenshots: $out/fangs-demo-wine.png"
