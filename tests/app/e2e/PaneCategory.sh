#!/usr/bin/env bash
# The files pane of the real program under a virtual display: a right click on an
# outline's Category cell pops up the categories, and the one chosen with the keys is
# written into that outline's file, while the other outline keeps its own. The cell is
# found where the program reports it (ORVELLE_REPORT_PLACES).
# usage: PaneCategory.sh PROGRAM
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

category_of() { sed -n 's|.*<Category>\([^<]*\)</Category>.*|\1|p' "$1"; }

# A first start makes the user and the data folder; then the user's categories and two
# outlines are put in it.
start_program
quit_program
data="$(find "$HOME/Documents/Varnholt/Orvelle" -mindepth 1 -maxdepth 1 -type d | head -1)"
[ -n "$data" ] || fail "no data folder was made"
cat >"$data/Categories.xml" <<'XML'
<OrvelleCategories><Version>1</Version><Categories><Item><UID>000000000000FFFF</UID><Name>Unfiled</Name></Item><Item><UID>0102030405060708</UID><Name>Work</Name></Item><Item><UID>0102030405060709</UID><Name>Home</Name></Item></Categories></OrvelleCategories>
XML
make_outline "$data/Apples.orv" "Apples" 3
make_outline "$data/Bread.orv" "Bread" 3

export ORVELLE_REPORT_PLACES="$work/places"
start_program
at="$(place cell "Apples.orv/Category")" || { cat "$work/places" 2>/dev/null; fail "no Category cell of Apples.orv on screen"; }
read -r x y <<<"$at"
click_at "$x" "$y" 3
sleep 0.8
# The popup lists Unfiled, Work, Home: the second entry is Work.
xdotool key --delay 150 Down Down Return
sleep 1
quit_program

[ "$(category_of "$data/Apples.orv")" = "Work" ] || fail "Apples.orv is filed under \"$(category_of "$data/Apples.orv")\", not Work"
[ "$(category_of "$data/Bread.orv")" = "Unfiled" ] || fail "Bread.orv changed too: $(category_of "$data/Bread.orv")"
grep -q "Apples item 3 of the outline" "$data/Apples.orv" || fail "Apples.orv lost its items"
echo "PASS"
