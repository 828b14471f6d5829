#!/usr/bin/env bash
# The program itself under a virtual display, started three times on one temporary home:
# 1. `orvelle a.orv b.orv`: F4 hides the Outline Files List pane, Ctrl+Q quits; the
#    settings then hold the pane hidden and the two files under "Open Files" (a first).
# 2. `orvelle`: both reopen, the last remembered first (so they are remembered as b, a);
#    F4 shows the pane again, which is only possible if it came back hidden.
# 3. b.orv is gone: `orvelle` reopens a alone.
# Then one start per look, each leaving a screenshot for people in SHOTS.
# usage: WindowRemembers.sh PROGRAM SHOTS
set -uo pipefail
program="$1"
shots="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support.sh"
need_tools Xvfb xdotool import
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$shots"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
ini="$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"
start_display 1300x800 || exit 1
make_outline "$work/a.orv" "Alpha" 30
make_outline "$work/b.orv" "Beta" 30
fail() { echo "FAIL: $*"; [ -f "$ini" ] && cat "$ini"; exit 1; }

# run KEYS [SHOT] [ARGS...]: starts the program, presses KEYS (xdotool key names, "-" for
# none) in its window, optionally takes a screenshot, quits with Ctrl+Q and waits.
run() {
  local keys="$1" shot="$2"
  shift 2
  bash -c '
    set -u
    keys="$1"; shot="$2"; log="$3"; shift 3
    "$@" >"$log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 100); do
      win=$(xdotool search --onlyvisible --name "Orvelle" 2>/dev/null | head -1)
      [ -n "$win" ] && break
      kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed"; cat "$log"; exit 1; }
      sleep 0.2
    done
    [ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
    sleep 0.8
    xdotool windowfocus --sync "$win"
    sleep 0.3
    if [ "$keys" != "-" ]; then xdotool key --delay 150 $keys; sleep 0.4; fi
    if [ -n "$shot" ]; then import -window root "$shot"; fi
    xdotool key --delay 100 ctrl+q
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then echo "the window did not close"; kill "$pid"; exit 1; fi
    wait "$pid" || { echo "the program failed"; cat "$log"; exit 1; }
  ' _ "$keys" "$shot" "$work/program.log" "$program" "$@"
}

open_files() { # the remembered paths, in their numbers' order
  local n i user
  # The standalone user the program made for itself, under the ID it made once.
  user="Standalone%20-%20$(ini_value "$ini" Workspace CurrentUser)"
  n=$(ini_value "$ini" "$user" 'Open%20Files\Amount')
  for ((i = 0; i < ${n:-0}; i++)); do ini_value "$ini" "$user" "Open%20Files\\File$i"; done
}

run F4 "" "$work/a.orv" "$work/b.orv" || fail "first start"
[ "$(ini_value "$ini" Workspace 'BasePane-1002\IsVisible')" = "0" ] || fail "the pane's hiding was not remembered"
[ "$(open_files | tr '\n' ' ')" = "$work/a.orv $work/b.orv " ] || fail "open files after the first start: $(open_files)"

run F4 "" || fail "second start"
[ "$(open_files | tr '\n' ' ')" = "$work/b.orv $work/a.orv " ] || fail "reopened not last-first: $(open_files)"
[ "$(ini_value "$ini" Workspace 'BasePane-1002\IsVisible')" = "1" ] || fail "the pane did not come back hidden"

rm "$work/b.orv"
run - "" || fail "third start"
[ "$(open_files | tr '\n' ' ')" = "$work/a.orv " ] || fail "a missing file was not skipped: $(open_files)"

# One picture per look, for people to look at.
for look in 210 211 212 213 214 215 216 217 218; do
  sed -i '/^ApplicationLook=/d' "$ini"
  if grep -q '^\[Workspace\]' "$ini"; then
    sed -i "/^\[Workspace\]/a ApplicationLook=$look" "$ini"
  else
    printf '\n[Workspace]\nApplicationLook=%s\n' "$look" >>"$ini"
  fi
  run - "$shots/look-$look.png" || fail "start with look $look"
  [ "$(ini_value "$ini" Workspace ApplicationLook)" = "$look" ] || fail "look $look was not kept"
done
echo "screenshots of the looks: $shots"
echo "PASS"
