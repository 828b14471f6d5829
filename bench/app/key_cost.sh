#!/usr/bin/env bash
# CPU time per key in the real window, as a user pays it: the program's own CPU time and
# the X server's, from the first key until both stop growing, for keys sent by xdotool to
# an open outline under a virtual X display (the xcb platform, as on a desktop). Each key
# goes all the way: the key event, the edit or the move, the commands' states refreshed,
# the paint and its flush to the X server. The keys come 25 ms apart, faster than anyone
# types but slow enough that each key is painted on its own rather than several at once.
# usage: bench/app/key_cost.sh [PROGRAM]   (default: build/src/app/orvelle)
#        SIZES="1000 100000" KEYS=200 override the outline sizes and the keys per kind.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
program="$(realpath "${1:-$here/build/src/app/orvelle}")"
sizes=${SIZES:-"1000 100000"}
keys=${KEYS:-200}
source "$here/tests/app/e2e/support.sh"
need_tools Xvfb xdotool
work="$(mktemp -d)"
trap 'kill "${pid:-0}" 2>/dev/null || true; stop_display; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb
start_display 1280x800

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
# settle PID...: waits until the CPU time of every PID has stayed the same for 0.6 s.
settle() {
  local last now same=0
  last=$(for p in "$@"; do ticks "$p"; done | paste -sd+ | bc)
  while [ "$same" -lt 6 ]; do
    sleep 0.1
    now=$(for p in "$@"; do ticks "$p"; done | paste -sd+ | bc)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
  done
}

for n in $sizes; do
  # A home of its own for each start: the edits of the start before would otherwise be
  # offered back at this one, and the keys would go to that question.
  export HOME="$work/home$n" XDG_CONFIG_HOME="$work/home$n/.config"
  mkdir -p "$HOME"
  skip_first_start
  make_outline "$work/o$n.orv" "Keys" "$n"
  start_program "$work/o$n.orv"
  settle "$pid" "$display_pid"
  for kind in type Down Page_Down; do
    case $kind in
      type) seq_keys=$(printf 'a %.0s' $(seq 1 "$keys")) ;;
      *) seq_keys=$(printf "$kind %.0s" $(seq 1 "$keys")) ;;
    esac
    [ "$kind" = Down ] && xdotool key ctrl+Home
    settle "$pid" "$display_pid"
    p0=$(ticks "$pid"); x0=$(ticks "$display_pid")
    # shellcheck disable=SC2086
    xdotool key --delay 25 $seq_keys
    settle "$pid" "$display_pid"
    p1=$(ticks "$pid"); x1=$(ticks "$display_pid")
    printf '%8d items  %-9s  program %.2f ms/key   X server %.2f ms/key\n' "$n" "$kind" \
      "$(echo "($p1 - $p0) * 1000 / $hz / $keys" | bc -l)" "$(echo "($x1 - $x0) * 1000 / $hz / $keys" | bc -l)"
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
