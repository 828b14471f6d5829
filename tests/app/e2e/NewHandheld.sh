#!/usr/bin/env bash
# Who the program's sync serves, with the program in a real window under a virtual display
# and the handheld simulator over loopback:
# 1. A program used without a handheld. A new handheld syncs: the window asks; Return
#    (the default, No) refuses it, and nothing of it is made. It syncs again; Alt+Y lets it
#    in, its outline arrives and the window follows its user.
# 2. A peer presenting the standalone user's ID (its own or the old fixed one) is refused
#    without a question and leaves the library as it was.
# 3. A restart comes back as the user the program was left as, with the standalone user
#    still stored as a user.
# usage: NewHandheld.sh PROGRAM SIMULATOR
set -uo pipefail
program="$1"
simulator="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
sim_pid=""
trap 'stop_display; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset XDG_DOCUMENTS_DIR
mkdir -p "$HOME"
ini="$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"
users="$HOME/Documents/Varnholt/Orvelle"
skip_first_start
start_display 1400x900 || exit 1

start() {
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  sync_port
}
handheld() { # ID NAME: starts the simulator in the background
  "$simulator" --port "$port" --id "$1" --name "$2" --files "$work/handheld" --timeout-ms 40000 \
    >"$work/sim.out" 2>&1 &
  sim_pid=$!
}
handheld_done() { # waits for the simulator; its summary line is in $work/sim.out
  wait "$sim_pid"
  sim_pid=""
}
files() { find "$users" -type f | sort; }

mkdir -p "$work/handheld"
make_outline "$work/handheld/Bo.orv" "Bo's list" 4

# 1. The question.
start
main=$(find_window "Orvelle .* - ") || fail "no main window"
# The settings reach the disk a moment after the window shows.
desk_id=""
for _ in $(seq 1 50); do
  desk_id="$(ini_value "$ini" Workspace CurrentUser 2>/dev/null)"
  [ -n "$desk_id" ] && break
  sleep 0.2
done
[[ "$desk_id" =~ ^Standalone_[0-9a-f]{32}$ ]] || fail "the standalone user has no ID of its own: '$desk_id'"
make_outline "$users/$desk_id/Plans.orv" "Plans" 3
before="$(files)"
handheld DEV-BO "Bo's iPhone"
ask=$(find_window "New handheld") || fail "the window did not ask about the new handheld"
window_keys "$ask" Return
handheld_done
[ "$(cat "$work/sim.out")" = "mode -1, 0 files received, ended by the desktop" ] || fail "No: the handheld got $(cat "$work/sim.out")"
[ -e "$users/DEV-BO" ] && fail "No: a folder was made for the refused handheld"
[ "$(files)" = "$before" ] || fail "No: the library changed"
grep -q "DEV-BO" "$ini" && fail "No: a setting was made for the refused handheld"
handheld DEV-BO "Bo's iPhone"
ask=$(find_window "New handheld") || fail "the window did not ask again"
window_keys "$ask" alt+y
handheld_done
[ "$(cat "$work/sim.out")" = "mode 2, 0 files received, ended by the desktop" ] || fail "Yes: the handheld got $(cat "$work/sim.out")"
[ -f "$users/DEV-BO/Bo.orv" ] || fail "Yes: the handheld's outline did not arrive"
find_window "Orvelle .* - Bo's iPhone" >/dev/null || fail "Yes: the window does not show Bo's user"

# 2. The standalone user's IDs.
before="$(files)"
for id in "$desk_id" Standalone_123456789; do
  handheld "$id" "Desk"
  handheld_done
[ "$(cat "$work/sim.out")" = "mode -1, 0 files received, ended by the desktop" ] || fail "$id: the peer got $(cat "$work/sim.out")"
  xdotool search --onlyvisible --name "New handheld" >/dev/null 2>&1 && fail "$id: the window asked about it"
  [ "$(files)" = "$before" ] || fail "$id: the library changed"
done
quit_window "$main" || fail "the program did not end with 0"
[ "$(ini_value "$ini" Workspace CurrentUser)" = "DEV-BO" ] || fail "Bo's user is not the current one"
[ "$(ini_value "$ini" "Standalone%20-%20$desk_id" UserDisplayName)" != "" ] || fail "the standalone user is no longer stored"

# 3. A restart as the user it was left as.
start
main=$(find_window "Orvelle .* - Bo's iPhone") || fail "the restart is not as Bo's user"
quit_window "$main" || fail "the restart did not end with 0"
echo "PASS"
