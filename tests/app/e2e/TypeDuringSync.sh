#!/usr/bin/env bash
# Typing while a slow handheld syncs, in the real program under a virtual display: the
# handheld's first sync makes its user; the outline it brought is opened; the handheld
# changes it and syncs again, slowly; meanwhile the user types into it and presses Ctrl+S.
# The save waits for the sync's end (the file does not change while it runs); afterwards
# the window still shows the typing, the file holds it, the handheld's version is in
# "Conflicts", and a message named the outline.
# usage: TypeDuringSync.sh PROGRAM SIMULATOR
set -uo pipefail
program="$1"
simulator="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
sim_pid=""
trap 'stop_display; [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
unset XDG_DOCUMENTS_DIR
mkdir -p "$HOME" "$work/handheld"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1200x800 || exit 1

# notes OUTLINE TITLE ITEM: the outline the handheld holds (one item, a fixed identity).
notes() {
  printf '<OrvelleDoc><Version>1.0</Version><Header><DocUID>E2E0000000000001</DocUID><Modified>0</Modified>'
  printf '<Title>%s</Title><Category>Unfiled</Category></Header><OutlineItems><Item><Id>1</Id><Indent>0</Indent>' "$2"
  printf '<Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s</Text><Note/><Drawing/></Item>' "$3"
  printf '</OutlineItems></OrvelleDoc>'
}
notes x Notes "first item" >"$work/handheld/Notes.orv"

start_program
sync_port
sync_args=(--port "$port" --id DEV-E2E --name "Erin's iPhone" --files "$work/handheld" --timeout-ms 20000)

# The handheld's first sync, once the person lets it in, brings Notes.orv and makes its
# user current.
"$simulator" "${sync_args[@]}" >"$work/sim1.log" 2>&1 &
sim_pid=$!
ask=$(find_window "New handheld") || fail "the window did not ask about the new handheld"
window_keys "$ask" alt+y
wait "$sim_pid" || { cat "$work/sim1.log"; fail "the first sync failed"; }
sim_pid=""
file=""
for _ in $(seq 1 50); do
  file=$(find "$HOME" -name Notes.orv -not -path '*/TempData/*' -not -path '*/Backup*' | head -1)
  [ -n "$file" ] && grep -q "Erin's iPhone" <(xdotool getwindowname "$win") && break
  sleep 0.2
done
[ -n "$file" ] || fail "the first sync left no Notes.orv"
data="$(dirname "$file")"

# Opened in the running window (a later start hands it over).
"$program" "$file" >/dev/null 2>&1 || fail "could not hand $file to the running program"
sleep 1.5
before="$(cat "$file")"

# The handheld changed the outline; it syncs again, slowly.
notes x Notes "changed on the handheld" >"$work/handheld/Notes.orv"
"$simulator" "${sync_args[@]}" --delay-ms 400 >"$work/sim2.log" 2>&1 &
sim_pid=$!
progress=""
for _ in $(seq 1 100); do
  progress=$(xdotool search --onlyvisible --name "Sync is in progress with the user" 2>/dev/null | head -1)
  [ -n "$progress" ] && break
  sleep 0.1
done
[ -n "$progress" ] || fail "no progress window while the handheld syncs"

xdotool windowactivate --sync "$win" 2>/dev/null
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
xdotool key --delay 60 ctrl+Home
xdotool type --delay 40 "typed during sync "
xdotool key --delay 100 ctrl+s
sleep 0.3
kill -0 "$sim_pid" 2>/dev/null || fail "the sync ended before the typing was done; it proves nothing"
[ "$(cat "$file")" = "$before" ] || fail "the save wrote into the data folder while the sync ran"

wait "$sim_pid"
status=$?
sim_pid=""
[ "$status" -eq 0 ] || { cat "$work/sim2.log"; fail "the second sync did not end with EndConnection"; }

# The message about the conflict (a box titled "Orvelle"); OK closes it.
box=""
for _ in $(seq 1 50); do
  box=$(xdotool search --onlyvisible --name '^Orvelle$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "no message about the handheld's version"
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key --delay 100 Return
# The session ends once the window has shown what it brought.
for _ in $(seq 1 50); do
  grep -q "sync with Erin's iPhone (DEV-E2E): Synchronize, ok" "$work/program.log" && break
  sleep 0.2
done
grep -q "sync with Erin's iPhone (DEV-E2E): Synchronize, ok" "$work/program.log" || fail "the second sync was not ok"
sleep 0.5

# The save that waited was made once the sync had ended.
dump="$("$program" --dump "$file")"
grep -qF "typed during sync first item" <<<"$dump" || fail "the typing is not in the file: $dump"
grep -q "<Modified>1</Modified>" "$file" || fail "the saved outline is not marked for the next sync"
[ -f "$data/Conflicts/Notes.orv" ] || fail "the handheld's version is not in Conflicts: $(ls -R "$data")"
conflict="$("$program" --dump "$data/Conflicts/Notes.orv")"
grep -qF "changed on the handheld" <<<"$conflict" || fail "Conflicts/Notes.orv holds: $conflict"
quit_program
echo "PASS"
