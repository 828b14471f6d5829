#!/usr/bin/env bash
# Nothing typed is lost to a crash. The program itself under a virtual display:
# 1. `orvelle notes.orv`: type at the top, wait until the recovery copy is on disk, kill -9.
# 2. `orvelle notes.orv` again: the offer names the file; Restore (Return) shows the outline
#    with the typing, modified: quitting asks to save it (Escape keeps the window). The file
#    is still as it was until Ctrl+S writes the recovered text; then Ctrl+Q quits without a
#    question, status 0, and no copy is left.
# 3. Type, kill -9 again; `orvelle` without a file: Discard (Alt+D) deletes the copy, the
#    file keeps its old text, and the next start offers nothing.
# Exit 77 (a skip) only when the virtual display or xdotool is missing.
# usage: CrashRecovery.sh PROGRAM START.orv
set -uo pipefail
program="$1"
start="$2"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; stop_display; rm -rf "$work"' EXIT
cp "$start" "$work/notes.orv"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/state" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
recovery="$XDG_STATE_HOME/orvelle/recovery"
original="$(cat "$work/notes.orv")"

copies() { find "$recovery" -name '*.orv' 2>/dev/null | wc -l; }
dump_first() { "$program" --dump "$work/notes.orv" | grep -F '[ ]' | head -1; }

# The main window is "[<outline> - ]Orvelle <version> - <user>"; a message box is "Orvelle" alone.
main_window() { xdotool search --onlyvisible --name '(^| - )Orvelle .* - ' 2>/dev/null | head -1; }
message_box() { xdotool search --onlyvisible --name '^Orvelle$' 2>/dev/null | head -1; }

# start ARGS...: starts the program and waits for its window (sets pid, win).
start() {
  "$program" "$@" >>"$work/program.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(main_window)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.2
  done
  [ -n "$win" ] || fail "no window"
}

# wait_box: waits for a message box (sets box); fails after ten seconds.
wait_box() {
  box=""
  for _ in $(seq 1 50); do
    box=$(message_box)
    [ -n "$box" ] && break
    sleep 0.2
  done
  [ -n "$box" ] || fail "no question was asked"
  sleep 0.5
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  sleep 0.3
}

# type_and_crash TEXT: types TEXT at the top of the outline, waits for its copy, kill -9.
type_and_crash() {
  sleep 1
  xdotool windowfocus --sync "$win"
  sleep 0.3
  xdotool key --delay 60 ctrl+Home
  xdotool type --delay 60 "$1"
  for _ in $(seq 1 50); do
    [ "$(copies)" -eq 1 ] && break
    sleep 0.2
  done
  [ "$(copies)" -eq 1 ] || fail "no recovery copy appeared under $recovery"
  # The last keys reach the copy within the delay.
  sleep 3
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  [ "$(cat "$work/notes.orv")" = "$original" ] || fail "the file changed without a save"
}

start_display 1100x750 || exit 1

# 1. Typing, then a crash.
start "$work/notes.orv"
type_and_crash "Typed "
[ "$(copies)" -eq 1 ] || fail "the crash took the copy away"

# 2. The next start offers it; Restore.
start "$work/notes.orv"
wait_box
xdotool key --delay 100 Return
sleep 1
[ -z "$(message_box)" ] || fail "the question stayed"
[ "$(cat "$work/notes.orv")" = "$original" ] || fail "restoring wrote the file"
# Modified: quitting asks about the changes; Escape keeps the window.
xdotool windowfocus --sync "$win"
xdotool key --delay 100 ctrl+q
wait_box
xdotool key --delay 100 Escape
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended with the changes unsaved"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool key --delay 100 ctrl+s
sleep 1
[ "$(dump_first)" = "[ ] Typed first" ] || fail "the saved file shows '$(dump_first)', not the recovered typing"
xdotool key --delay 100 ctrl+q
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the window did not close after the save"
wait "$pid" || fail "the program ended with status $?"
pid=""
[ "$(copies)" -eq 0 ] || fail "a copy was left after the save and a clean end"

# 3. Another crash; Discard.
cp "$start" "$work/notes.orv"
original="$(cat "$work/notes.orv")"
start "$work/notes.orv"
type_and_crash "Lost "
start
wait_box
xdotool key --delay 100 alt+d
sleep 1
[ -z "$(message_box)" ] || fail "the question stayed after Discard"
[ "$(copies)" -eq 0 ] || fail "Discard left the copy"
xdotool windowfocus --sync "$win"
xdotool key --delay 100 ctrl+q
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the window did not close after Discard (something was restored?)"
wait "$pid" || fail "the program ended with status $?"
pid=""
[ "$(cat "$work/notes.orv")" = "$original" ] || fail "Discard changed the file"
# Nothing left to offer.
start
sleep 2
[ -z "$(message_box)" ] || fail "a discarded copy was offered again"
quit_program
pid=""
echo "PASS"
