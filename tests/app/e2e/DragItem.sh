#!/usr/bin/env bash
# Items dragged by their marks in the real program under a virtual display, in an outline
# taller than its window: up and down before rows in the middle, onto a row one level
# deeper (its child), at a shallower level, in a scrolled window and below the last row;
# after each drop the saved file must hold exactly the expected order and levels. The
# whole run is made once at the screen's own pixels and once at twice as many
# (QT_SCALE_FACTOR=2). The rows are found on the screen by their checkboxes.
# usage: DragItem.sh PROGRAM
# Exit 77 (a skip) only when the virtual display, xdotool or ImageMagick is missing.
# KEEP=1 keeps the last screen looked at in /tmp/e2e-screen.png.
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool import convert
work="$(mktemp -d)"
trap 'stop_display; [ -n "${KEEP:-}" ] && cp "$work"/screen.png /tmp/e2e-screen.png; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 2000x1400 || exit 1

# The shown rows of the outline, top down: "y x" each (support.sh's outline_rows), looked
# for right of the files list and below the ribbon.
rows() {
  outline_rows "$((X + 300 * s))" "$((Y + 180 * s))" "$((300 * s))" "$((HEIGHT - 205 * s))" "$s"
}

# The order of the saved outline: "level:number" of each item, in order.
order() {
  "$program" --dump "$file" | awk '/\[[ x]\] / {
    match($0, /^ */); n = $0; sub(/.* item /, "", n); sub(/ of .*/, "", n)
    printf "%d:%s ", RLENGTH / 2, n }'
}

# An outline of n items in three levels, levels as make_outline gives them: "level:number".
initial() {
  local i
  for ((i = 1; i <= $1; i++)); do printf "%d:%d " $(((i - 1) % 3)) "$i"; done
}

# drag FROM TO LEVEL: presses on the mark of the shown row FROM (0 the top row shown),
# moves to the shown row TO (a number past the last row shown: that far below the last
# row) in the expand/collapse cell of LEVEL, and releases.
drag() {
  local from="$1" to="$2" level="$3" shown n fy fx ty tx x y i
  shown="$(rows)"
  n=$(wc -l <<<"$shown")
  [ "$n" -gt "$from" ] || fail "row $from is not shown ($n rows)"
  read -r fy fx <<<"$(sed -n "$((from + 1))p" <<<"$shown")"
  if [ "$to" -lt "$n" ]; then
    read -r ty _ <<<"$(sed -n "$((to + 1))p" <<<"$shown")"
  else
    read -r ty _ <<<"$(tail -1 <<<"$shown")"
    ty=$((ty + (to - n + 1) * 21 * s))
  fi
  # The marks sit 15 pixels left of the checkboxes; the levels are 20 pixels apart.
  tx=$((x0 + (level * 20 - 15) * s))
  xdotool mousemove "$((fx - 15 * s))" "$fy" mousedown 1
  sleep 0.3
  for i in 1 2 3 4 5 6; do
    x=$((fx - 15 * s + (tx - fx + 15 * s) * i / 6)) y=$((fy + 10 * s + (ty - fy - 10 * s) * i / 6))
    [ "$i" = 1 ] && x=$((fx - 15 * s)) y=$((fy + 10 * s))
    xdotool mousemove "$x" "$y"
    sleep 0.1
  done
  xdotool mousemove "$tx" "$ty"
  sleep 0.4
  xdotool mouseup 1
  sleep 0.6
}

# check WHAT EXPECTED: saves and compares the file with the expected order.
check() {
  xdotool key --delay 100 ctrl+s
  sleep 0.6
  local got
  got="$(order)"
  [ "$got" = "$2" ] || fail "$1 (scale $s):
expected $2
got      $got"
  echo "ok: $1 (scale $s)"
}

