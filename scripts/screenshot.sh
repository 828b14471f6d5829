#!/usr/bin/env bash
# Starts the program on an outline under a virtual display, waits for its window and
# writes a screenshot of the screen: scripts/screenshot.sh FILE.orv OUT.png
# ORVELLE_BIN names the program (default: the first of build*/src/app/orvelle);
# ORVELLE_KEYS, when set, are xdotool key names pressed in the window before the
# picture (for example "Down Down shift+End" to show a selection); ORVELLE_FIRST_START=1
# pictures the setup wizard of a first start instead.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FILE.orv OUT.png" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")/.." && pwd)"
file="$(realpath "$1")"
out="$(realpath -m "$2")"
bin="${ORVELLE_BIN:-}"
if [ -z "$bin" ]; then
  for b in "$here"/build/src/app/orvelle "$here"/build*/src/app/orvelle; do
    if [ -x "$b" ]; then bin="$b"; break; fi
  done
fi
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "$0: no built orvelle found (set ORVELLE_BIN)" >&2
  exit 1
fi
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-packages.sh)" >&2; exit 1; }
done
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# A program past its first start, unless the setup wizard is what the picture is of
# (ORVELLE_FIRST_START=1; the file is then not opened).
if [ "${ORVELLE_FIRST_START:-0}" != "1" ]; then
  mkdir -p "$home/.config/Varnholt"
  printf '[Workspace]\nFirstSync=0\n' >"$home/.config/Varnholt/Orvelle.ini"
fi
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/.local/state" QT_QPA_PLATFORM=xcb ORVELLE_SYNC_PORT=0 \
xvfb-run -a -s "-screen 0 ${ORVELLE_SCREEN:-1000x700}x24" bash -c '
  if [ "${ORVELLE_FIRST_START:-0}" = "1" ]; then "$1" & else "$1" "$2" & fi
  pid=$!
  win=$(xdotool search --sync --onlyvisible --name "Orvelle" | head -1)
  sleep 1
  if [ -n "$4" ]; then
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" || true
    xdotool key --window "$win" --delay 80 $4
  fi
  sleep 0.8
  import -window root "$3"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' _ "$bin" "$file" "$out" "${ORVELLE_KEYS:-}"
echo "$out"
