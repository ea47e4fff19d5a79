# Shared by the desktop tests: sourced after `set -euo pipefail`.
#   desktop_require TOOL...  ends the test when a tool is missing (require_tool, missing-tool.sh)
#   desktop_begin            a private folder $work (config/ and a private run/ below it), removed at exit
#                            with every process whose id is in $pids (the folder kept when KEEP_WORK is set)
#   desktop_start_x          an X server of its own ($display, also exported as DISPLAY) with a window manager
#   desktop_wait COMMAND...  runs the command until it succeeds; fails (status 1) after $desktop_limit
#                            seconds (DESKTOP_LIMIT, 300 unless set)
#   desktop_menus PID        the number of menus the program shows
#   desktop_window PID NAME  the program's shown window of that name (a regular expression) that is the
#                            active window (a splash screen or tool window never is), waited for; fails as desktop_wait does
# The tests wait on what the programs show or write, never on time alone, so that a loaded machine
# makes them slower, not fail.

desktop_limit=${DESKTOP_LIMIT:-300}

. "$(dirname "${BASH_SOURCE[0]}")/missing-tool.sh"

desktop_require() { require_tool "$@"; }

desktop_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

desktop_begin() {
  work=$(mktemp -d)
  pids=()
  trap desktop_cleanup EXIT
  mkdir -p "$work/config" "$work/run"
  chmod 700 "$work/run"
  # The whole IDE runs in each test: leaks are the unit tests' business.
  export ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0
}

desktop_wait() {
  local deadline=$((SECONDS + desktop_limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

desktop_wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The manager is up once it names its check window on the root; waiting ends early when it or the
# server has gone.
desktop_wm_settled() {
  desktop_wm_up && return 0
  kill -0 "$x_pid" 2>/dev/null && kill -0 "$wm_pid" 2>/dev/null || return 0
  return 1
}

desktop_start_x() {
  local attempt
  for attempt in 1 2 3; do
    # Without auto-repeat: a key that a stalled xdotool holds down still types once. Without
    # resets: a window manager started again finds the server as it was.
    : >"$work/display"
    Xvfb -displayfd 5 -r -noreset -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
    x_pid=$!
    pids+=($x_pid)
    desktop_wait test -s "$work/display" || { echo "FAIL: Xvfb gave no display"; exit 1; }
    display=:$(cat "$work/display")
    export DISPLAY=$display
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    pids+=($wm_pid)
    desktop_limit=$(( desktop_limit < 100 ? desktop_limit : 100 )) desktop_wait desktop_wm_settled || true
    desktop_wm_up && return 0
    # A server or manager that died at start (a display lost to a race, say) gets a fresh pair.
    echo "openbox did not start on $display (attempt $attempt):"
    tail -n 5 "$work/openbox.log" "$work/xvfb.log" 2>/dev/null || true
    kill "$wm_pid" "$x_pid" 2>/dev/null || true
    wait "$wm_pid" "$x_pid" 2>/dev/null || true
  done
  echo "FAIL: openbox did not start"
  exit 1
}

# Menus are the shown windows that pass the window manager by (popups), tool tips left out: a menu
# shown again keeps no menu's window type.
desktop_menus() {
  local w n=0
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) in *_TOOLTIP*) continue;; esac
    n=$((n + 1))
  done
  echo "$n"
}
desktop_menus_are() { [ "$(desktop_menus "$1")" -eq "$2" ]; }

# (xdotool search takes a window that meets any one condition unless told --all.)
desktop_active_window() {
  local w active
  active=$(xdotool getactivewindow 2>/dev/null) || return 1
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
    [ "$w" = "$active" ] || continue
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) in *_SPLASH* | *_UTILITY*) continue;; esac
    echo "$w"
    return 0
  done
  return 1
}
desktop_window() {
  local deadline=$((SECONDS + desktop_limit))
  until desktop_active_window "$1" "$2"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
