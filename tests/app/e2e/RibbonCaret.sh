#!/usr/bin/env bash
# The real window under a virtual display, driven with xdotool as a person would: the
# caret at the end of a row blinks (screenshots half a blink apart differ at its column,
# one of them dark there), and ribbon buttons clicked with the mouse act on the outline
# while typing goes on in it; the saved file shows the result.
# usage: RibbonCaret.sh PROGRAM (ORVELLE_E2E_SHOTS=DIR keeps screenshots there)
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool import convert
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
export ORVELLE_REPORT_PLACES="$work/places"
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
{
  printf '<OrvelleDoc><Version>1.0</Version><Header><Title>Clicks</Title><Category>Unfiled</Category>'
  printf '<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel></Header><OutlineItems>'
  i=0
  for text in alpha beta gamma; do
    i=$((i + 1))
    printf '<Item><Id>%d</Id><Indent>0</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s</Text><Note/><Drawing/></Item>' "$i" "$text"
  done
  printf '</OutlineItems></OrvelleDoc>'
} >"$work/clicks.orv"

click() {
  local at
  at="$(place "$1" "$2")" || fail "no $1 \"$2\" on screen"
  read -r cx cy <<<"$at"
  click_at "$cx" "$cy"
  sleep 0.4
}

start_display 1200x800 || exit 1
start_program "$work/clicks.orv"
xdotool key --delay 80 ctrl+Home Down End
sleep 0.5

# The caret: six screenshots a quarter blink apart; its column must be dark in some and
# the window's white in others.
caret="$(awk -F'\t' '$1 == "caret" { print $3; exit }' "$work/places")"
for _ in $(seq 1 20); do
  [ -n "$caret" ] && break
  sleep 0.2
  caret="$(awk -F'\t' '$1 == "caret" { print $3; exit }' "$work/places")"
done
[ -n "$caret" ] || fail "the program reports no caret"
read -r kx ky kw kh <<<"$caret"
means=()
for n in 1 2 3 4 5 6; do
  import -window root "$work/shot$n.png" || fail "no screenshot"
  means+=("$(convert "$work/shot$n.png" -crop "${kw}x$((kh - 4))+${kx}+$((ky + 2))" -colorspace Gray -format '%[fx:mean]' info:)")
  sleep 0.25
done
echo "caret at $kx,$ky ${kw}x$kh, brightness of its column: ${means[*]}"
awk -v list="${means[*]}" 'BEGIN {
  n = split(list, m, " "); lo = 1; hi = 0
  for (i = 1; i <= n; i++) { if (m[i] < lo) lo = m[i]; if (m[i] > hi) hi = m[i] }
  exit !(lo < 0.4 && hi > 0.8)
}' || fail "the caret does not blink visibly at its place (brightness ${means[*]})"
if [ -n "${ORVELLE_E2E_SHOTS:-}" ]; then
  for n in 1 2 3 4 5 6; do
    awk -v m="${means[$((n - 1))]}" 'BEGIN { exit !(m < 0.4) }' && { cp "$work/shot$n.png" "$ORVELLE_E2E_SHOTS/caret-on.png"; break; }
  done
fi

# Ribbon buttons by mouse; the keys typed between the clicks reach the outline.
click tab Outlining
click button "New Item"
xdotool type --delay 60 "fresh"
click button "Move right"
click button "Duplicate Item"
xdotool type --delay 60 "2"
click tab Home
# A command that opens a dialog: it shows, Escape closes it, the outline has the keys again.
at="$(place button "Insert Date")" || fail "no Insert Date button"
read -r cx cy <<<"$at"
click_at "$cx" "$cy"
dialog=""
for _ in $(seq 1 25); do
  dialog="$(xdotool search --onlyvisible --name '^Date$' 2>/dev/null | head -1)"
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || fail "Insert Date opened no dialog"
[ -n "${ORVELLE_E2E_SHOTS:-}" ] && import -window root "$ORVELLE_E2E_SHOTS/ribbon-dialog.png"
xdotool key --delay 100 Escape
sleep 0.5
xdotool type --delay 60 "!"
xdotool key --delay 100 ctrl+s
sleep 0.5
[ -n "${ORVELLE_E2E_SHOTS:-}" ] && import -window root "$ORVELLE_E2E_SHOTS/before-quit.png"
quit_program

dump="$("$program" --dump "$work/clicks.orv")"
echo "$dump"
# Duplicate leaves the caret on the original, which the keys then reach.
expected=$'[ ] alpha\n[ ] beta\n  [ ] fresh2!\n  [ ] fresh\n[ ] gamma'
if [ "$(grep -F '[ ]' <<<"$dump" | head -5)" != "$expected" ]; then
  echo "expected:"
  echo "$expected"
  fail "the clicks and keys did not shape the outline"
fi
echo "PASS"
