#!/usr/bin/env bash
# What a screen reader reads: the real program with an outline file, under a virtual display
# and a D-Bus session of the test's own, where AT-SPI's bus and registry start on demand.
# ScreenReader.py reads the outline's items (texts, levels, check marks) through pyatspi,
# presses keys with xdotool and checks the caret's moves and the focused item it is told of.
# Exit 77 (a skip) only when a tool is missing.
# usage: ScreenReader.sh PROGRAM
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/support.sh"
need_tools Xvfb xdotool dbus-run-session
# The system's own Python, where the pyatspi package installs, whatever python3 the PATH
# finds first.
python=/usr/bin/python3
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: pyatspi is not installed (python3-pyatspi; scripts/install-packages.sh installs it)"
  exit 77
fi
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Qt speaks to AT-SPI whether or not the desktop asks for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

item() {  # item ID LEVEL CHECKED TEXT
  printf '<Item><Id>%d</Id><Indent>%d</Indent><Checked>%d</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s</Text><Note/><Drawing/></Item>' "$@"
}
{
  printf '<OrvelleDoc><Version>1.0</Version><Header><Title>Errands</Title><Category>Unfiled</Category>'
  printf '<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel></Header><OutlineItems>'
  item 1 0 0 "Groceries"
  item 2 1 1 "Milk and honey"
  item 3 1 0 "Bread"
  item 4 2 1 "Rye"
  item 5 0 0 "Work"
  printf '</OutlineItems></OrvelleDoc>'
} >"$work/errands.orv"

start_display 1000x700 || exit 1
export program work python here
dbus-run-session -- bash -c '
  set -u
  source "$here/support.sh"
  start_program "$work/errands.orv"
  "$python" "$here/ScreenReader.py" Errands
  rc=$?
  quit_program
  exit $rc
'
