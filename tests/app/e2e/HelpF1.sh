#!/usr/bin/env bash
# The real program under a virtual display: F1 shows the user guide in a window of its
# own, with the window's screenshot among its pictures (found by a colour of the
# picture's ribbon that no text has); the program then quits cleanly with the guide open.
# usage: HelpF1.sh PROGRAM (ORVELLE_E2E_SHOTS=DIR keeps the screenshot there)
# Exit 77 (a skip) only when the virtual display, xdotool or ImageMagick is missing.
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool import convert
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1200x800 || exit 1

start_program
window_keys "$win" F1
help="$(find_window "Orvelle User Guide" 10)" || fail "F1 showed no user guide"
sleep 1.5
import -window "$help" "$work/help.png" || fail "no screenshot of the guide"
[ -n "${ORVELLE_E2E_SHOTS:-}" ] && cp "$work/help.png" "$ORVELLE_E2E_SHOTS/help.png"
# The picture is found by the orange of its pressed "Show Checkboxes" button: a colour no
# text of the guide has.
orange="$(convert "$work/help.png" -depth 8 txt:- | awk -F'[ ,:()]+' '
  NR > 1 && $3 >= 230 && $4 >= 150 && $4 <= 215 && $5 <= 160 { n++ } END { print n + 0 }')"
echo "orange pixels of the window's picture: $orange"
[ "$orange" -ge 200 ] || fail "the guide shows no picture"
quit_program
echo "PASS"
