#!/usr/bin/env bash
# Tools > File Comparison > New File Comparison of the installed IDE on an X server of its own with
# a window manager, reached by keys: two file names typed into the document's fields, each confirmed
# with Return, compare the files, and the first difference is selected in both panes (a light gray
# band on the screen). Alt+Down moves the band down to the next difference and the block it left
# shows its colour again (changed red, deleted blue); Alt+Up moves it back. Writes pictures.
# Usage: compare-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREEN_ROWS_PROGRAM SCREENS_DIR
set -euo pipefail
stage=${1:?usage: compare-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREEN_ROWS SCREENS_DIR}
grab=${2:?}
rows=${3:?}
screens=${4:?}
. "$(dirname "$0")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox

desktop_begin
picture() { QT_QPA_PLATFORM=xcb "$grab" "$screens/$1.png" 2>/dev/null; }
fail() { echo "FAIL: $*"; picture file-comparison-xvfb-failed || true; exit 1; }

cp -a "$stage" "$work/inst"
mkdir -p "$screens"
# Line 3 changed, line 10 deleted, a line inserted after line 16.
for i in $(seq 1 20); do echo "line $i of the compared text"; done >"$work/left.txt"
awk 'NR == 3 { print "line three, changed"; next } NR == 10 { next } { print } NR == 16 { print "an inserted line" }' \
  "$work/left.txt" >"$work/right.txt"

desktop_start_x

env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
  KESTRUN_SPLASH_LOG="$work/splash.log" "$work/inst/bin/kestrun" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
started() { grep -qx "Starting Up..." "$work/splash.log" 2>/dev/null; }
desktop_wait started || fail "the IDE did not start: $(cat "$work/ide.out")"
window=$(desktop_window "$ide" '^Kestrun for ARM( - .*)?$') || fail "no window of the IDE appeared"

# Bands of screen rows where a colour covers at least MINIMUM pixels ("first-last ..."): the
# selection is light gray across both panes, text colours are a few pixels of each glyph.
bands() { QT_QPA_PLATFORM=xcb "$grab" "$work/shot.png" 2>/dev/null && "$rows" "$work/shot.png" "$1" "$2"; }
selection() { bands c0c0c0 300; }
# Whether a band of the list overlaps the rows first-last.
overlaps() {
  local band a b
  for band in $1; do
    a=${band%-*} b=${band#*-}
    [ "$a" -le "${2#*-}" ] && [ "$b" -ge "${2%-*}" ] && return 0
  done
  return 1
}
first_row() { echo "${1%%-*}"; }

# Tools > File Comparison > New File Comparison.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+t
desktop_wait desktop_menus_are "$ide" 1 || fail "Alt+T showed no Tools menu"
xdotool key c
desktop_wait desktop_menus_are "$ide" 2 || fail "Tools > File Comparison showed no menu"
xdotool key c
desktop_wait desktop_menus_are "$ide" 0 || fail "New File Comparison left a menu open"
caption() { [[ $(xdotool getwindowname "$window" 2>/dev/null) == *"File Comparison"* ]]; }
desktop_wait caption || fail "no file comparison document: caption '$(xdotool getwindowname "$window")'"
[ -z "$(selection)" ] || fail "a light gray band before any comparison: $(selection)"

# The left field has the focus; Return moves on to the right one, whose Return compares.
xdotool type --delay 20 "$work/left.txt"
xdotool key Return
xdotool type --delay 20 "$work/right.txt"
xdotool key Return
shown() { [ -n "$(selection)" ]; }
desktop_wait shown || fail "no difference is selected after both names were confirmed"
first=$(selection)
[[ $first != *" "* ]] || fail "more than one band selected: $first"
picture file-comparison-xvfb
echo "ok: New File Comparison on two files selects the first difference (rows $first)"

# Alt+Down: the band moves down; the changed line it left is red again.
moved_from() { local now; now=$(selection); [ -n "$now" ] && [ "$now" != "$1" ]; }
xdotool key --clearmodifiers alt+Down
desktop_wait moved_from "$first" || fail "Alt+Down left the selection at $first"
second=$(selection)
[ "$(first_row "$second")" -gt "$(first_row "$first")" ] || fail "Alt+Down moved the selection up: $first to $second"
overlaps "$(bands ff0000 4)" "$first" || fail "the changed line is not red once left: red rows $(bands ff0000 4)"
echo "ok: Alt+Down selects the next difference (rows $second), the changed one is red"

xdotool key --clearmodifiers alt+Down
desktop_wait moved_from "$second" || fail "the second Alt+Down left the selection at $second"
third=$(selection)
[ "$(first_row "$third")" -gt "$(first_row "$second")" ] || fail "Alt+Down moved the selection up: $second to $third"
overlaps "$(bands 0000ff 4)" "$second" || fail "the deleted line is not blue once left: blue rows $(bands 0000ff 4)"
picture file-comparison-xvfb-third
echo "ok: Alt+Down selects the third difference (rows $third), the deleted one is blue"

xdotool key --clearmodifiers alt+Up
back() { [ "$(selection)" = "$second" ]; }
desktop_wait back || fail "Alt+Up did not go back to $second: $(selection)"
kill -0 "$ide" 2>/dev/null || fail "the IDE ended"
echo "ok: Alt+Up goes back to the second difference"
