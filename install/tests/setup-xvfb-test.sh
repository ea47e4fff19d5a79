#!/usr/bin/env bash
# setup's wizard under Xvfb, driven with keys only: an installation of the layout page by page, then the
# removal by the installed uninstall. Waits on what the installer does (its window, its files, its
# exit), never on fixed pauses.
# Usage: setup-xvfb-test.sh STAGE_DIR
set -uo pipefail
stage=${1:?usage: setup-xvfb-test.sh STAGE_DIR}
. "$(dirname "$0")/../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool openbox xprop
work=$(mktemp -d)
chmod 755 "$work"
installer=
pids=()
cleanup() {
  [ -z "$installer" ] || kill "$installer" 2>/dev/null
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# until SECONDS COMMAND...: runs the command until it succeeds or the time is up.
until_true() {
  local limit=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# A server of its own with a window manager, started afresh when either dies at start.
desktop_start_x

s=$work/box
mkdir -p "$s"/{home,data,config,all,sys,tmp}
chmod 700 "$s/tmp"
run=(env -i PATH="$PATH" DISPLAY="$display" HOME="$s/home" XDG_DATA_HOME="$s/data" XDG_CONFIG_HOME="$s/config"
     XDG_DATA_DIRS="$s/all" XDG_RUNTIME_DIR="$s/tmp" TMPDIR="$s/tmp" KESTRUN_SYSTEM_ROOT="$s/sys"
     ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
if [ "$(id -u)" -eq 0 ]; then top=$s/sys/opt; else top=$s/home/.local/opt; fi
prefix="$top/Tellwyn Associates Limited/Ferrovane for ARM 1.7"
title="Ferrovane for ARM 1.7 Setup"

window() { DISPLAY=$display xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1; }
keys() { # KEY...: to the installer's window
  local w
  w=$(window)
  [ -n "$w" ] || return 1
  DISPLAY=$display xdotool windowfocus --sync "$w" 2>/dev/null
  DISPLAY=$display xdotool key --delay 400 "$@"
}
ended() { ! kill -0 "$installer" 2>/dev/null; }
shown() { [ -n "$(window)" ]; }
# press KEY CONDITION...: presses a key that does nothing on the pages before the one it is for,
# until the condition holds.
press() { local key=$1; shift; keys "$key"; "$@"; }
gone() { [ ! -e "$1" ]; }
emptied() { [ -z "$(find "$top" -mindepth 1 2>/dev/null)" ]; }

# The installation: welcome, licence (accepted with its key), destination, program folder, file types,
# start; then Finish once the installed-state file is there.
(cd "$s" && "${run[@]}" "$stage/bin/setup") >"$s/setup.out" 2>&1 &
installer=$!
if ! until_true 60 shown; then
  fail "no wizard window: $(cat "$s/setup.out")"
  exit 1
fi
pass "the wizard's window is up"
# "&Next>" and "I do &not accept the Agreement" share Alt+N: the second press reaches Next, Space presses it.
keys Return alt+a alt+n alt+n space Return Return Return Return
if until_true 300 test -e "$prefix/bin/IConf.xml"; then pass "installed through the pages"; else fail "no installation"; fi
until_true 60 press alt+f ended
wait "$installer"
status=$?
installer=
[ "$status" -eq 0 ] && pass "Finish ends the installer with 0" || fail "setup ended with $status: $(cat "$s/setup.out")"
[ -x "$prefix/bin/kestrun" ] && [ -x "$prefix/bin/uninstall" ] && pass "the programs are installed" ||
  fail "programs missing in $prefix"

# The removal: the installed uninstall checks, shows "Start Removal"; Remove, then Finish; the remover
# empties the prefix.
(cd "$s" && "${run[@]}" "$prefix/bin/uninstall") >"$s/remove.out" 2>&1 &
installer=$!
until_true 60 shown || fail "no removal window: $(cat "$s/remove.out")"
# The check of what is installed comes first; "&Remove" then starts the removal, "&Finish" ends it.
if until_true 300 press alt+r gone "$prefix/bin/IConf.xml"; then pass "removed through the pages"; else
  fail "no removal"; fi
until_true 60 press alt+f ended
wait "$installer"
installer=
until_true 30 emptied && pass "the prefix is empty" ||
  fail "left in the prefix: $(find "$top" -mindepth 1 | head)"

echo "$failures failed"
[ "$failures" -eq 0 ]