# scroll N: the view back at its top, then N notches of the wheel down (three rows each).
scroll() {
  xdotool key --delay 100 ctrl+Home
  sleep 0.3
  local i
  for ((i = 0; i < $1; i++)); do
    xdotool mousemove "$((X + 500 * s))" "$((Y + 400 * s))" click 5
    sleep 0.1
  done
  sleep 0.4
}

for s in 1 2; do
  if [ "$s" = 2 ]; then export QT_SCALE_FACTOR=2; fi
  file="$work/drag$s.orv"
  make_outline "$file" "Drag" 40
  start_program "$file"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  top="$(rows)"
  [ "$(wc -l <<<"$top")" -ge 16 ] || fail "the rows are not found on the screen (scale $s): $top"
  [ "$(wc -l <<<"$top")" -lt 40 ] || fail "the whole outline fits the window (scale $s)"
  x0="$(head -1 <<<"$top" | cut -d' ' -f2)"

  scroll 0
  # Item 10 with its children, dragged up onto the row of item 4 at level 0: before it.
  drag 9 3 0
  check "up, before a middle row" \
    "0:1 1:2 2:3 0:10 1:11 2:12 0:4 1:5 2:6 0:7 1:8 2:9 $(initial 40 | cut -d' ' -f13-)"

  scroll 0
  # Item 4 dragged down onto the row of item 16: after item 13 and its children.
  drag 6 15 0
  check "down, before a middle row" \
    "0:1 1:2 2:3 0:10 1:11 2:12 0:7 1:8 2:9 0:13 1:14 2:15 0:4 1:5 2:6 $(initial 40 | cut -d' ' -f16-)"

  scroll 0
  # Item 16 onto the row of item 9 one level deeper than item 8 above it: item 8's first
  # child.
  drag 15 8 2
  check "onto a middle row, one level deeper" \
    "0:1 1:2 2:3 0:10 1:11 2:12 0:7 1:8 2:16 3:17 4:18 2:9 0:13 1:14 2:15 0:4 1:5 2:6 $(initial 40 | cut -d' ' -f19-)"

  scroll 0
  # Item 10 onto the row of item 13 at level 1, shallower than item 9 above it: after
  # item 8, under item 7.
  drag 3 12 1
  check "a shallower level between two top-level items" \
    "0:1 1:2 2:3 0:7 1:8 2:16 3:17 4:18 2:9 1:10 2:11 3:12 0:13 1:14 2:15 0:4 1:5 2:6 $(initial 40 | cut -d' ' -f19-)"

  # Scrolled by six rows, the top row shown is item 17 (level 3): item 19 (the nineteenth
  # row of the outline, the thirteenth shown) dragged to the row of item 13 (the thirteenth,
  # the seventh shown) at level 0 goes before item 13.
  scroll 2
  shown="$(rows)"
  [ "$(( ($(head -1 <<<"$shown" | cut -d' ' -f2) - x0) / (20 * s) ))" = 3 ] ||
    fail "the view did not scroll by six rows (scale $s)"
  drag 12 6 0
  check "scrolled, before a middle row" \
    "0:1 1:2 2:3 0:7 1:8 2:16 3:17 4:18 2:9 1:10 2:11 3:12 0:19 1:20 2:21 0:13 1:14 2:15 0:4 1:5 2:6 $(initial 40 | cut -d' ' -f22-)"

  # Scrolled by thirty rows, the last ten rows show: item 31 dragged below the last row
  # goes last.
  scroll 10
  [ "$(rows | wc -l)" = 10 ] || fail "the view did not scroll by thirty rows (scale $s)"
  drag 0 12 0
  check "scrolled, below the last row" \
    "0:1 1:2 2:3 0:7 1:8 2:16 3:17 4:18 2:9 1:10 2:11 3:12 0:19 1:20 2:21 0:13 1:14 2:15 0:4 1:5 2:6 $(initial 40 | cut -d' ' -f22-30) 0:34 1:35 2:36 0:37 1:38 2:39 0:40 0:31 1:32 2:33 "
  quit_program
done
echo "PASS"
