#!/usr/bin/env bash
# The staged IDE on an X server of its own with a window manager, debugging a program built here on
# the simulator: stopped at main, New Breakpoint... is asked for with Ctrl+K, F9 with the focus in the
# source editor, in the project explorer and in the breakpoints window, and from Debug > Breakpoints;
# each time the breakpoint dialog comes up, takes a function's name and Enter makes the breakpoint.
# F5 then stops in each of those functions in the order the program calls them.
# Usage: new-breakpoint-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR PROGRAM_ELF PROGRAM_SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/windows-program-session.sh"
menus_are() { desktop_menus_are "$ide" "$1"; }

mark_events
keys F5
desktop_wait since "^located windows.c " || fail "F5 did not stop the program at main"
echo "ok: F5 stopped at main"

# The dialog, then the function's name into its Expression field (Alt+E) and Enter (Apply).
dialog_makes() {
  local how=$1 function=$2 dialog
  dialog=$(desktop_window "$ide" '^Breakpoint$') || { QT_QPA_PLATFORM=xcb "$grab" "$screens/new-breakpoint-failed.png" 2>/dev/null || true; fail "$how: no breakpoint dialog"; }
  xdotool windowactivate --sync "$dialog" key --clearmodifiers alt+e
  xdotool type --delay 20 "$function"
  [ "$function" = examine ] && QT_QPA_PLATFORM=xcb "$grab" "$screens/new-breakpoint-dialog.png" 2>/dev/null
  xdotool key --clearmodifiers Return
  back() { desktop_active_window "$ide" '^Kestrun for ARM' >/dev/null; }
  desktop_wait back || fail "$how: the dialog did not close"
  echo "ok: $how opened the dialog, which made a breakpoint on $function"
}

# The focus in the source editor the stop shows.
keys ctrl+k F9
dialog_makes "Ctrl+K, F9 in the editor" examine
# In the project explorer.
keys ctrl+alt+p
keys ctrl+k F9
dialog_makes "Ctrl+K, F9 in the project explorer" depth
# In the breakpoints window.
keys ctrl+alt+b
keys ctrl+k F9
dialog_makes "Ctrl+K, F9 in the breakpoints window" parity
# Debug > Breakpoints > New Breakpoint...
keys alt+d
desktop_wait menus_are 1 || fail "the Debug menu did not open"
xdotool key --clearmodifiers b
desktop_wait menus_are 2 || fail "the Breakpoints menu did not open"
xdotool key --clearmodifiers n
dialog_makes "Debug > Breakpoints > New Breakpoint..." branches

# Each F5 stops in the next of them the program calls: examine, depth four times (it recurses),
# branches, then parity from it.
first_of() { grep -n "^__attribute__((noinline)) int $1(" "$work/windows.c" | cut -d: -f1; }
function_at() {
  local line=$1 best= name start
  for name in examine depth parity branches main; do
    if [ "$name" = main ]; then start=$(grep -n '^int main(void)' "$work/windows.c" | cut -d: -f1); else start=$(first_of "$name"); fi
    [ "$line" -ge "$start" ] && { [ -z "$best" ] || [ "$start" -gt "$best_start" ]; } && { best=$name; best_start=$start; }
  done
  echo "$best"
}
stops=()
for round in 1 2 3 4 5 6 7; do
  mark_events
  keys F5
  desktop_wait since "^located windows.c " || fail "F5 number $round did not stop (stops: ${stops[*]})"
  line=$(tail -n +"$((mark + 1))" "$work/events.log" | grep "^located windows.c " | tail -1 | awk '{ print $3 }')
  stops+=("$(function_at "$line")")
done
[ "${stops[*]}" = "examine depth depth depth depth branches parity" ] || fail "the stops were: ${stops[*]}"
echo "ok: F5 stopped in ${stops[*]}"
QT_QPA_PLATFORM=xcb "$grab" "$screens/new-breakpoint.png" 2>/dev/null || fail "no picture"

close_ide
