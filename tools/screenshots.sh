#!/usr/bin/env bash
# screenshots.sh [BUILD-DIR]: makes the README's pictures docs/screenshots/*.png
# from the real programs of BUILD-DIR (default build/), each under its own
# Xvfb: the windows as they look after a short session, and fangs-demo's
# console as tmux shows it. Needs a built tree (./vello build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out="$top/docs/screenshots"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program_path() { awk -v p="$1" '$1 == p { print $2 }' "$build/vello-programs.txt"; }

# shoot PROGRAM TITLE SECONDS CLICKS INPUT: runs PROGRAM in its folder with
# INPUT typed on its standard input (held open), clicks CLICKS times in the
# middle of its window TITLE, waits SECONDS and saves the window.
shoot() {
  local program=$1 title=$2 seconds=$3 clicks=$4 input=$5
  "$top/tests/support/with-xvfb" bash -c '
    set -euo pipefail
    path=$1 title=$2 seconds=$3 clicks=$4 input=$5 shot=$6 fifo=$7
    mkfifo "$fifo"
    cd "$(dirname "$path")"
    "./$(basename "$path")" <"$fifo" >/dev/null 2>&1 &
    pid=$!
    exec 3>"$fifo"
    printf "%b" "$input" >&3
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    for _ in $(seq "$clicks"); do
      sleep 0.6
      xdotool mousemove --window "$id" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    done
    sleep "$seconds"
    import -window "$id" "$shot"
    kill "$pid" 2>/dev/null || true
  ' shoot "$(program_path "$program")" "$title" "$seconds" "$clicks" "$input" "$out/$program.png" "$work/$program.fifo"
  echo "screenshots: $out/$program.png"
}

# A forced board, two words of the player's, then the computer's turn.
shoot quarble-demo "Welcome to Quarble!" 4 0 'n\nn\ny\nRATEAQDQTEQQQQQQ\nrate\ntear\n\n'
shoot zellika-demo "Zellika" 8 0 '12\n'
shoot trees-full-demo "Recursive Trees" 1 6 ''
shoot trees-partial-demo "Recursive Trees" 1 6 ''

# fangs-demo has no window: its console, as a terminal shows it.
tmux -L vello-shots -f /dev/null new-session -d -x 80 -y 18 -s fangs \
  "cd '$(dirname "$(program_path fangs-demo)")' && ./fangs-demo; sleep 30"
sleep 0.5
for n in 1260 1261 102510 0; do
  tmux -L vello-shots send-keys -t fangs "$n" Enter
  sleep 0.3
done
tmux -L vello-shots capture-pane -p -t fangs >"$work/fangs.txt"
tmux -L vello-shots kill-server
convert -background white -fill black -font Liberation-Mono -pointsize 14 \
  -bordercolor white -border 12 label:"$(cat "$work/fangs.txt")" "$out/fangs-demo.png"
echo "screenshots: $out/fangs-demo.png"
