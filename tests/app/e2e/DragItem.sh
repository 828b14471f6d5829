#!/usr/bin/env bash
# An item dragged by its mark in the real program under a virtual display: pressed on the
# first item's mark, moved below the last row and released, it goes last with its subtree;
# the saved file says so.
# usage: DragItem.sh PROGRAM
# Exit 77 (a skip) only when the virtual display or xdotool is missing.
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1000x700 || exit 1

make_outline "$work/drag.orv" "Drag" 4
start_program "$work/drag.orv"
eval "$(xdotool getwindowgeometry --shell "$win")"
# The first item's mark sits at the left of the outline's first row, beside the pane.
xdotool mousemove $((X + 322)) $((Y + 235)) mousedown 1
sleep 0.3
for dy in 5 10 20 40 60 80 95 100; do
  xdotool mousemove $((X + 330)) $((Y + 235 + dy))
  sleep 0.15
done
sleep 0.3
xdotool mouseup 1
sleep 0.8
xdotool key --delay 100 ctrl+s
sleep 0.5
quit_program
dump="$("$program" --dump "$work/drag.orv")"
echo "$dump"
expected=$'[ ] Drag item 4 of the outline\n[ ] Drag item 1 of the outline\n  [ ] Drag item 2 of the outline\n    [ ] Drag item 3 of the outline'
[ "$(grep -F '[ ]' <<<"$dump")" = "$expected" ] || fail "expected the first item last
$expected"
echo "PASS"
