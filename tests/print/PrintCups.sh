#!/usr/bin/env bash
# `orvelle --print` on a real CUPS printer: a scheduler of the test's own (its own folder,
# a Unix socket, no network) with one queue as the default printer, whose backend keeps
# each job's document in a file. The job must arrive as the printed outline.
set -u
PROGRAM=$1
DATA=$2
for tool in cupsd lpadmin lpstat pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (cups, poppler-utils)"; exit 77; }
done
WORK=$(mktemp -d)
CUPSD_PID=
cleanup() {
  [ -n "$CUPSD_PID" ] && kill "$CUPSD_PID" 2>/dev/null && wait "$CUPSD_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/log/error_log" ] && tail -20 "$WORK/log/error_log"; exit 1; }

mkdir -p "$WORK"/{etc,spool,cache,state,tmp,log,out,home/.config} "$WORK/bin/backend"
chmod 755 "$WORK" "$WORK/bin" "$WORK/bin/backend"
chmod 777 "$WORK/out" "$WORK/tmp"
# The scheduler's programs are the system's, but for a backend of our own.
for part in filter cgi-bin daemon notifier monitor driver; do
  [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$WORK/bin/$part"
done
cat >"$WORK/bin/backend/keep" <<'SH'
#!/bin/sh
# keep:/path/file - writes the job's document to the file.
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps each job in a file"'; exit 0; fi
out=${DEVICE_URI#keep:}
if [ $# -ge 6 ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
SH
chmod 755 "$WORK/bin/backend/keep"

cat >"$WORK/etc/cups-files.conf" <<CONF
ServerRoot $WORK/etc
RequestRoot $WORK/spool
ServerBin $WORK/bin
DataDir /usr/share/cups
CacheDir $WORK/cache
StateDir $WORK/state
TempDir $WORK/tmp
AccessLog $WORK/log/access_log
ErrorLog $WORK/log/error_log
PageLog $WORK/log/page_log
CONF
cat >"$WORK/etc/cupsd.conf" <<CONF
Listen $WORK/cups.sock
Browsing No
LogLevel info
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
<Location /admin>
Order allow,deny
Allow all
</Location>
CONF
cupsd -f -c "$WORK/etc/cupsd.conf" -s "$WORK/etc/cups-files.conf" >"$WORK/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
export CUPS_SERVER=$WORK/cups.sock
for _ in $(seq 1 50); do [ -S "$CUPS_SERVER" ] && break; sleep 0.1; done
[ -S "$CUPS_SERVER" ] || { echo "skipped: cupsd did not start: $(cat "$WORK/log/cupsd.out")"; exit 77; }
lpadmin -p OrvelleTest -E -v "keep:$WORK/out/job.pdf" -m raw 2>/dev/null || fail "cannot add the test queue"
lpadmin -d OrvelleTest || fail "cannot make the test queue the default"

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config QT_QPA_PLATFORM=offscreen
out=$("$PROGRAM" --print "$DATA/shopping.orv" 2>"$WORK/err") || fail "printing ended with $?: $(cat "$WORK/err")"
[ "$out" = "1" ] || fail "expected 1 page printed, stdout said '$out'"
for _ in $(seq 1 100); do [ -s "$WORK/out/job.pdf" ] && break; sleep 0.1; done
[ -s "$WORK/out/job.pdf" ] || fail "the job never reached the printer"
pages=$(pdfinfo "$WORK/out/job.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = "1" ] || fail "the printer got $pages pages"
text=$(pdftotext -layout "$WORK/out/job.pdf" -)
for want in "Shopping" "Page 1/1" "Bakery" "Rye bread" "Market"; do
  grep -qF "$want" <<<"$text" || fail "'$want' did not reach the printer: $text"
done
echo "ok"
