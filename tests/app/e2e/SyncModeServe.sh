#!/usr/bin/env bash
# `orvelle --sync-mode` beside a running `orvelle --serve`, as two programs under one
# home: the serving program takes the mode chosen by the other at its next sync, without
# a restart, and returns to the default mode after it. Handhelds come from the simulator.
# usage: SyncModeServe.sh PROGRAM SIMULATOR
set -uo pipefail
program="$1"
sim="$2"
work="$(mktemp -d)"
serve_pid=""
cleanup() {
  if [ -n "$serve_pid" ]; then
    kill -KILL "$serve_pid" 2>/dev/null
    wait "$serve_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset XDG_DOCUMENTS_DIR
mkdir -p "$HOME" "$work/handheld"
ini="$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"
fail() {
  echo "FAIL: $*"
  for f in serve.out serve.err; do
    [ -f "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }
  done
  exit 1
}

# A command line the program does not understand changes nothing and shows the usage.
for args in "" "sideways" "Synchronize" "synchronize desktop-overwrites" "--default" \
            "synchronize --default --default" "synchronize --port 5000"; do
  # shellcheck disable=SC2086  # the words of each case are its arguments
  "$program" --sync-mode $args >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "--sync-mode $args: status $status, expected 2"
  grep -qF "usage: orvelle --sync-mode synchronize|desktop-overwrites|handheld-overwrites [--default]" "$work/err" ||
    fail "--sync-mode $args: no usage on standard error"
  [ ! -s "$work/out" ] || fail "--sync-mode $args: printed $(cat "$work/out")"
  [ ! -e "$ini" ] || fail "--sync-mode $args: the settings file was written"
done

# Runs `orvelle --sync-mode ARGS...` and checks the line it prints.
choose() {
  local expected="$1"
  shift
  local line
  line="$("$program" --sync-mode "$@")" || fail "--sync-mode $*: status $?"
  [ "$line" = "$expected" ] || fail "--sync-mode $*: printed '$line', expected '$expected'"
}

# One sync of the simulated handheld; then waits for the serving program's line of it.
sessions=0
sync_once() {
  "$sim" --port "$port" --name "Anna" --id PHONE-1 --files "$work/handheld" --timeout-ms 5000 \
    >"$work/sim.out" 2>&1 || fail "the handheld's sync did not end with EndConnection: $(cat "$work/sim.out")"
  sessions=$((sessions + 1))
  for _ in $(seq 1 500); do
    [ "$(grep -c . "$work/serve.out")" -ge "$sessions" ] && return 0
    sleep 0.02
  done
  fail "no line for session $sessions"
}
last_mode() { tail -n 1 "$work/serve.out" | cut -f 3-; }

printf '<OrvelleDoc/>' >"$work/handheld/a.orv"
"$program" --serve --port 0 --accept-new-handhelds >"$work/serve.out" 2>"$work/serve.err" &
serve_pid=$!
port=""
for _ in $(seq 1 500); do
  port="$(sed -n 's/.*serving syncs on port \([0-9]*\).*/\1/p' "$work/serve.err")"
  [ -n "$port" ] && break
  kill -0 "$serve_pid" 2>/dev/null || fail "orvelle --serve ended at once"
  sleep 0.02
done
[ -n "$port" ] || fail "orvelle --serve did not come up"

# A new handheld's first sync brings its outlines, whatever the mode says.
sync_once
[ "$(last_mode)" = $'Handheld overwrites Desktop\tok' ] || fail "first sync: $(last_mode)"

# Chosen by another program while this one serves: the next sync, then back to the default.
choose "next sync: Desktop overwrites Handheld; later syncs: Synchronize" desktop-overwrites
sync_once
[ "$(last_mode)" = $'Desktop overwrites Handheld\tok' ] || fail "after --sync-mode: $(last_mode)"
grep -q "^mode 1, 1 files received" "$work/sim.out" || fail "the handheld got: $(cat "$work/sim.out")"
sync_once
[ "$(last_mode)" = $'Synchronize\tok' ] || fail "the sync after it: $(last_mode)"

# With --default every later sync runs the mode.
choose "next sync: Desktop overwrites Handheld; later syncs: Desktop overwrites Handheld" --default desktop-overwrites
for _ in 1 2; do
  sync_once
  [ "$(last_mode)" = $'Desktop overwrites Handheld\tok' ] || fail "with --default: $(last_mode)"
done
choose "next sync: Synchronize; later syncs: Desktop overwrites Handheld" synchronize
sync_once
[ "$(last_mode)" = $'Synchronize\tok' ] || fail "Synchronize once: $(last_mode)"

kill -TERM "$serve_pid"
wait "$serve_pid"
status=$?
serve_pid=""
[ "$status" -eq 0 ] || fail "orvelle --serve ended with status $status"
grep -q "^SyncDirection=1$" "$ini" || fail "the one-time mode was not spent: $(cat "$ini")"
echo "PASS"
