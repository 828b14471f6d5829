# Shared by the end-to-end scripts and benchmarks that run the program under a virtual
# display. The program's sync listens on a port the system picks, never the machine's 5000.
export ORVELLE_SYNC_PORT=0
# The program's state (its recovery copies) follows the temporary HOME each script sets,
# never the state folder of whoever runs the tests.
unset XDG_STATE_HOME

# need_tools TOOL...: ends the script as skipped (77) when one of the tools is missing.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/install-packages.sh installs it)"
      exit 77
    fi
  done
}

# make_outline writes an outline file.
# make_outline PATH TITLE ITEMS: ITEMS items in three levels, each with a short text.
make_outline() {
  local path="$1" title="$2" items="$3" i level
  {
    printf '<OrvelleDoc><Version>1.0</Version><Header><Title>%s</Title><Category>Unfiled</Category>' "$title"
    printf '<Font><Name>Calibri</Name><Size>11</Size></Font><CheckState>1</CheckState><HeadingLevel>10</HeadingLevel></Header><OutlineItems>'
    for ((i = 1; i <= items; i++)); do
      level=$(( (i - 1) % 3 ))
      printf '<Item><Id>%d</Id><Indent>%d</Indent><Checked>%d</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>%s item %d of the outline</Text><Note/><Drawing/></Item>' \
        "$i" "$level" $(( i % 5 == 0 )) "$title" "$i"
    done
    printf '</OutlineItems></OrvelleDoc>'
  } >"$path"
}

# ini_value FILE GROUP KEY: the value of KEY in [GROUP] of the settings file, as QSettings
# writes it (blanks in names as %20, subkeys joined to the name with a backslash).
ini_value() {
  INI_GROUP="[$2]" INI_KEY="$3" awk '
    /^\[/ { inside = ($0 == ENVIRON["INI_GROUP"]); next }
    inside && index($0, ENVIRON["INI_KEY"] "=") == 1 { print substr($0, length(ENVIRON["INI_KEY"]) + 2); exit }
  ' "$1"
}

# start_display WxH: starts a virtual X server of this script's own on a display number the
# server itself picks (so scripts run side by side never race for one) and exports
# DISPLAY; stop_display (call it from the script's EXIT trap) ends it. The server keeps
# running between the program's starts (no reset when its last client leaves, which
# would turn away a client that comes during the reset).
start_display() {
  local size="$1" fifo number
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  display_pid=$!
  read -r -t 20 number <"$fifo" || number=""
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "the virtual display did not start"
    return 1
  fi
  export DISPLAY=":$number"
}

stop_display() {
  if [ -n "${display_pid:-}" ]; then
    kill "$display_pid" 2>/dev/null
    wait "$display_pid" 2>/dev/null
  fi
  return 0
}

# skip_first_start: the settings of a program that has been through its first start, so
# it opens its main window at once.
skip_first_start() {
  mkdir -p "$XDG_CONFIG_HOME/Varnholt"
  printf '[Workspace]\nFirstSync=0\n' >>"$XDG_CONFIG_HOME/Varnholt/Orvelle.ini"
}

# The test ends with a message and the program's output (kept in $work/program.log).
fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && cat "$work/program.log"
  exit 1
}

# Starts the program with the arguments given, its output in $work/program.log, and waits
# for its window: sets pid and win.
start_program() {
  "$program" "$@" >"$work/program.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "Orvelle" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.2
  done
  [ -n "$win" ] || fail "no window"
  sleep 1
  xdotool windowfocus --sync "$win" 2>/dev/null
}

# Ctrl+Q, then the program must end, with status 0, within ten seconds.
quit_program() {
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --delay 100 ctrl+q
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the window did not close"
  fi
  wait "$pid" || fail "the program ended with status $?"
}

# find_window NAME [SECONDS]: waits (20 s unless told) for a visible window whose name
# matches NAME and prints its id; returns 1 when none shows in time or when the program
# started as $pid (if set) has ended.
find_window() {
  local name="$1" seconds="${2:-20}" w=""
  for _ in $(seq 1 $(( seconds * 5 ))); do
    w=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null && return 1
    sleep 0.2
  done
  return 1
}

