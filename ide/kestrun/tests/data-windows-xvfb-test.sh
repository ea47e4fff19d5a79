#!/usr/bin/env bash
# The staged IDE on an X server of its own with a window manager, debugging a program built here on
# the simulator: F5 stops it at main, then every data window is brought up with its key or from
# View > Debug Windows while the program stays stopped. The test waits until each display window
# reports that it filled itself for the stop (the event log's "display" lines) and takes a picture
# of the IDE with them all (data-windows.png).
# Usage: data-windows-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR PROGRAM_ELF PROGRAM_SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/windows-program-session.sh"

mark_events
keys F5
desktop_wait since "^located windows.c " || fail "F5 did not stop the program at main"
line=$(grep "^located windows.c " "$work/events.log" | tail -1 | awk '{ print $3 }')
main=$(grep -n '^int main(void)' "$work/windows.c" | cut -d: -f1)
[ "$line" -gt "$main" ] || fail "F5 stopped on line $line, before main (line $main)"
echo "ok: F5 stopped at main's first line ($line)"

# Each window with its keys, then the display window's report that it filled itself for this stop
# (the debug layout shows some of them already).
stop=$(grep -n "^located windows.c " "$work/events.log" | tail -1 | cut -d: -f1)
since_stop() { tail -n +"$stop" "$work/events.log" | grep -q -- "$1"; }
menus_are() { desktop_menus_are "$ide" "$1"; }
menu_keys() {
  local first=1 pair key count
  for pair in "$@"; do
    key=${pair%:*}
    count=${pair#*:}
    if [ "$first" = 1 ]; then keys "$key"; first=0; else xdotool key --clearmodifiers "$key"; fi
    desktop_wait menus_are "$count" || fail "menu after the key $key"
  done
}
show() {
  local what=$1 event=$2
  shift 2
  "$@"
  if [ -n "$event" ]; then
    desktop_wait since_stop "^display $event$" || fail "the $what window did not fill itself"
  fi
  echo "ok: $what shown"
}
show "Locals" '\$ide_locals_window' keys ctrl+alt+l
show "Globals" '\$ide_globals_window' keys ctrl+alt+g
show "Watch 1" '.*watch.*' keys ctrl+t w 1
show "Registers 1" '\$ide_register_window' keys ctrl+t r 1
show "Memory 1" '\$ide_memory_window' keys ctrl+t m 1
show "Symbol Browser" '\$ide_symbols_window' keys ctrl+alt+y
show "Execution Trace" '\$ide_trace_window' menu_keys alt+v:1 g:2 t:0
show "Execution Counts" '\$ide_execution_count_window' menu_keys alt+v:1 g:2 x:0
show "Threads" '' menu_keys alt+v:1 g:2 h:0
show "Call Stack" '' keys ctrl+alt+s
show "Autos" '' keys ctrl+alt+a
show "Breakpoints" '' keys ctrl+alt+b
show "Memory Usage" '' keys ctrl+alt+z

# A step refills the display windows on top of their tab groups at once; one behind a tab refills
# when it is brought up again.
mark_events
keys F10
desktop_wait since "^located windows.c " || fail "F10 did not stop"
desktop_wait since "^display " || fail "no display window refilled after the step"
since "^display \$ide_locals_window$" && fail "the Locals window behind its tab refilled while hidden"
keys ctrl+alt+l
desktop_wait since "^display \$ide_locals_window$" || fail "the Locals window did not refill when brought up"
echo "ok: after the step the shown windows refill at once, a hidden one when brought up"
QT_QPA_PLATFORM=xcb "$grab" "$screens/data-windows.png" 2>/dev/null || fail "no picture"

close_ide
