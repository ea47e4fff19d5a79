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
desktop_require Xvfb xdotool xprop xwininfo openbox crudini

desktop_begin
fail() { echo "FAIL: $*"; exit 1; }
shown() { xdotool search --all --onlyvisible --pid "$ide" --name "$1" >/dev/null 2>&1; }
gone() { ! shown "$1"; }

cp -a "$stage" "$work/inst"
mkdir -p "$screens"

desktop_start_x

ide_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
         KESTRUN_SPLASH_LOG="$work/splash.log")
"${ide_env[@]}" "$work/inst/bin/kestrun" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
started() { grep -qx "Starting Up..." "$work/splash.log" 2>/dev/null; }
desktop_wait started || fail "the IDE did not start: $(cat "$work/ide.out")"
window=$(desktop_window "$ide" '^Kestrun for ARM( - .*)?$') || fail "no window of the IDE appeared"

store="$work/config/Tellwyn Associates Limited/Kestrun for ARM.ini"
section='Tellwyn%20Associates%20Limited'
key='Kestrun%20for%20ARM\Environment\Clipboard%20Ring\Max%20Entries'

# Tools > Options opens on "Environment", whose first property is the clipboard ring's size.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+t
desktop_wait desktop_menus_are "$ide" 1 || fail "Alt+T showed no Tools menu"
xdotool key o
options=$(desktop_window "$ide" '^Options$') || fail "Tools > Options showed no dialog"
xdotool windowactivate --sync "$options" key --clearmodifiers ctrl+a
xdotool type --delay 50 '17'
stored() { [ "$(crudini --get "$store" "$section" "$key" 2>/dev/null)" = 17 ]; }
desktop_wait stored ||
  fail "the typed value is not in the settings file: $(crudini --get "$store" "$section" "$key" 2>&1)"
# The dialog with the typed value, drawn by the time the value is stored.
QT_QPA_PLATFORM=xcb "$grab" "$screens/options-xvfb.png" 2>/dev/null || fail "no picture"
echo "ok: a value typed in Tools > Options is in the settings file at once"
xdotool key Return
desktop_wait gone '^Options$' || fail "Return left the options dialog open"
[ "$(crudini --get "$store" "$section" "$key")" = 17 ] || fail "OK changed the typed value"
echo "ok: Return closes the options dialog"

# File > New > New Project.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+f
desktop_wait desktop_menus_are "$ide" 1 || fail "Alt+F showed no File menu"
xdotool key n
desktop_wait desktop_menus_are "$ide" 2 || fail "File > New showed no menu"
xdotool key j
dialog=$(desktop_window "$ide" '^New Project$') || fail "File > New > New Project showed no dialog"
QT_QPA_PLATFORM=xcb "$grab" "$screens/new-project-xvfb.png" 2>/dev/null || fail "no picture"
xdotool windowactivate --sync "$dialog" key --clearmodifiers Escape
desktop_wait gone '^New Project$' || fail "Escape left the new-project dialog open"
kill -0 "$ide" 2>/dev/null || fail "the IDE ended"
echo "ok: File > New > New Project shows the new-project dialog"
