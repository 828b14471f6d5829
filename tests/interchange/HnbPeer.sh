#!/usr/bin/env bash
# Outlines between Orvelle and hnb, a real outliner that reads and writes OPML:
# - hnb reads the OPML that `orvelle --export` writes and finds the same items, levels
#   and texts (its text export equals Orvelle's), with the same items done;
# - the OPML that hnb writes, with a done item among them, imports as the same tree.
# Skips (77) when hnb is not installed.
#   HnbPeer.sh ORVELLE SOURCE_DIR
set -euo pipefail
program="$1"
source_dir="$2"
if ! command -v hnb >/dev/null; then
  echo "SKIP: hnb is not installed (Debian package hnb)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

# Runs hnb's commands on a file without its screen.
hnb_run() {
  timeout 20 hnb "$@" </dev/null >"$work/hnb.log" 2>&1 || { cat "$work/hnb.log"; echo "FAIL: hnb $*"; exit 1; }
}

status=0
for outline in docs/screenshot.orv tests/app/e2e/start.orv tests/print/data/shopping.orv; do
  name=$(basename "$outline" .orv)
  "$program" --export "$source_dir/$outline" --to opml --output "$work/$name.opml"
  "$program" --export "$source_dir/$outline" --to txt --output "$work/$name.txt"
  hnb_run -o "$work/$name.opml" -e "export_ascii $work/$name.hnb.txt" "export_hnb $work/$name.hnb"
  if ! diff -u "$work/$name.txt" "$work/$name.hnb.txt"; then
    echo "FAIL: hnb read other items from $outline's OPML"
    status=1
  fi
  # As many items done in hnb as are checked in the outline.
  checked=$("$program" --dump "$source_dir/$outline" | grep -c '^ *\[x\] ' || true)
  done_in_hnb=$(grep -o 'done="yes"' "$work/$name.hnb" | wc -l || true)
  if [ "$checked" != "$done_in_hnb" ]; then
    echo "FAIL: $outline has $checked checked items, hnb shows $done_in_hnb done"
    status=1
  fi
  echo "ok: $outline, $(wc -l <"$work/$name.txt") items, $checked checked, read alike by hnb"
done

# hnb's own OPML: a tree made from text in hnb, its first item a done todo item.
printf 'Groceries & more\n\tmilk <2%%>\n\tbread "rye"\nWork\n\treport\n\t\tdraft\n\tmail\n' >"$work/tree.txt"
hnb_run -a "$work/tree.txt" -e "toggle_todo" "toggle_done" "go down" "toggle_todo" "go top" \
  "export_opml $work/hnb.opml" "export_ascii $work/hnb-tree.txt"
grep -q 'done="yes"' "$work/hnb.opml" || { echo "FAIL: hnb wrote no done item"; exit 1; }
imported=$("$program" --import "$work/hnb.opml" --output "$work/from-hnb.orv")
[ "$imported" = "$work/from-hnb.orv" ] || { echo "FAIL: import said '$imported'"; exit 1; }
"$program" --export "$work/from-hnb.orv" --to txt >"$work/from-hnb.txt"
if ! diff -u "$work/hnb-tree.txt" "$work/from-hnb.txt"; then
  echo "FAIL: hnb's OPML imported as another tree"
  status=1
fi
"$program" --dump "$work/from-hnb.orv" >"$work/from-hnb.dump"
expected='Title: outline exported from hnb
Category: Unfiled
[x] Groceries & more
  [ ] milk <2%>
  [ ] bread "rye"
[ ] Work
  [ ] report
    [ ] draft
  [ ] mail'
if [ "$(cat "$work/from-hnb.dump")" != "$expected" ]; then
  echo "FAIL: hnb's OPML imported as:"
  cat "$work/from-hnb.dump"
  status=1
fi
[ $status -eq 0 ] && echo "ok: hnb's OPML imported as the same tree, its done item checked"
exit $status
