#!/usr/bin/env bash
# Whole runs of `orvelle --export` and `orvelle --import` as a user waits for them, on
# outlines of 100,000 and 200,000 items (three levels, short texts, every fifth checked)
# and on OPML nested 100,000 and 200,000 deep: the times of twice the input should be
# about twice the times (linear), never four times. Each figure is the best of three
# runs, in seconds, with the program's start included.
#   bench/app/exchange.sh PROGRAM
set -euo pipefail
program="$1"
source "$(dirname "$0")/../../tests/app/e2e/support.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    rm -f "$work/out.orv"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

printf '%-44s %8s %8s\n' "run" "100000" "200000"
for format in opml md txt; do
  row=()
  for n in 100000 200000; do
    [ -f "$work/o$n.orv" ] || make_outline "$work/o$n.orv" "Bench" "$n"
    row+=("$(best_of_three "$program" --export "$work/o$n.orv" --to "$format" --output "$work/o$n.$format")")
  done
  printf '%-44s %8s %8s\n' "--export --to $format" "${row[@]}"
  row=()
  for n in 100000 200000; do
    row+=("$(best_of_three "$program" --import "$work/o$n.$format" --output "$work/out.orv")")
  done
  printf '%-44s %8s %8s\n' "--import of the $format" "${row[@]}"
done
row=()
for n in 100000 200000; do
  awk -v n="$n" 'BEGIN {
    printf "<opml version=\"2.0\"><body>"
    for (i = 0; i < n; i++) printf "<outline text=\"%d\">", i
    for (i = 0; i < n; i++) printf "</outline>"
    printf "</body></opml>"
  }' >"$work/deep$n.opml"
  row+=("$(best_of_three "$program" --import "$work/deep$n.opml" --output "$work/out.orv")")
done
printf '%-44s %8s %8s\n' "--import of OPML nested that deep" "${row[@]}"
