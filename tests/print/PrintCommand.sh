#!/usr/bin/env bash
# `orvelle --print` from the shell: an outline into a PDF file, a file that does not load,
# an output folder that cannot be written, and no printer without --output.
set -u
PROGRAM=$1
DATA=$2
for tool in pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool (poppler-utils) is not installed"; exit 77; }
done
WORK=$(mktemp -d)
trap 'chmod -R u+w "$WORK"; rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"
fail() { echo "FAIL: $*"; exit 1; }

# A readable outline: the pages are written and counted on stdout.
out=$("$PROGRAM" --print "$DATA/shopping.orv" --output "$WORK/shopping.pdf" 2>"$WORK/err") \
  || fail "printing shopping.orv ended with $?: $(cat "$WORK/err")"
[ -s "$WORK/shopping.pdf" ] || fail "no PDF written"
pages=$(pdfinfo "$WORK/shopping.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = "1" ] || fail "expected 1 page, the PDF has $pages"
[ "$out" = "$pages" ] || fail "stdout said '$out', the PDF has $pages pages"
text=$(pdftotext -layout "$WORK/shopping.pdf" -)
for want in "Shopping" "Page 1/1" "Bakery" "Rye bread" "Market"; do
  grep -qF "$want" <<<"$text" || fail "'$want' is not printed: $text"
done
grep -qE '^\s*1\.\s+Bakery' <<<"$text" || fail "Bakery is not numbered 1.: $text"
grep -qE '^\s*2\.\s+Market' <<<"$text" || fail "Market is not numbered 2.: $text"
# Notes print only when the stored options ask for them; a new user's do not.
grep -qF "only before noon" <<<"$text" && fail "the note printed although notes are off"

# The current user's stored options and pictures: notes on, the picture from the user's
# Images folder.
mkdir -p "$WORK/data/Images" "$XDG_CONFIG_HOME/Varnholt"
cp "$DATA/basket.png" "$WORK/data/Images/"
cat >"$XDG_CONFIG_HOME/Varnholt/Orvelle.ini" <<INI
[Workspace]
CurrentUser=DEV1

[IPhone%20-%20DEV1]
UserDisplayName=Anna
Preferences\Print%20notes=1
Preferences\Print%20hidden%20items=0
Preferences\Path=$WORK/data
INI
"$PROGRAM" --print "$DATA/shopping.orv" --output "$WORK/user.pdf" >/dev/null 2>"$WORK/err" \
  || fail "printing with the user's options ended with $?: $(cat "$WORK/err")"
text=$(pdftotext -layout "$WORK/user.pdf" -)
grep -A1 "Bakery" <<<"$text" | grep -qF "only before noon" || fail "the note is not printed below its item: $text"
if command -v pdftoppm >/dev/null && command -v convert >/dev/null; then
  pdftoppm -png -r 36 -singlefile "$WORK/user.pdf" "$WORK/user"
  red=$(convert "$WORK/user.png" -fx 'r>0.8 && g<0.25 && b<0.25' -format '%[fx:round(mean*w*h)]' info:)
  [ "${red:-0}" -gt 100 ] || fail "the picture is not printed (red pixels: $red)"
fi
rm -f "$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"

# The standalone user current, with a handheld's user stored before it whose options say
# otherwise: the standalone user's own options and pictures are used, under an old
# installation's fixed ID as under an ID of its own.
mkdir -p "$WORK/desk/Images" "$WORK/phone"
cp "$DATA/basket.png" "$WORK/desk/Images/"
for id in Standalone_123456789 Standalone_0123456789abcdef0123456789abcdef; do
  cat >"$XDG_CONFIG_HOME/Varnholt/Orvelle.ini" <<INI
[IPhone%20-%20DEV1]
UserDisplayName=Anna
Preferences\Print%20notes=0
Preferences\Path=$WORK/phone

[Standalone%20-%20$id]
UserDisplayName=Desk
Preferences\Print%20notes=1
Preferences\Path=$WORK/desk

[Workspace]
CurrentUser=$id
INI
  "$PROGRAM" --print "$DATA/shopping.orv" --output "$WORK/desk.pdf" >/dev/null 2>"$WORK/err" \
    || fail "printing as the standalone user ($id) ended with $?: $(cat "$WORK/err")"
  text=$(pdftotext -layout "$WORK/desk.pdf" -)
  grep -A1 "Bakery" <<<"$text" | grep -qF "only before noon" ||
    fail "the standalone user's ($id) print options are not used: $text"
  if command -v pdftoppm >/dev/null && command -v convert >/dev/null; then
    pdftoppm -png -r 36 -singlefile "$WORK/desk.pdf" "$WORK/desk"
    red=$(convert "$WORK/desk.png" -fx 'r>0.8 && g<0.25 && b<0.25' -format '%[fx:round(mean*w*h)]' info:)
    [ "${red:-0}" -gt 100 ] || fail "the standalone user's ($id) picture is not printed (red pixels: $red)"
  fi
done
rm -f "$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"

# A file that does not load: status 1, a message, nothing written.
printf 'not an outline' >"$WORK/broken.orv"
for bad in "$WORK/missing.orv" "$WORK/broken.orv"; do
  "$PROGRAM" --print "$bad" --output "$WORK/bad.pdf" 2>"$WORK/err" >/dev/null
  status=$?
  [ $status -eq 1 ] || fail "$bad ended with $status"
  grep -qF "cannot read outline" "$WORK/err" || fail "no message for $bad: $(cat "$WORK/err")"
  [ -e "$WORK/bad.pdf" ] && fail "a PDF was written for $bad"
done

# An output folder that cannot be written (a missing one; a read-only one when not root).
targets=("$WORK/no/such/folder/out.pdf")
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$WORK/readonly" && chmod 555 "$WORK/readonly"
  targets+=("$WORK/readonly/out.pdf")
fi
for target in "${targets[@]}"; do
  "$PROGRAM" --print "$DATA/shopping.orv" --output "$target" 2>"$WORK/err" >/dev/null
  status=$?
  [ $status -eq 1 ] || fail "$target ended with $status"
  grep -qF "could not be written" "$WORK/err" || fail "no message for $target: $(cat "$WORK/err")"
done

# Without --output the default printer is used; with none, the program says so.
if ! lpstat -e 2>/dev/null | grep -q .; then
  "$PROGRAM" --print "$DATA/shopping.orv" 2>"$WORK/err" >/dev/null
  status=$?
  [ $status -eq 1 ] || fail "printing without a printer ended with $status"
  grep -qF "There is no default printer installed!" "$WORK/err" || fail "no message without a printer: $(cat "$WORK/err")"
fi

# A wrong command line.
"$PROGRAM" --print 2>/dev/null; [ $? -eq 2 ] || fail "--print without a file is not a usage error"
echo "ok"