# window_keys WINDOW KEY...: brings the window to the front and presses the keys in it.
window_keys() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
  sleep 0.3
  shift
  xdotool key --delay 150 "$@"
  sleep 0.6
}

# quit_window WINDOW: Ctrl+Q in the main window, then waits for the program ($pid) and
# returns its status; the test fails when the program does not end.
quit_window() {
  window_keys "$1" ctrl+q
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "the window did not close"
  wait "$pid"
  local status=$?
  pid=""
  return $status
}

# sync_port: sets port to where the program's sync listens, read from its output in
# $work/program.log; the test fails when the program does not say within ten seconds.
sync_port() {
  port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/.*the sync listens on port \([0-9]*\).*/\1/p' "$work/program.log" 2>/dev/null | head -1)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  fail "the program does not say where its sync listens"
}

# place KIND NAME: the middle of what the program reports as on screen (in $work/places,
# written with ORVELLE_REPORT_PLACES), as "x y"; waits up to ten seconds for it.
place() {
  local line
  for _ in $(seq 1 50); do
    line="$(awk -F'\t' -v k="$1" -v n="$2" '$1 == k && $2 == n { print $3; exit }' "$work/places" 2>/dev/null)"
    if [ -n "$line" ]; then
      read -r x y w h <<<"$line"
      echo "$((x + w / 2)) $((y + h / 2))"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# click_at X Y [BUTTON]: the pointer to X Y, then a click (button 1 unless told). The move
# is waited for only when the pointer is elsewhere: xdotool waits for a move that never
# comes when the pointer is there already.
click_at() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell 2>/dev/null)"
  if [ "${X:-}" = "$1" ] && [ "${Y:-}" = "$2" ]; then
    xdotool click "${3:-1}"
  else
    xdotool mousemove --sync "$1" "$2" click "${3:-1}"
  fi
}

# outline_rows LEFT TOP WIDTH HEIGHT SCALE: the rows of the outline shown within that part
# of the screen, top down, one line each: "y x", the middle of the row and the left edge of
# its checkbox (whose frame is a square of grey (128,128,128) lines, 12 pixels wide at the
# screen's own pixels, SCALE times as many when scaled). Uses $work/screen.png.
outline_rows() {
  local left="$1" top="$2" width="$3" height="$4" scale="$5"
  import -window root -crop "${width}x${height}+${left}+${top}" +repage "$work/screen.png" || return
  # Only the grey pixels, row by row ("x,y,colour"): a screen's worth of text would take
  # seconds to read at twice the scale.
  convert "$work/screen.png" -fill black +opaque "rgb(128,128,128)" -transparent black sparse-color: |
    tr ' ' '\n' |
    S="$scale" LEFT="$left" TOP="$top" awk -F, '
      NF >= 3 {
        x = $1 + 0; y = $2 + 0
        if (y == py && x == px + 1) len++
        else { if (len >= 11 * ENVIRON["S"]) line[py, start] = 1; start = x; len = 1 }
        px = x; py = y
      }
      END {
        if (len >= 11 * ENVIRON["S"]) line[py, start] = 1
        d = 11 * ENVIRON["S"]
        for (k in line) {
          split(k, p, SUBSEP)
          if (((p[1] + d, p[2]) in line) && !((p[1] - 1, p[2]) in line))
            printf "%d %d\n", p[1] + ENVIRON["TOP"] + d / 2, p[2] + ENVIRON["LEFT"]
        }
      }' | sort -n
}

# style_choose KEY: the Style button clicked at its reported place (needs $work/places),
# then the entry of the Style menu with that key (d Dark, g Light, f Follow the Desktop).
style_choose() {
  local at cx cy
  at="$(place button Style)" || fail "no Style button on screen"
  read -r cx cy <<<"$at"
  click_at "$cx" "$cy"
  sleep 0.6
  xdotool key "$1"
  sleep 1.2
}
