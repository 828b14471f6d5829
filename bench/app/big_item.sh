#!/usr/bin/env bash
# Times opening an outline whose one item is a long text without a line break, in the real
# window under a virtual display, against what the same file costs without a window:
# - `orvelle --dump` of a 5 MB item, and a start of the empty window (to its first paint);
# - a start with the 5 MB item, from starting the process until the window has painted and
#   the program's CPU time has stopped growing (everything wrapped and shown);
# - the peak resident memory (VmHWM) of a start with a 50 MB item, settled the same way,
#   as a multiple of the file's size, in all and above the empty window's peak.
# - pastes from another program through the X11 clipboard (xclip) into an open outline:
#   1 MB of 50,000 nested HTML lists, 200,000 nested <div>s, and 3 MB of text on one line,
#   each from the key press until the program's CPU time has stopped growing (any message
#   the paste brings is answered once it shows; its time counts).
# Prints each figure in milliseconds or as a multiple; RUNS (default 3) starts each, median.
# usage: bench/app/big_item.sh [PROGRAM]   (default: build/src/app/orvelle)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
program="$(realpath "${1:-$here/build/src/app/orvelle}")"
runs=${RUNS:-3}
source "$here/tests/app/e2e/support.sh"
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start

# big_item PATH MB: an outline of one item holding MB megabytes of prose on one line.
big_item() {
  python3 - "$1" "$2" <<'PY'
import random, sys
path, mb = sys.argv[1], int(sys.argv[2])
words = "the outline item of and meeting Tuesday a to groceries milk call about project deadline".split()
rng = random.Random(5)
parts, size = [], 0
while size < mb * 1000000:
    w = rng.choice(words)
    parts.append(w)
    size += len(w) + 1
text = " ".join(parts)[: mb * 1000000]
with open(path, "w") as f:
    f.write("<OrvelleDoc><Version>1.0</Version><Header><Title>Big</Title><Category>Unfiled</Category>"
            "<Font><Name>Calibri</Name><Size>11</Size></Font></Header><OutlineItems><Item><Id>1</Id>"
            "<Indent>0</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>")
    f.write(text)
    f.write("</Text><Note/><Drawing/></Item></OutlineItems></OrvelleDoc>")
PY
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# settled_start FILE...: starts the window with the files, waits for its first paint and
# then for its CPU time to stay the same for a second; prints "<ms to settle> <VmHWM kB>",
# the settle time counted to the last tick of CPU time spent, then ends the program.
settled_start() {
  local start pid ticks last_ticks last_change stable hwm
  start=$(now_ms)
  ORVELLE_REPORT_FIRST_PAINT=1 "$program" "$@" >"$work/paint.log" 2>/dev/null &
  pid=$!
  for _ in $(seq 1 6000); do
    grep -q first-paint-ns "$work/paint.log" && break
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before it painted" >&2; return 1; }
    sleep 0.01
  done
  last_ticks=$(cpu_ticks "$pid"); last_change=$(now_ms); stable=0
  while [ "$stable" -lt 20 ]; do
    sleep 0.05
    ticks=$(cpu_ticks "$pid")
    if [ "$ticks" != "$last_ticks" ]; then last_ticks=$ticks; last_change=$(now_ms); stable=0; else stable=$((stable + 1)); fi
  done
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( last_change - start )) $hwm"
}

big_item "$work/big5.orv" 5
big_item "$work/big50.orv" 50
start_display 1280x900

dumps=() empties=() opens=()
for ((i = 1; i <= runs; i++)); do
  t=$(now_ms); "$program" --dump "$work/big5.orv" >/dev/null; dumps+=($(( $(now_ms) - t )))
  read -r ms empty_hwm < <(settled_start); empties+=("$ms")
  read -r ms _ < <(settled_start "$work/big5.orv"); opens+=("$ms")
done
dump=$(printf '%s\n' "${dumps[@]}" | median)
empty=$(printf '%s\n' "${empties[@]}" | median)
open=$(printf '%s\n' "${opens[@]}" | median)
echo "--dump of the 5 MB item:                 ${dump} ms (runs: ${dumps[*]})"
echo "empty window, start to settled:          ${empty} ms (runs: ${empties[*]})"
echo "window with the 5 MB item, to settled:   ${open} ms (runs: ${opens[*]})"
awk -v o="$open" -v d="$dump" -v e="$empty" 'BEGIN { printf "open / (dump + empty start):             %.2f (at most 3)\n", o / (d + e) }'

read -r ms hwm < <(settled_start "$work/big50.orv")
size=$(stat -c %s "$work/big50.orv")
echo "window with the 50 MB item, to settled:  ${ms} ms"
awk -v h="$hwm" -v e="$empty_hwm" -v s="$size" 'BEGIN {
  printf "peak resident memory, 50 MB item:        %d MB = %.2f x the file (at most 3.5); above the empty window: %.2f x\n",
         h / 1024, h * 1024 / s, (h - e) * 1024 / s }'

# paste_time FILE TARGET: ms from Ctrl+V to settled, for FILE put on the clipboard as TARGET
paste_time() {
  local pid win start ticks last_ticks last_change stable box clip
  make_outline "$work/paste.orv" "Paste" 3
  "$program" "$work/paste.orv" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "Orvelle" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  sleep 1
  xclip -quiet -i -selection clipboard -t "$2" "$1" >/dev/null 2>&1 &
  clip=$!
  sleep 0.5
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --delay 50 ctrl+End
  sleep 0.3
  start=$(now_ms)
  xdotool key ctrl+v
  last_ticks=$(cpu_ticks "$pid"); last_change=$(now_ms); stable=0
  while [ "$stable" -lt 20 ]; do
    sleep 0.05
    box=$(xdotool search --onlyvisible --name "^Orvelle$" 2>/dev/null | head -1)
    if [ -n "$box" ]; then last_change=$(now_ms); xdotool windowfocus --sync "$box" key Return 2>/dev/null; fi
    ticks=$(cpu_ticks "$pid")
    if [ "$ticks" != "$last_ticks" ]; then last_ticks=$ticks; last_change=$(now_ms); stable=0; else stable=$((stable + 1)); fi
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  kill "$clip" 2>/dev/null; wait "$clip" 2>/dev/null || true
  echo $(( last_change - start ))
}

if command -v xclip >/dev/null; then
  python3 -c '
n = 50000
print("".join("<ul><li>n%d" % i for i in range(n)) + "</li></ul>" * n, end="")' >"$work/lists.html"
  python3 -c 'print("<div>" * 200000 + "bottom" + "</div>" * 200000, end="")' >"$work/divs.html"
  python3 -c '
w = "lorem ipsum dolor sit amet "
print((w * (3000000 // len(w) + 1))[:3000000], end="")' >"$work/line.txt"
  echo "paste of 1 MB of 50,000 nested lists:   $(paste_time "$work/lists.html" text/html) ms"
  echo "paste of 200,000 nested divs (2.2 MB):  $(paste_time "$work/divs.html" text/html) ms"
  echo "paste of 3 MB of text on one line:      $(paste_time "$work/line.txt" UTF8_STRING) ms"
fi
