#!/usr/bin/env bash
# Files that cannot be opened, given on the command line, under a virtual display:
# - as the first program: a truncated outline and a good one; the window shows the good one
#   and a message box whose caption names the broken file;
# - handed to the running program by a second start (as a file manager does): the same,
#   the second start ending at once with status 0;
# the good outline is the one being edited afterwards (a typed letter saved reaches it);
# - as the first program with nothing that opens: the message, then the start fails
#   (status 1) without a window.
# Leaves a screenshot of the first message (over the window) in the folder $2, if given,
# as unreadable-message.png.
# usage: UnreadableFiles.sh PROGRAM [SCREENSHOT-FOLDER]
# Exit 77 (a skip) only when the virtual display or xdotool is missing.
set -uo pipefail
program="$1"
shots="${2:-}"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; stop_display 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1000x700 || exit 1


# dismiss_message: the message box naming broken.orv shows; Return closes it.
dismiss_message() {
  local box
  box=$(find_window "^Could not open broken\.orv$" 20)
  [ -n "$box" ] || fail "no message naming broken.orv ($1)"
  if [ -n "$shots" ] && [ ! -e "$work/shot.taken" ]; then
    mkdir -p "$shots" && import -window root "$shots/unreadable-message.png" 2>/dev/null && touch "$work/shot.taken"
  fi
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --delay 100 Return
  for _ in $(seq 1 25); do
    [ -z "$(xdotool search --onlyvisible --name '^Could not open' 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  fail "the message did not close ($1)"
}

# type_into_active LETTER: a letter typed at the start of the active outline, then saved.
type_into_active() {
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --delay 120 ctrl+Home "$1" ctrl+s
  sleep 1
}

make_outline "$work/first.orv" "First" 3
make_outline "$work/good.orv" "Good" 3
make_outline "$work/other.orv" "Other" 3
head -c 300 "$work/good.orv" >"$work/broken.orv"

# 1. The first program, given a broken file and a good one.
start_program "$work/broken.orv" "$work/good.orv"
dismiss_message "first program"
type_into_active A
grep -q "broken.orv: cannot open outline" "$work/program.log" || fail "no note on stderr"

# 2. Handed over while the window runs.
timeout 20 "$program" "$work/broken.orv" "$work/other.orv" >"$work/second.log" 2>&1
status=$?
[ $status -eq 0 ] || fail "the second start ended with status $status: $(cat "$work/second.log")"
dismiss_message "handed over"
type_into_active B
quit_program

# 3. Nothing on the command line opens: the message, then status 1.
"$program" "$work/broken.orv" >"$work/alone.log" 2>&1 &
alone=$!
pid=$alone  # the program the message must come from
dismiss_message "nothing else to open"
for _ in $(seq 1 50); do
  kill -0 "$alone" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$alone" 2>/dev/null && { kill "$alone"; fail "the program stayed after the message"; }
wait "$alone"
status=$?
[ $status -eq 1 ] || fail "with nothing to open the program ended with status $status"

[ "$("$program" --dump "$work/good.orv" | sed -n 3p)" = "[ ] AGood item 1 of the outline" ] ||
  fail "the good file given first was not the one edited"
[ "$("$program" --dump "$work/other.orv" | sed -n 3p)" = "[ ] BOther item 1 of the outline" ] ||
  fail "the good file handed over was not the one edited"
cmp -s <(head -c 300 "$work/good.orv") "$work/broken.orv" 2>/dev/null || true
[ "$(stat -c %s "$work/broken.orv")" -eq 300 ] || fail "the broken file was changed"
echo "PASS"
