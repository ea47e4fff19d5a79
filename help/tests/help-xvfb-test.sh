#!/usr/bin/env bash
# The installed IDE's help on an X server of its own, reached by keys as a user reaches it: F1 on
# the focused output window and on the help index opens their pages in the help view; the contents
# pane opens the entry chosen by typing, the index pane the best page of a typed word, the search
# pane the best page of typed words. What the help view shows is read back through the clipboard
# (Select All and Copy in the view, xclip), waited for, never timed. Writes pictures of the view.
# Usage: help-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=${1:?usage: help-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox xclip

desktop_begin
fail() { echo "FAIL: $*"; exit 1; }

cp -a "$stage" "$work/inst"
[ -s "$work/inst/html/contents.bin" ] || fail "the installation has no help contents"
mkdir -p "$screens"

desktop_start_x

ide_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
         KESTRUN_SPLASH_LOG="$work/splash.log")
"${ide_env[@]}" "$work/inst/bin/kestrun" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
started() { grep -qx "Starting Up..." "$work/splash.log" 2>/dev/null || ! kill -0 "$ide" 2>/dev/null; }
desktop_wait started || fail "the IDE did not start: $(cat "$work/ide.out")"
kill -0 "$ide" 2>/dev/null || fail "the IDE ended during start-up: $(cat "$work/ide.out")"
window=$(desktop_window "$ide" '^Kestrun for ARM( - .*)?$') || fail "no window of the IDE appeared"

# The first line of the page the help view shows: Show Browser focuses the view, Select All and
# Copy put its text on the clipboard.
shown_text() {
  printf '' | xclip -selection clipboard
  xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+alt+h ctrl+a ctrl+c
  xclip -o -selection clipboard 2>/dev/null | sed '/^[[:space:]]*$/d' | head -n 1
}
shows() { [ "$(shown_text)" = "$1" ]; }
# The heading a help page begins with, from the installed page itself.
heading() { sed -n 's:.*<h1[^>]*>\([^<]*\)</h1>.*:\1:p' "$work/inst/html/$1" | head -n 1; }
# Runs the keys (a function) until the help view shows the page's heading: keys lost on a busy
# machine are pressed again.
expect() {
  local page=$1 what=$2 keys=$3 want
  want=$(heading "$page")
  [ -n "$want" ] || fail "$page has no heading"
  attempt() { "$keys" && shows "$want"; }
  desktop_wait attempt || fail "$what: the help view shows \"$(shown_text)\", not $page (\"$want\")"
  echo "ok: $what opens $page"
}
picture() { QT_QPA_PLATFORM=xcb "$grab" "$screens/$1" 2>/dev/null || fail "no picture $1"; }
keys() { xdotool windowactivate --sync "$window" key --clearmodifiers "$@"; }
# Into a pane's word field, in place of what it holds.
word() { xdotool key End shift+Home; xdotool type --delay 30 "$1"; xdotool key Return; }

# F1 on a focused dock window: the page named after the window.
output_f1() { keys ctrl+alt+o F1; }
expect ide_output_window.htm "F1 on the output window" output_f1
picture help-f1-xvfb.png

# The contents pane: the shown entry whose title is typed, opened with Return.
contents_entry() { keys alt+F1 c; xdotool type --delay 30 'Console'; xdotool key Return; }
expect tools.htm "the contents pane" contents_entry
picture help-contents-xvfb.png

# The index pane: typing selects the nearest word, Return shows its best page; F1 there opens the
# help window's own page.
index_word() { keys alt+F1 i; word quelli; }
expect tools/quellin.htm "the index pane on \"quelli\"" index_word
picture help-index-xvfb.png
index_f1() { keys alt+F1 i F1; }
expect ide_help_window.htm "F1 on the index pane" index_f1

# The search pane: the page that holds most of the words, shown with Return.
search_words() { keys alt+F1 s; word 'sennet colours keywords directives'; }
expect tools/sennet.htm "the search pane" search_words
picture help-search-xvfb.png
kill -0 "$ide" 2>/dev/null || fail "the IDE ended"
