#!/usr/bin/env bash
# Export and Import from the File menu of the real window under a virtual display, with
# the keys a person uses (Alt, F for the File menu, E or M) and the file dialogs typed
# into: the exported Markdown equals what `orvelle --export` writes, and an OPML file
# imports into the library as a new outline that opens in the window.
# usage: ExportImport.sh PROGRAM SOURCE_DIR
# Exit 77 (a skip) only when the virtual display or xdotool is missing.
set -uo pipefail
program="$1"
source_dir="$2"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$work/out" "$work/in"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1000x700 || exit 1

# A first start makes the user and the data folder.
start_program
quit_program
data="$(find "$HOME/Documents/Varnholt/Orvelle" -mindepth 1 -maxdepth 1 -type d | head -1)"
[ -n "$data" ] || fail "no data folder was made"
cp "$source_dir/docs/screenshot.orv" "$data/Home.orv"

# file_dialog TITLE PATH: waits for the file dialog, types the path as its file name and
# accepts it.
file_dialog() {
  local dialog
  dialog="$(find_window "^$1\$" 15)" || fail "no $1 dialog"
  sleep 0.5
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --delay 80 ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key --delay 150 Return
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "the $1 dialog stayed open"
}

start_program "$data/Home.orv"
window_keys "$win" alt
window_keys "$win" f
xdotool key e
file_dialog Export "$work/out/home.md"
for _ in $(seq 1 25); do [ -f "$work/out/home.md" ] && break; sleep 0.2; done
[ -f "$work/out/home.md" ] || fail "Export wrote no file"
"$program" --export "$data/Home.orv" --to md --output "$work/out/expected.md" || fail "--export failed"
diff -u "$work/out/expected.md" "$work/out/home.md" || fail "Export wrote other Markdown than --export"
echo "ok: Export wrote $(grep -c '^ *- ' "$work/out/home.md") items as Markdown"

cat >"$work/in/Reading.opml" <<'OPML'
<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Reading list</title></head><body>
  <outline text="Novels" _note="from the library"><outline text="Middlemarch" type="todo" done="yes"/>
    <outline text="Bleak House" type="todo" done="no"/></outline>
  <outline text="Essays &amp; letters"/>
</body></opml>
OPML
window_keys "$win" alt
window_keys "$win" f
xdotool key m
file_dialog Import "$work/in/Reading.opml"
for _ in $(seq 1 25); do [ -f "$data/Reading.orv" ] && break; sleep 0.2; done
[ -f "$data/Reading.orv" ] || fail "Import made no outline in the library"
sleep 1
title="$(xdotool getwindowname "$win")"
case "$title" in *"Reading list"*) ;; *) fail "the imported outline is not the window's active one: '$title'" ;; esac
quit_window "$win" || fail "the program ended with status $?"
dump="$("$program" --dump "$data/Reading.orv")"
expected='Title: Reading list
Category: Unfiled
[ ] Novels
  [x] Middlemarch
  [ ] Bleak House
[ ] Essays & letters'
[ "$dump" = "$expected" ] || fail "the imported outline holds:
$dump"
echo "ok: Import made $data/Reading.orv and opened it"
echo "PASS"
