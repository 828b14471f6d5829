#!/usr/bin/env bash
# The files pane of the real program under a virtual display: a click on an outline's row
# opens it, the row's menu renames it, and the file on disk follows (new name, new title)
# while the open outline goes on under the new name. The row is found on the screen by
# the blue of the list's selection: Down from the selected Outlines root lands on the
# first file, which the test then clicks with the mouse.
# usage: PaneOpenRename.sh PROGRAM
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
start_display 1000x700 || exit 1

# The band of the list's selection on the screen: "x y" of its middle, or nothing.
selection_middle() {
  import -window root "$work/screen.png" || return
  # The selection's gradient runs from (89,144,211) to (27,87,173) across the whole row:
  # the lines of the left half with many strongly blue pixels (the File button is blue
  # too, but narrow).
  convert "$work/screen.png" -crop 500x700+0+0 +repage -depth 8 txt:- | awk -F'[ ,:()]+' '
    NR > 1 {
      x = $1; y = $2; r = $3; g = $4; b = $5
      if (b > 160 && r < 100 && g > 80 && g < 150 && b - r > 100) { count[y]++; sum[y] += x }
    }
    END {
      for (y in count) if (count[y] > 150) { n++; sx += sum[y] / count[y]; if (n == 1 || y < y0) y0 = y; if (y > y1) y1 = y }
      if (n > 3) printf "%d %d\n", sx / n, (y0 + y1) / 2
    }'
}

# A first start makes the user and the data folder.
start_program
quit_program
data="$(find "$HOME/Documents/Varnholt/Orvelle" -mindepth 1 -maxdepth 1 -type d | head -1)"
[ -n "$data" ] || fail "no data folder was made"
make_outline "$data/Apples.orv" "Apples" 3
make_outline "$data/Bread.orv" "Bread" 3

start_program
# The list selects its Outlines root; Down selects the first file, whose row is then
# clicked as a person would.
middle="$(selection_middle)"
[ -n "$middle" ] || fail "the pane shows no selected row"
read -r x y <<<"$middle"
click_at "$x" "$y"
sleep 0.5
xdotool key --delay 100 Down
sleep 0.5
middle="$(selection_middle)"
[ -n "$middle" ] || fail "no file row is selected"
read -r x y <<<"$middle"
click_at "$x" "$y"
sleep 1
# The row's menu: Rename is its first entry; the dialog takes the new title.
click_at "$x" "$y" 3
sleep 0.7
xdotool key --delay 150 Down Return
sleep 1
xdotool key --delay 80 ctrl+a
xdotool type --delay 60 "Cider"
xdotool key --delay 150 Return
sleep 1
quit_program

ls -1 "$data"
# The list shows the files in the order the library found them: whichever came first
# was opened and renamed.
[ -f "$data/Cider.orv" ] || fail "the renamed file is not on disk"
if [ -f "$data/Apples.orv" ]; then renamed=Bread kept=Apples; else renamed=Apples kept=Bread; fi
[ ! -f "$data/$renamed.orv" ] || fail "the old name is still on disk"
[ -f "$data/$kept.orv" ] || fail "the other outline went"
grep -q "<Title>Cider</Title>" "$data/Cider.orv" || fail "the file's title is not the new one"
grep -q "$renamed item 1 of the outline" "$data/Cider.orv" || fail "the renamed file lost its items"
# The outline opened by the click was open at the end, under its new name: the window
# remembered it, and it alone, as its open outline.
ini="$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"
user="$(ini_value "$ini" Workspace CurrentUser)"
group="$(sed -n "s/^\[\(.*%20-%20$user\)\]\$/\1/p" "$ini" | head -1)"
open="$(ini_value "$ini" "$group" 'Open%20Files\Amount') $(ini_value "$ini" "$group" 'Open%20Files\File0')"
[ "$open" = "1 $data/Cider.orv" ] || { cat "$ini"; fail "the open outline was not the renamed one: $open"; }
echo "PASS"
