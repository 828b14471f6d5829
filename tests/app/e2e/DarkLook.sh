#!/usr/bin/env bash
# The real window under a virtual display: Dark, Light and Follow the Desktop chosen from
# the Style menu (the button clicked, the entry by its key) turn the whole window dark or
# light (the share of light pixels in a screenshot: the ribbon, the files list and the
# outline page), and the choice holds at the next start over what the desktop says
# (ORVELLE_COLOR_SCHEME plays the desktop).
# usage: DarkLook.sh PROGRAM (ORVELLE_E2E_SHOTS=DIR keeps the screenshots there)
set -uo pipefail
program="$1"
source "$(dirname "$0")/support.sh"
need_tools Xvfb xdotool import convert
work="$(mktemp -d)"
trap 'stop_display; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
export ORVELLE_REPORT_PLACES="$work/places"
mkdir -p "$HOME"
skip_first_start
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
make_outline "$work/look.orv" "Looks" 12
ini="$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"

# light_share NAME: the share (in per cent) of the window's pixels that are light.
light_share() {
  import -window "$win" "$work/$1.png" || fail "no screenshot"
  [ -n "${ORVELLE_E2E_SHOTS:-}" ] && cp "$work/$1.png" "$ORVELLE_E2E_SHOTS/$1.png"
  convert "$work/$1.png" -colorspace Gray -threshold 60% -format '%[fx:int(mean*100)]' info:
}

# expect_share NAME LEAST MOST: the window's light share is within LEAST..MOST per cent.
expect_share() {
  local share
  share="$(light_share "$1")"
  echo "$1: $share% light"
  [ "$share" -ge "$2" ] && [ "$share" -le "$3" ] || fail "$1: $share% of the window is light, not $2..$3%"
}
expect_dark() { expect_share "$1" 0 5; }
expect_light() { expect_share "$1" 60 100; }

start_display 1200x800 || exit 1
ORVELLE_COLOR_SCHEME=light start_program "$work/look.orv"
expect_light light-desktop
style_choose d
expect_dark dark
[ "$(ini_value "$ini" Workspace ColorScheme)" = 2 ] || fail "Dark was not remembered"
quit_window "$win" || fail "the program ended badly"

# The desktop says light; the user said dark.
ORVELLE_COLOR_SCHEME=light start_program "$work/look.orv"
expect_dark dark-again
style_choose g
expect_light light
quit_window "$win" || fail "the program ended badly"

# The desktop says dark; the user said light, then follows the desktop.
ORVELLE_COLOR_SCHEME=dark start_program "$work/look.orv"
expect_light light-again
style_choose f
expect_dark followed
[ "$(ini_value "$ini" Workspace ColorScheme)" = 0 ] || fail "Follow the Desktop was not remembered"
quit_window "$win" || fail "the program ended badly"
echo "PASS"
