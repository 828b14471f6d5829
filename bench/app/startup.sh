#!/usr/bin/env bash
# Times whole starts of the program under a virtual display: from starting the process
# to the painted main window with its ribbon and three remembered outlines of 1,000
# items each. Prints every run and the median of RUNS (default 5) in milliseconds; fails
# when a start does not show the three outlines by its first paint.
# usage: bench/app/startup.sh [PROGRAM]   (default: build/src/app/orvelle)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
program="$(realpath "${1:-$here/build/src/app/orvelle}")"
runs=${RUNS:-5}
source "$here/tests/app/e2e/support.sh"
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
for name in One Two Three; do make_outline "$work/$name.orv" "$name" 1000; done

start_display 1280x900
bash -c '
  set -euo pipefail
  program="$1"; work="$2"; runs="$3"
  # One start with the files, closed by the program itself: they are then remembered.
  ORVELLE_REPORT_FIRST_PAINT=quit "$program" "$work/One.orv" "$work/Two.orv" "$work/Three.orv" >/dev/null
  times=()
  for ((i = 1; i <= runs; i++)); do
    start=$(date +%s%N)
    report=$(ORVELLE_REPORT_FIRST_PAINT=quit "$program")
    painted=$(awk "/^first-paint-ns/ { print \$2 }" <<<"$report")
    # A start that did not reopen the three outlines is no start to time.
    opened=$(sed -n "s/^open-outline //p" <<<"$report" | sort | tr "\n" " ")
    if [ "$opened" != "$work/One.orv $work/Three.orv $work/Two.orv " ]; then
      echo "run $i: the three remembered outlines did not reopen (open at the first paint: [${opened% }])" >&2
      exit 1
    fi
    ms=$(( (painted - start) / 1000000 ))
    echo "run $i: ${ms} ms"
    times+=("$ms")
  done
  median=$(printf "%s\n" "${times[@]}" | sort -n | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }")
  echo "median of $runs: ${median} ms (start to painted window, three outlines of 1,000 items)"
' _ "$program" "$work" "$runs"
