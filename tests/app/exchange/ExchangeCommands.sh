#!/usr/bin/env bash
# `orvelle --export` and `orvelle --import` as a script calls them: each case's exit
# status, its exact message on standard error, and that a refused import or export leaves
# no file behind; a wrong command line gets the usage (status 2).
#   ExchangeCommands.sh ORVELLE SOURCE_DIR
set -uo pipefail
program="$(realpath "$1")"
source_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/in" "$work/out"
cd "$work/in"
printf '<html><body><outline text="x"/></body></html>' >page.opml
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >image.opml
cp image.opml image.md
: >empty.txt
printf -- '- [ ] one\n  - [x] two\n' >list.md
cp "$source_dir/tests/app/dump/Trip.orv" trip.orv
: >"$work/out/taken.orv"
printf 'not an outline' >broken.orv

status=0
# check STATUS STDERR ARGS...: runs the program in the input folder and compares.
check() {
  local want_status="$1" want_err="$2"
  shift 2
  "$program" "$@" >"$work/stdout" 2>"$work/stderr"
  local got=$?
  local err
  err=$(cat "$work/stderr")
  if [ "$got" != "$want_status" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL: orvelle $*"
    echo "  status $got (expected $want_status)"
    echo "  stderr: $err"
    echo "  expected: $want_err"
    status=1
  fi
}
usage_export="usage: orvelle --export FILE --to opml|md|txt [--output OUT]"
usage_import="usage: orvelle --import FILE.opml|FILE.md|FILE.txt [--output OUT.orv]"

check 2 "$usage_export" --export
check 2 "$usage_export" --export trip.orv
check 2 "$usage_export" --export trip.orv --to pdf
check 2 "$usage_export" --export trip.orv --to md --bogus
check 2 "$usage_import" --import
check 2 "$usage_import" --import list.md other.md
check 1 "orvelle: broken.orv: cannot read outline" --export broken.orv --to opml --output "$work/out/broken.opml"
check 1 "orvelle: $work/out/missing/x.md: cannot write file" --export trip.orv --to md --output "$work/out/missing/x.md"
check 1 "orvelle: page.opml: not an OPML file" --import page.opml --output "$work/out/page.orv"
check 1 "orvelle: image.opml: not an OPML file (not well-formed XML)" --import image.opml --output "$work/out/image.orv"
check 1 "orvelle: image.md: not a text file" --import image.md --output "$work/out/image.orv"
check 1 "orvelle: empty.txt: holds no items to import" --import empty.txt --output "$work/out/empty.orv"
check 1 "orvelle: $work/out/taken.orv: exists already; nothing imported" --import list.md --output "$work/out/taken.orv"
# Without --output the import goes into the library, which a first start makes.
check 1 "orvelle: there is no library yet: start orvelle once, or give --output OUT.orv" --import list.md
left=$(cd "$work/out" && ls)
if [ "$left" != "taken.orv" ] || [ -s "$work/out/taken.orv" ]; then
  echo "FAIL: refused commands left files behind: $left"
  status=1
fi

# The format from --output's extension, and standard output without --output.
check 0 "" --export trip.orv --output "$work/out/trip.md"
check 0 "" --export trip.orv --to md
cmp -s "$work/stdout" "$work/out/trip.md" || { echo "FAIL: standard output differs from --output"; status=1; }
check 0 "" --import "$work/out/trip.md" --output "$work/out/trip.orv"
[ "$(cat "$work/stdout")" = "$work/out/trip.orv" ] || { echo "FAIL: the import did not name its file"; status=1; }
"$program" --dump "$work/out/trip.orv" | tail -n +3 >"$work/back.txt"
"$program" --dump trip.orv | tail -n +3 >"$work/want.txt"
diff -u "$work/want.txt" "$work/back.txt" || { echo "FAIL: the Markdown imported as other items"; status=1; }
[ $status -eq 0 ] && echo "PASS"
exit $status
