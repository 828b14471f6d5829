#!/usr/bin/env bash
# The program itself under a virtual display: start `orvelle FILE`, type into its real
# window with xdotool, save with Ctrl+S, quit with Ctrl+Q, and read the file back with
# `orvelle --dump`. Exit 77 (a skip) only when the virtual display or xdotool is missing.
# usage: TypeSaveQuit.sh PROGRAM START.orv
set -uo pipefail
program="$1"
start="$2"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
cp "$start" "$work/notes.orv"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
# Leak reports of the windowing libraries are no concern of this test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_display 1000x700 || exit 1
bash -c '
  set -u
  "$1" "$2" >"$3/program.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "Orvelle" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed"; exit 1; }
    sleep 0.2
  done
  [ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$win"
  sleep 0.3
  xdotool key --delay 60 ctrl+Home
  xdotool type --delay 60 "Typed "
  xdotool key --delay 60 End Return
  xdotool type --delay 60 "new item"
  xdotool key --delay 100 ctrl+s
  sleep 0.5
  xdotool key --delay 100 ctrl+q
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the window did not close"
    kill "$pid"
    exit 1
  fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; cat "$3/program.log"; exit 1; }
' _ "$program" "$work/notes.orv" "$work"
rc=$?
if [ $rc -ne 0 ]; then
  echo "FAIL: the program run under the virtual display failed"
  exit 1
fi
dump="$("$program" --dump "$work/notes.orv")"
echo "$dump"
expected=$'[ ] Typed first\n  [ ] new item\n  [ ] second'
if ! grep -qF -- "[ ] Typed first" <<<"$dump" || ! grep -qF -- "[ ] new item" <<<"$dump"; then
  echo "FAIL: the saved outline does not show the typing"
  exit 1
fi
# Enter at the end of an open item starts its first child.
if [ "$(grep -F '[ ]' <<<"$dump" | head -3)" != "$expected" ]; then
  echo "FAIL: expected the items"
  echo "$expected"
  exit 1
fi
echo "PASS"
