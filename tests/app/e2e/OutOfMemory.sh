#!/usr/bin/env bash
# --dump and --print of an outline whose one item needs more memory than the process may
# have (a limit on its address space) end with the ordinary refusal and status 1, never
# with an abort.
# usage: OutOfMemory.sh PROGRAM
# Exit 77 (a skip) when python3 is missing or the program is built with AddressSanitizer
# (which reserves far more address space than any limit that would test this).
set -uo pipefail
program="$1"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
# grep reads all of ldd's output: with -q it could stop early, and pipefail would take
# the broken pipe for "not found".
if ldd "$program" 2>/dev/null | grep libasan >/dev/null; then echo "SKIP: built with AddressSanitizer"; exit 77; fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"

fail() { echo "FAIL: $*"; exit 1; }

# 40 MB of text in one item: about 120 MB as the program holds it, above the limit below.
python3 - "$work/huge.orv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("<OrvelleDoc><Version>1.0</Version><Header><Title>Huge</Title></Header><OutlineItems><Item>"
            "<Id>1</Id><Indent>0</Indent><Text>")
    chunk = "abcdefghij" * 100000
    for _ in range(40):
        f.write(chunk)
    f.write("</Text></Item></OutlineItems></OrvelleDoc>")
PY

# A small outline beside it, which the same limits leave room for.
cp "$(dirname "$0")/start.orv" "$work/small.orv"

# run LIMIT-KB ARGS...: the program under an address-space limit; sets out, status
run() {
  local limit="$1"; shift
  out=$( (ulimit -v "$limit"; exec "$program" "$@") 2>&1 >/dev/null)
  status=$?
}

# mode, limit in kB, the refusal as the mode words it
cases=(
  "--dump 120000 $work/huge.orv: cannot read outline"
  "--print 250000 orvelle: $work/huge.orv: cannot read outline"
)
for c in "${cases[@]}"; do
  read -r mode limit refusal <<<"$c"
  extra=()
  [ "$mode" = --print ] && extra=(--output "$work/out.pdf")
  run "$limit" "$mode" "$work/small.orv" "${extra[@]}"
  [ $status -eq 0 ] || fail "$mode of a small outline under $limit kB ended with status $status: $out"
  run "$limit" "$mode" "$work/huge.orv" "${extra[@]}"
  echo "$mode under $limit kB: status $status: $out"
  [ $status -eq 1 ] || fail "$mode ended with status $status"
  [ "$(tail -1 <<<"$out")" = "$refusal" ] || fail "$mode gave no refusal: $out"
done
echo "PASS"
