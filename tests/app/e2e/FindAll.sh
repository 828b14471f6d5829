#!/usr/bin/env bash
# Find in All Outlines in the real window under a virtual display, driven with xdotool as
# a person would: Ctrl+Shift+F, the words typed, the hits seen in the pane (where the
# program reports them on the screen, ORVELLE_REPORT_PLACES); Down, Down and Enter open
# the second hit's outline with its word selected, which the typing then replaces; a
# click on a hit of another outline does the same there. The saved files show that the
# right item of the right outline was selected.
# usage: FindAll.sh PROGRAM (ORVELLE_E2E_SHOTS=DIR keeps a screenshot of the pane there)
# Exit 77 (a skip) only when the virtual display, xdotool or ImageMagick is missing.
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool import
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
export ORVELLE_REPORT_PLACES="$work/places"
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1200x800 || exit 1

# outline FILE TITLE "INDENT|TEXT|NOTE"...
outline() {
  local path="$1" title="$2" row indent text note
  shift 2
  {
    printf '<OrvelleDoc><Version>1.0</Version><Header><Title>%s</Title><Category>Unfiled</Category>' "$title"
    printf '<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel></Header><OutlineItems>'
    for row in "$@"; do
      IFS='|' read -r indent text note <<<"$row"
      printf '<Item><Id>0</Id><Indent>%d</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s</Text><Note>%s</Note><Drawing/></Item>' \
        "$indent" "$text" "$note"
    done
    printf '</OutlineItems></OrvelleDoc>'
  } >"$path"
}

# hits: the hits the pane shows, top down, one "file:item" a line.
hits() {
  awk -F'\t' '$1 == "hit" { split($3, p, " "); print p[2], $2 }' "$work/places" 2>/dev/null | sort -n | cut -d' ' -f2
}

# wait_hits EXPECTED: waits up to ten seconds for the pane to show exactly those hits.
wait_hits() {
  local got=""
  for _ in $(seq 1 50); do
    got="$(hits | tr '\n' ' ')"
    [ "$got" = "$1" ] && return 0
    sleep 0.2
  done
  fail "the pane shows the hits \"$got\", not \"$1\""
}

# A first start makes the user and the data folder.
start_program
quit_program
data="$(find "$HOME/Documents/Varnholt/Orvelle" -mindepth 1 -maxdepth 1 -type d | head -1)"
[ -n "$data" ] || fail "no data folder was made"
outline "$data/Garden.orv" "Garden Plan" "0|Vegetables|" "1|Tomatoes and basil|" "2|Cherry tomatoes|" "0|Flowers|water the tomato bed too"
outline "$data/Trip.orv" "Summer Trip" "0|Train tickets|" "0|Tomato sandwiches|"
outline "$data/Weekly.ort" "Weekly" "0|Tomato day|"
printf '<OrvelleDoc><Header><Title>tomato</Title></Header><OutlineItems><Item><Text>tomato' >"$data/broken.orv"

start_program
xdotool key --delay 100 ctrl+shift+f
sleep 0.5
xdotool type --delay 60 "tomato"
# The outlines' hits in the library's order (the template and the damaged file are not
# among them); the note's hit too.
wait_hits "Garden.orv:2 Garden.orv:3 Garden.orv:4 Trip.orv:2 "
if [ -n "${ORVELLE_E2E_SHOTS:-}" ]; then
  mkdir -p "$ORVELLE_E2E_SHOTS"
  import -window root "$ORVELLE_E2E_SHOTS/find-all.png"
fi

# Down to the hits, Down to the second, Enter: "Cherry tomatoes" with "tomato" selected,
# which the typing replaces; Ctrl+S saves the outline.
xdotool key --delay 150 Down Down Return
sleep 0.8
[ -n "${ORVELLE_E2E_SHOTS:-}" ] && import -window root "$ORVELLE_E2E_SHOTS/find-all-open.png"
xdotool type --delay 60 "Plum"
xdotool key --delay 150 ctrl+s
sleep 1
grep -q "<Text>Cherry Plumes</Text>" "$data/Garden.orv" || { cat "$data/Garden.orv"; fail "the second hit's word was not the selection"; }
grep -q "<Text>Tomatoes and basil</Text>" "$data/Garden.orv" || fail "another item changed"

# Ctrl+Shift+F again: the words' box has the keys, its text selected; a click on the hit
# of the other outline opens it with the word selected.
xdotool key --delay 100 ctrl+shift+f
sleep 0.5
xdotool type --delay 60 "sandwich"
wait_hits "Trip.orv:2 "
at="$(place hit "Trip.orv:2")" || fail "the hit is not on the screen"
read -r x y <<<"$at"
click_at "$x" "$y"
sleep 0.8
xdotool type --delay 60 "Pie"
xdotool key --delay 150 ctrl+s
sleep 1
grep -q "<Text>Tomato Piees</Text>" "$data/Trip.orv" || { cat "$data/Trip.orv"; fail "the clicked hit's word was not the selection"; }
grep -q "<Text>Cherry Plumes</Text>" "$data/Garden.orv" || fail "the first outline changed"

quit_program
echo "PASS"
