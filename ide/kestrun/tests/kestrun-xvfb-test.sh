#!/usr/bin/env bash
# The IDE from a copied installation on an X server of its own with a window manager (openbox), an
# empty configuration folder and a private runtime folder: the splash texts in order, the tip of
# the day's date, a second start that hands its solution over and ends while the running IDE opens
# it, one with a source file refused with its reason, the instances' socket closed to other users and
# deaf to garbage, Alt+Shift+C copying a selection to a new document, File > Exit with only layout
# settings stored, and a missing vesk.xml ending with status 1. Writes a picture of the started IDE.
# Usage: kestrun-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=${1:?usage: kestrun-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox crudini socat runuser

desktop_begin
fail() { echo "FAIL: $*"; exit 1; }

cp -a "$stage" "$work/inst"
mkdir -p "$screens"

desktop_start_x

# Freed memory is overwritten at once (under the sanitizers), so that a use of it inside the toolkit,
# which the sanitizers do not see, crashes as it would in a build without them.
ide_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
         KESTRUN_SPLASH_LOG="$work/splash.log" ASAN_OPTIONS="$ASAN_OPTIONS:max_free_fill_size=1048576:free_fill_byte=190")
sample=$work/inst/samples/Hello
"${ide_env[@]}" "$work/inst/bin/kestrun" "$sample/Hello.vzp" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
started() { grep -qx 'Starting Up...' "$work/splash.log" 2>/dev/null || ! kill -0 "$ide" 2>/dev/null; }
desktop_wait started || fail "no \"Starting Up...\" within $desktop_limit s"
kill -0 "$ide" 2>/dev/null || fail "the IDE ended during start-up: $(cat "$work/ide.out")"
# The main window, shown once the splash screen has gone, and made active by the window manager.
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "no window of the IDE appeared"

# Start-up reads its pictures as PNG only: none of the toolkit's image-format plug-ins is loaded.
if grep -F /imageformats/ "/proc/$ide/maps" >"$work/formats.txt"; then
  fail "start-up loaded image-format plug-ins: $(awk '{print $6}' "$work/formats.txt" | sort -u | tr '\n' ' ')"
fi
echo "ok: no image-format plug-in loaded at start"

diff -u - "$work/splash.log" <<'TEXTS' || fail "splash texts differ"
Creating Build Log...
Creating Vesk Window...
Creating Debug I/O Window...
Creating Project Explorer Window...
Creating Memory Usage Window...
Creating Properties Window...
Creating Terminal Emulator Window...
Creating Favorites Window...
Creating Clipboard Ring Window...
Creating Windows Window...
Creating Output Window...
Creating Find And Replace Window...
Creating JavaScript Console...
Creating Symbols Window...
Creating Breakpoint Window...
Creating Locals Window...
Creating Globals Window...
Creating Autos Window...
Creating Watch Windows...
Creating Register Windows...
Creating Source Navigator Window...
Creating Threads Window...
Creating Calls Window...
Creating Memory Windows...
Creating Trace Window...
Creating Execution Count Window...
Creating Tip Of The Day Window...
Creating Bookmarks Window...
Creating Help System...
Creating Help Contents Window...
Creating Help Index Window...
Creating Help Search Window...
Creating Script System...
Creating Target Window...
Loading GUI Configuration...
Making Connections...
Opening Solution...
Restoring Layout...
Starting Up...
TEXTS
echo "ok: splash texts in order"

DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab" "$screens/ide-started.png" 2>/dev/null || fail "no picture"
echo "ok: picture $screens/ide-started.png"

store="$work/config/Tellwyn Associates Limited/Kestrun for ARM.ini"
section='Tellwyn%20Associates%20Limited'
prefix='Kestrun%20for%20ARM\'
tip_date=$(crudini --get "$store" "$section" "${prefix}Environment\\General\\Tip%20of%20the%20Day\\Date")
[ "$tip_date" = "$(date +%F)" ] || fail "tip date '$tip_date' is not today"
echo "ok: tip date $tip_date"

# The instances meet at a socket in the private runtime folder.
socket=$(ls "$work"/run/kestrun-* 2>/dev/null | head -n 1)
[ -S "$socket" ] || fail "no socket of the running instance"
socat -u OPEN:/dev/null "UNIX-CONNECT:$socket" || fail "the user's own connection was refused"
chmod 711 "$work"
if runuser -u nobody -- socat -u OPEN:/dev/null "UNIX-CONNECT:$socket" 2>/dev/null; then
  fail "another user reached the socket"
fi
echo "ok: another user cannot connect"
printf '\377\377\377\377garbage' | socat -u - "UNIX-CONNECT:$socket" || true
printf 'no length at all' | socat -u - "UNIX-CONNECT:$socket" || true

# The second start is answered after the garbage, so the instance has read it by then. The running
# IDE opens the solution handed to it (as a double click on it would), closing the first.
cp "$sample/Hello.vzp" "$sample/x.vzp"
start=$(date +%s)
rc=0
(cd "$sample" && timeout "$desktop_limit" "${ide_env[@]}" KESTRUN_SPLASH_LOG="$work/second.log" \
   "$work/inst/bin/kestrun" x.vzp) >"$work/second.out" 2>&1 || rc=$?
