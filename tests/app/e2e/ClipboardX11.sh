#!/usr/bin/env bash
# The clipboard between the real program and another program (xclip) under a virtual
# display: items the program copies read as plain text lines, indented by level, and
# selecting them offers them as the primary selection; an HTML list put on the
# clipboard pastes as items with their levels; plain text pastes into the item's text.
# usage: ClipboardX11.sh PROGRAM
# Exit 77 (a skip) only when the virtual display, xdotool or xclip is missing.
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool xclip
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; stop_display 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1000x700 || exit 1

make_outline "$work/list.orv" "Shop" 2
start_program "$work/list.orv"

# Both items selected and copied: another program reads their texts, a line each.
xdotool key --delay 80 ctrl+Home shift+Down ctrl+c
sleep 0.5
copied="$(xclip -o -selection clipboard | tr -d '\r')"
expected=$'Shop item 1 of the outline\n\tShop item 2 of the outline'
[ "$copied" = "$expected" ] || fail "the clipboard held: $copied"
# The selection is the primary selection too, as other programs read it (LF ends).
primary="$(xclip -o -selection primary)"
[ "$primary" = "$expected" ] || fail "the primary selection held: $primary"

# An HTML list from another program: items after the caret's, nested as in the list.
printf '<ul><li>alpha<ul><li>beta</li></ul></li></ul>' | xclip -i -selection clipboard -t text/html
sleep 0.3
xdotool key --delay 80 ctrl+End ctrl+v
sleep 0.5
# Plain text: into the text of the caret's item.
printf 'gamma ' | xclip -i -selection clipboard -t text/plain
sleep 0.3
xdotool key --delay 80 ctrl+Home ctrl+v
sleep 0.5
xdotool key --delay 100 ctrl+s
sleep 0.5
quit_program

dump="$("$program" --dump "$work/list.orv")"
echo "$dump"
expected=$'[ ] gamma Shop item 1 of the outline\n  [ ] Shop item 2 of the outline\n  [ ] alpha\n    [ ] beta'
[ "$(grep -F '[ ]' <<<"$dump")" = "$expected" ] || fail "expected the items
$expected"
echo "PASS"
