#!/usr/bin/env bash
# Makes README's pictures of the window anew, from the real program under a virtual
# display: scripts/readme-shots.sh [OUTDIR] (docs/ unless told). Pictures of the window
# alone (no screen border), each taken when what it shows is on screen:
#   screenshot.png        the window with the caret at the end of a row (taken while the
#                         caret is in its on phase)
#   screenshot-dark.png   the same in the Dark look
#   drop.png              an item being dragged onto a row in the middle, the mouse held
#   ribbon-1024.png       a window 1024 pixels wide, panels folded
#   help.png              the help window (F1)
#   find-all.png          Find in All Outlines: the hits of a word, the second one opened
# ORVELLE_BIN names the program (default: build/src/app/orvelle).
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs}")"
program="${ORVELLE_BIN:-$here/build/src/app/orvelle}"
[ -x "$program" ] || { echo "$0: no program at $program (build first, or set ORVELLE_BIN)" >&2; exit 1; }
source "$here/tests/app/e2e/support.sh"
need_tools Xvfb xdotool import convert
mkdir -p "$out"
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
export ORVELLE_REPORT_PLACES="$work/places"
mkdir -p "$HOME"
skip_first_start
start_display 1300x860 || exit 1
# A first start makes the user of this computer; its library then gets a few outlines.
ORVELLE_COLOR_SCHEME=light start_program
quit_window "$win" || true
library="$(find "$HOME/Documents" -mindepth 3 -maxdepth 3 -type d -name 'Standalone_*' | head -1)"
[ -n "$library" ] || fail "the user's library was not made"
cp "$here/docs/screenshot.orv" "$library/Home projects.orv"
for title in "Book list" "Trip to the coast" "Garden plan" "Groceries" "Chores"; do
  make_outline "$library/$title.orv" "$title" 9
done
outline="$library/Home projects.orv"

# window_shot FILE: the window alone.
window_shot() { import -window "$win" "$1" || fail "no picture of the window"; }

# caret_shot FILE: the window once the caret shows (its place dark or light against the
# page, whichever the page is not), tried through two blinks.
caret_shot() {
  local at cx cy i
  for i in $(seq 1 12); do
    window_shot "$1"
    at="$(awk -F'\t' '$1 == "caret" { print $3; exit }' "$work/places" 2>/dev/null)"
    if [ -n "$at" ]; then
      read -r cx cy _ <<<"$at"
      eval "$(xdotool getwindowgeometry --shell "$win")"
      local here_ page
      here_="$(convert "$1" -colorspace Gray -format "%[fx:int(255*p{$((cx - X)),$((cy - Y + 6))}.r)]" info:)"
      page="$(convert "$1" -colorspace Gray -format "%[fx:int(255*p{$((cx - X + 30)),$((cy - Y + 6))}.r)]" info:)"
      [ $(( here_ > page ? here_ - page : page - here_ )) -gt 100 ] && return 0
    fi
    sleep 0.15
  done
  echo "the caret was not caught on; $1 is taken without it" >&2
}

# The window in the light look, with the caret at the end of the third row.
ORVELLE_COLOR_SCHEME=light start_program "$outline"
xdotool windowsize --sync "$win" 1200 780
sleep 0.8
window_keys "$win" ctrl+Home Down Down End
caret_shot "$out/screenshot.png"

# A drop in progress: the fifth shown row dragged by its mark onto the second, held there.
eval "$(xdotool getwindowgeometry --shell "$win")"
shown="$(outline_rows "$((X + 300))" "$((Y + 180))" 300 "$((HEIGHT - 205))" 1)"
read -r fy fx <<<"$(sed -n 5p <<<"$shown")"
read -r ty tx <<<"$(sed -n 2p <<<"$shown")"
[ -n "${fy:-}" ] && [ -n "${ty:-}" ] || fail "the rows of the outline were not found"
xdotool mousemove "$((fx - 15))" "$fy" mousedown 1
sleep 0.3
for i in 1 2 3 4 5 6; do
  xdotool mousemove "$((fx - 15 + (tx - fx + 20) * i / 6))" "$((fy + 10 + (ty - fy - 6) * i / 6))"
  sleep 0.1
done
sleep 0.5
window_shot "$out/drop.png"
xdotool key Escape
xdotool mouseup 1
sleep 0.5

# The ribbon of a window 1024 pixels wide.
xdotool windowsize --sync "$win" 1024 700
sleep 1
window_shot "$out/ribbon-1024.png"
convert "$out/ribbon-1024.png" -crop 1024x200+0+0 +repage "$out/ribbon-1024.png"

# The help window.
window_keys "$win" F1
help="$(find_window "Orvelle User Guide" 10)" || fail "F1 showed no user guide"
sleep 1.5
import -window "$help" "$out/help.png" || fail "no picture of the help window"
xdotool windowclose "$help" 2>/dev/null || xdotool key --window "$help" Escape
sleep 0.5
xdotool key --window "$win" Escape
quit_window "$win" || true

# Find in All Outlines: Ctrl+Shift+F, a word, the second hit opened with Enter.
market="$library/Weekend market.orv"
{
  printf '<OrvelleDoc><Version>1.0</Version><Header><Title>Weekend market</Title><Category>Unfiled</Category>'
  printf '<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel></Header><OutlineItems>'
  for row in "0|Saturday|" "1|Tomatoes for the sauce|" "1|Fresh bread and cheese|" "0|Sunday|" \
              "1|Seedlings for the garden|Ask for tomato and basil plants"; do
    IFS='|' read -r indent text note <<<"$row"
    printf '<Item><Id>0</Id><Indent>%d</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s</Text><Note>%s</Note><Drawing/></Item>' \
      "$indent" "$text" "$note"
  done
  printf '</OutlineItems></OrvelleDoc>'
} >"$market"
ORVELLE_COLOR_SCHEME=light start_program "$outline"
xdotool windowsize --sync "$win" 1200 780
sleep 0.8
window_keys "$win" ctrl+shift+f
xdotool type --delay 60 "tomato"
for _ in $(seq 1 50); do
  [ "$(awk -F'\t' '$1 == "hit"' "$work/places" 2>/dev/null | wc -l)" -ge 3 ] && break
  sleep 0.2
done
xdotool key --delay 150 Down Down Return
sleep 1
window_shot "$out/find-all.png"
quit_window "$win" || true
ls -l "$out"/find-all.png

# The dark look, chosen as a person would: the Style button, then Dark.
ORVELLE_COLOR_SCHEME=light start_program "$outline"
xdotool windowsize --sync "$win" 1200 780
sleep 0.8
style_choose d
window_keys "$win" ctrl+Home Down Down End
caret_shot "$out/screenshot-dark.png"
quit_window "$win" || true
ls -l "$out"/screenshot.png "$out"/screenshot-dark.png "$out"/drop.png "$out"/ribbon-1024.png "$out"/help.png