kill -0 "$ide" 2>/dev/null || fail "garbage on the socket or the second start ended the IDE"
echo "ok: garbage is ignored"
[ "$rc" -eq 0 ] || fail "the second start ended with $rc: $(cat "$work/second.out")"
[ ! -s "$work/second.log" ] || fail "the second start showed a splash screen"
echo "ok: a second start hands over and ends after $(( $(date +%s) - start )) s"
open_project() { crudini --get "$store" "$section" "${prefix}Environment\\Open%20Project" 2>/dev/null; }
opened() { [ "$(open_project)" = "$sample/x.vzp" ] || ! kill -0 "$ide" 2>/dev/null; }
desktop_wait opened || fail "the IDE did not open the solution handed over (open: $(open_project))"

# A source file is not what a second start hands over: it says so and ends with 1. Its answer also
# shows that the IDE has come back from opening the solution.
rc=0
timeout 120 "${ide_env[@]}" KESTRUN_SPLASH_LOG="$work/third.log" "$work/inst/bin/kestrun" \
  "$sample/src/main.c" >"$work/third.out" 2>&1 || rc=$?
kill -0 "$ide" 2>/dev/null || fail "opening the solution handed over ended the IDE: $(tail -n 20 "$work/ide.out")"
echo "ok: the running IDE opened the solution handed over"
[ "$rc" -eq 1 ] || fail "a second start with a source file ended with $rc: $(cat "$work/third.out")"
grep -qF "kestrun: the running instance cannot open \"$sample/src/main.c\": not a solution (.vzp) or package (.vzq)" \
  "$work/third.out" || fail "no reason on standard error: $(cat "$work/third.out")"
echo "ok: a second start with a source file is refused with its reason"

# Edit > Copy To New Document (Alt+Shift+C) on the first line of main.c: a new document with it.
caption_has() { xdotool getwindowname "$window" 2>/dev/null | grep -q -- "$1"; }
open_dialog() { desktop_active_window "$ide" '^Open File$' >/dev/null; }
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+o
desktop_wait open_dialog || fail "Ctrl+O showed no \"Open File\" dialog"
xdotool type --delay 20 "$sample/src/main.c"
xdotool key Return
desktop_wait caption_has "main.c" || fail "main.c did not open: $(xdotool getwindowname "$window")"
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+Home shift+End alt+shift+c
desktop_wait caption_has "File1.txt" || fail "Alt+Shift+C opened no new document: $(xdotool getwindowname "$window")"
echo "ok: Alt+Shift+C copies the selection to a new document"

# File > Exit: "x" once the File menu is shown; the new document is not saved.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+f
desktop_wait desktop_menus_are "$ide" 1 || fail "Alt+F showed no File menu"
xdotool key x
box=$(desktop_window "$ide" '^Save$') || fail "no question whether to save the new document"
xdotool windowactivate --sync "$box" key alt+n
ended() { ! kill -0 "$ide" 2>/dev/null; }
desktop_wait ended || fail "File > Exit left the IDE running"
rc=0
wait "$ide" || rc=$?
[ "$rc" -eq 0 ] || fail "the IDE ended with $rc"
stored=0
# What start-up and exit store: the tip of the day's day and index and the window layout, nothing
# the user chose.
while IFS= read -r key; do
  case "$key" in
    "${prefix}Environment\\General\\Tip%20of%20the%20Day\\"*) ;;
    "${prefix}Environment\\Main%20Window\\"* | "${prefix}Environment\\General\\Workspace\\"*) ;;
    "${prefix}Environment\\Dock%20Windows\\"* | "${prefix}Dock%20Windows\\"* | "${prefix}Environment\\Workspace"*) ;;
    "${prefix}Environment\\Tool%20Bars\\"* | "${prefix}Environment\\Status%20Bar\\"*) ;;
    # The solution named on the command line is the one to reopen next time, the file opened a
    # recent one.
    "${prefix}Environment\\Open%20Project" | "${prefix}Environment\\Recent%20Projects") ;;
    "${prefix}Environment\\Recent%20Files") ;;
    *) fail "exit stored a setting that is not layout: $key" ;;
  esac
  stored=$((stored + 1))
done < <(crudini --get "$store" "$section")
echo "ok: exit stores only layout settings ($stored keys)"

# Without its user-interface configuration, missing or broken, the IDE says so and ends with 1.
for damage in missing broken; do
  if [ "$damage" = missing ]; then rm "$work/inst/bin/vesk.xml"; else printf '<vesk><menu' >"$work/inst/bin/vesk.xml"; fi
  "${ide_env[@]}" "$work/inst/bin/kestrun" >"$work/$damage.out" 2>&1 &
  failing=$!
  pids+=($failing)
  box=$(desktop_window "$failing" '^Critical$') || fail "no \"Critical\" box for a $damage vesk.xml"
  [ "$damage" = missing ] && DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab" "$screens/ide-missing-configuration.png" 2>/dev/null
  xdotool windowactivate --sync "$box" key Return
  rc=0
  wait "$failing" || rc=$?
  [ "$rc" -eq 1 ] || fail "a $damage vesk.xml ended with $rc"
  grep -qF "kestrun: Can't find 'vesk.xml' user interface configuration file." "$work/$damage.out" ||
    fail "no message on standard error: $(cat "$work/$damage.out")"
  echo "ok: a $damage vesk.xml shows \"Critical\" and ends with 1"
done
