#!/usr/bin/env bash
# The program's first starts under a virtual display, driven with xdotool, with the
# handheld simulator syncing over loopback:
# 1. A fresh home shows the setup wizard; Next; a new handheld syncs while page 2 shows,
#    which lets Next on; Finish; the main window names the handheld's user. A later start
#    goes straight to the main window. A later `orvelle FILE` hands the file to the
#    running program and ends with 0.
# 2. Another fresh home: "Use Orvelle without a handheld" (Alt+W) leads to the main window
#    of a standalone user.
# 3. Escape on the wizard ends the program with 1 (at once: a program that goes on fails
#    the test then) and keeps the wizard: the next start shows it again.
# usage: FirstStart.sh PROGRAM SIMULATOR
set -uo pipefail
program="$1"
simulator="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
trap 'stop_display; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1400x900 || exit 1

use_home() { # a fresh home of the given name
  export HOME="$work/$1" XDG_CONFIG_HOME="$work/$1/.config"
  mkdir -p "$HOME"
  ini="$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"
}
start() { # starts the program with the given arguments in the background
  "$program" "$@" >"$work/program.log" 2>&1 &
  pid=$!
}
# 1. The wizard, a first sync, Finish.
use_home first
start
wizard=$(find_window "Orvelle Setup Wizard") || fail "no setup wizard on the first start"
window_keys "$wizard" Return
sync_port
mkdir -p "$work/handheld"
make_outline "$work/handheld/Trip.orv" "Trip" 5
"$simulator" --port "$port" --id DEV-WENDY --name "Wendy's iPhone" --files "$work/handheld" \
  --timeout-ms 10000 >"$work/sim.log" 2>&1 || { cat "$work/sim.log"; fail "the first sync failed"; }
sleep 0.5
window_keys "$wizard" Return   # Next, which the sync let on
window_keys "$wizard" Return   # Finish
main=$(find_window "Orvelle .* - Wendy's iPhone") || fail "no main window for the handheld's user"
[ "$(ini_value "$ini" Workspace FirstSync)" = "0" ] || fail "FirstSync was not cleared"
data="$HOME/Documents/Varnholt/Orvelle/DEV-WENDY"
[ -f "$data/Trip.orv" ] || fail "the handheld's outline is not in its user's folder"
# A later start with a file hands it over and ends with 0.
"$program" "$data/Trip.orv" >"$work/second.log" 2>&1 || fail "a later start did not end with 0"
quit_window "$main" || fail "the program did not end with 0"
[ "$(ini_value "$ini" "IPhone%20-%20DEV-WENDY" 'Open%20Files\File0')" = "$data/Trip.orv" ] ||
  fail "the handed-over file was not opened"
# The next start goes straight to the main window.
start
main=$(find_window "Orvelle .* - Wendy's iPhone") || fail "the second start did not show the main window"
xdotool search --onlyvisible --name "Orvelle Setup Wizard" >/dev/null 2>&1 && fail "the wizard showed again"
quit_window "$main" || fail "the second start did not end with 0"

# 2. Without a handheld.
use_home standalone
start
wizard=$(find_window "Orvelle Setup Wizard") || fail "no setup wizard in the second home"
window_keys "$wizard" Return alt+w
window_keys "$wizard" Return   # Finish
main=$(find_window "Orvelle .* - ") || fail "no main window for the standalone user"
quit_window "$main" || fail "the standalone start did not end with 0"
standalone_id="$(ini_value "$ini" Workspace CurrentUser)"
[[ "$standalone_id" =~ ^Standalone_[0-9a-f]{32}$ ]] ||
  fail "the standalone user is not current under an ID of its own: '$standalone_id'"

# 3. Escape ends the program and keeps the wizard: the next start shows it again.
cancel_wizard() { # Escape on the wizard; the program must end within ten seconds, with 1
  window_keys "$1" Escape
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=""
    fail "the program went on after Escape on the wizard"
  fi
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" = "1" ] || fail "a cancelled wizard ended with $status"
}
use_home cancelled
start
wizard=$(find_window "Orvelle Setup Wizard") || fail "no setup wizard in the third home"
cancel_wizard "$wizard"
[ "$(ini_value "$ini" Workspace FirstSync 2>/dev/null)" != "0" ] || fail "a cancelled wizard cleared FirstSync"
start
wizard=$(find_window "Orvelle Setup Wizard") || fail "the start after a cancelled wizard did not show the wizard"
xdotool search --onlyvisible --name "Orvelle .* - " >/dev/null 2>&1 && fail "a main window showed beside the wizard"
cancel_wizard "$wizard"
echo "PASS"
