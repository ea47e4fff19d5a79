#!/usr/bin/env bash
# Tools > Options and File > New > New Project of the installed IDE, reached by keys as a user
# reaches them, on an X server of its own with a window manager: a value typed into the options
# dialog and confirmed with Return is in the settings file (crudini) at once; Escape closes the
# new-project dialog. Writes pictures of both dialogs.
# Usage: options-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=${1:?usage: options-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool openbox crudini

desktop_begin
fail() { echo "FAIL: $*"; exit 1; }
wait_for() { for _ in $(seq 1 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
# A shown window of that exact title; the search is tried again when a window goes away during it.
find_window() {
  local id
  for _ in $(seq 1 200); do
    id=$(DISPLAY=$display xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

cp -a "$stage" "$work/inst"
mkdir -p "$screens"

desktop_start_x

ide_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
         KESTRUN_SPLASH_LOG="$work/splash.log")
"${ide_env[@]}" "$work/inst/bin/kestrun" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
wait_for 'grep -qx "Starting Up..." "$work/splash.log" 2>/dev/null' || fail "the IDE did not start: $(cat "$work/ide.out")"
window=$(find_window '^Kestrun for ARM( - .*)?$') || fail "no window of the IDE appeared"
sleep 1
# The tip of the day may stand in front at the first start.
if tip=$(DISPLAY=$display xdotool search --onlyvisible --name '^Tip of the Day$' 2>/dev/null | head -n 1) && [ -n "$tip" ]; then
  DISPLAY=$display xdotool windowactivate --sync "$tip" key --clearmodifiers Escape || true
  sleep 0.5
fi

store="$work/config/Tellwyn Associates Limited/Kestrun for ARM.ini"
section='Tellwyn%20Associates%20Limited'
key='Kestrun%20for%20ARM\Environment\Clipboard%20Ring\Max%20Entries'

# Tools > Options opens on "Environment", whose first property is the clipboard ring's size.
DISPLAY=$display xdotool windowactivate --sync "$window" key --clearmodifiers alt+t
sleep 0.5
DISPLAY=$display xdotool key o
options=$(find_window '^Options$') || fail "Tools > Options showed no dialog"
sleep 0.5
DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab" "$screens/options-xvfb.png" 2>/dev/null || fail "no picture"
DISPLAY=$display xdotool windowactivate --sync "$options" key --clearmodifiers ctrl+a
DISPLAY=$display xdotool type --delay 50 '17'
wait_for '[ "$(crudini --get "$store" "$section" "$key" 2>/dev/null)" = 17 ]' ||
  fail "the typed value is not in the settings file: $(crudini --get "$store" "$section" "$key" 2>&1)"
echo "ok: a value typed in Tools > Options is in the settings file at once"
DISPLAY=$display xdotool key Return
wait_for "! DISPLAY=$display xdotool search --onlyvisible --name '^Options\$' >/dev/null 2>&1" ||
  fail "Return left the options dialog open"
[ "$(crudini --get "$store" "$section" "$key")" = 17 ] || fail "OK changed the typed value"
echo "ok: Return closes the options dialog"

# File > New > New Project.
DISPLAY=$display xdotool windowactivate --sync "$window" key --clearmodifiers alt+f
sleep 0.5
DISPLAY=$display xdotool key n
sleep 0.3
DISPLAY=$display xdotool key j
dialog=$(find_window '^New Project$') || fail "File > New > New Project showed no dialog"
sleep 0.5
DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab" "$screens/new-project-xvfb.png" 2>/dev/null || fail "no picture"
DISPLAY=$display xdotool windowactivate --sync "$dialog" key --clearmodifiers Escape
wait_for "! DISPLAY=$display xdotool search --onlyvisible --name '^New Project\$' >/dev/null 2>&1" ||
  fail "Escape left the new-project dialog open"
kill -0 "$ide" 2>/dev/null || fail "the IDE ended"
echo "ok: File > New > New Project shows the new-project dialog"
