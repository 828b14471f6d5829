#!/usr/bin/env bash
# Huge and deep input in the real window under a virtual display:
# - an outline whose one item is 5 MB of text on one line opens, shows and answers keys:
#   a letter typed at its start and a save reach the file;
# - 1 MB of 50,000 nested HTML lists from another program (xclip) pastes, flattened to the
#   outline's deepest level, with a message; the items read back from the saved file.
# usage: BigInput.sh PROGRAM
# Exit 77 (a skip) only when the virtual display, xdotool, xclip or python3 is missing.
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool xclip python3
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; stop_display 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_display 1000x700 || exit 1


python3 - "$work/big.orv" <<'PY'
import sys
word = "lorem ipsum dolor sit amet "
text = (word * (5000000 // len(word) + 1))[:5000000]
with open(sys.argv[1], "w") as f:
    f.write("<OrvelleDoc><Version>1.0</Version><Header><Title>Big</Title><Category>Unfiled</Category>"
            "</Header><OutlineItems><Item><Id>1</Id><Indent>0</Indent><Checked>0</Checked><Expanded>1</Expanded>"
            "<Deleted>0</Deleted><Text>" + text + "</Text><Note/><Drawing/></Item></OutlineItems></OrvelleDoc>")
PY

start_program "$work/big.orv"
xdotool key --delay 150 ctrl+Home Z ctrl+s
# The save is on disk once the file starts with the letter typed.
saved=""
for _ in $(seq 1 150); do
  saved="$("$program" --dump "$work/big.orv" 2>/dev/null | sed -n 3p | head -c 20)"
  [ "$saved" = "[ ] Zlorem ipsum dol" ] && break
  sleep 0.2
done
[ "$saved" = "[ ] Zlorem ipsum dol" ] || fail "the typed letter and the save did not reach the file: $saved"
length=$("$program" --dump "$work/big.orv" | sed -n 3p | wc -c)
[ "$length" -eq $((4 + 1 + 5000000 + 1)) ] || fail "the item holds $length bytes as dumped"
kill -0 "$pid" || fail "the program ended"

# Nested lists from another program: 50,000 levels deep, about 1 MB.
python3 -c '
n = 50000
print("".join("<ul><li>n%d" % i for i in range(n)) + "</li></ul>" * n, end="")' >"$work/deep.html"
[ "$(stat -c %s "$work/deep.html")" -gt 1000000 ] || fail "the HTML is too small"
xclip -i -selection clipboard -t text/html "$work/deep.html"
sleep 0.5
xdotool key --delay 100 ctrl+End ctrl+v
message=$(find_window "^Orvelle$" 60)
[ -n "$message" ] || fail "no message after the paste"
import -window root "$work/paste-message.png" 2>/dev/null || true
xdotool windowfocus --sync "$message" 2>/dev/null
xdotool key --delay 100 Return
sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --delay 150 ctrl+s
sleep 1
quit_program

dump="$("$program" --dump "$work/big.orv")" || fail "the saved outline does not read"
items=$(grep -c '^ *\[ \] n[0-9]' <<<"$dump")
[ "$items" -eq 50000 ] || fail "$items of the 50,000 list items were pasted"
first=$(grep -m1 -n '\[ \] n0$' <<<"$dump")
[ -n "$first" ] || fail "the first list item is missing"
last=$(grep '\[ \] n49999$' <<<"$dump")
[ "$last" = "                  [ ] n49999" ] || fail "the deepest item is not at the deepest level: '$last'"
deepest=$(awk '{ match($0, /^ */); if (RLENGTH > m) m = RLENGTH } END { print m / 2 }' <<<"$dump")
[ "$deepest" = 9 ] || fail "items nest $deepest levels deep"
echo "PASS"
