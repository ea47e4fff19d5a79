#!/usr/bin/env bash
# Source control in the staged IDE on an X server of its own, driven with the keyboard: a working
# copy of the sample in a Subversion repository, the Subversion provider chosen in the settings;
# Project > Source Control > Connect shows the login and root-mapping dialogs, the tree then shows
# the files' states, an edited main.c is checked in from its context menu with a comment, and the
# repository's log shows it. Each step waits on what the IDE shows or the repository holds, and
# leaves a picture (source-control-N.png).
# Usage: source-control-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=$(cd "${1:?usage: source-control-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}" && pwd)
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox svn svnadmin

desktop_begin
mkdir -p "$screens"
picture() { DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab" "$screens/source-control-$1.png" 2>/dev/null || true; }
fail() {
  picture failed
  echo "FAIL: $*"
  echo "--- IDE:"; tail -n 40 "$work/ide.out" 2>/dev/null || true
  exit 1
}

url=file://$work/repo
svnadmin create "$work/repo"
cp -R "$stage/samples/Hello" "$work/import"
chmod -R u+w "$work/import"
svn import -q -m "the sample" "$work/import" "$url/Hello"
svn checkout -q "$url/Hello" "$work/Hello"
solution=$work/Hello/Hello.vzp

# The provider and the status display, as the options dialog would store them.
store="$work/config/Tellwyn Associates Limited"
mkdir -p "$store"
cat >"$store/Kestrun for ARM.ini" <<EOF
[Tellwyn%20Associates%20Limited]
Kestrun%20for%20ARM\\Environment\\Source%20Code%20Control\\Enabled=Yes
Kestrun%20for%20ARM\\Environment\\Source%20Code%20Control\\Provider=Subversion
Kestrun%20for%20ARM\\Environment\\Source%20Code%20Control\\SVNRepositoryURL=$url
Kestrun%20for%20ARM\\Project%20Explorer\\Show%20Source%20Code%20Control%20Status=Yes
EOF

desktop_start_x
(cd "$work/Hello" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
   "$stage/bin/kestrun" "$solution") >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "no window of the IDE appeared"
keys() { xdotool windowactivate --sync "$1" key --clearmodifiers "${@:2}"; }

echo "Step 1: Project > Source Control > Connect: the login and the root mappings"
# Source Control is the Project menu's last entry, Connect its first.
keys "$window" alt+p
desktop_wait desktop_menus_are "$ide" 1 || fail "the Project menu did not open"
xdotool key --clearmodifiers Up Right
desktop_wait desktop_menus_are "$ide" 2 || fail "the Source Control menu did not open"
picture 0
xdotool key --clearmodifiers Return
login=$(desktop_window "$ide" '^Source Control Login$') || fail "no login dialog"
xdotool type --delay 10 "tester"
picture 1
keys "$login" Return
roots=$(desktop_window "$ide" '^Select Source Control Root Mappings$') || fail "no root-mappings dialog"
picture 2
keys "$roots" Return
desktop_wait desktop_active_window "$ide" '^Kestrun for ARM' >/dev/null || fail "the main window did not come back"
echo "ok: connected"

echo "Step 2: main.c edited outside, the project checked in recursively"
echo "/* changed under test */" >>"$work/Hello/src/main.c"
# The project row: the solution's third row below it with the tree opened out.
keys "$window" ctrl+alt+p
xdotool key --clearmodifiers Home asterisk Home Down Down Down
sleep 0.5
# The IDE learns of the change when asked again: Refresh Status of the Source Control menu.
keys "$window" alt+p
desktop_wait desktop_menus_are "$ide" 1 || fail "the Project menu did not open again"
xdotool key --clearmodifiers Up Right Down Down Return
sleep 0.5
picture 3
# Check In (Recursive) is the sixth entry above the menu's first (the menu wraps round).
keys "$window" alt+p
desktop_wait desktop_menus_are "$ide" 1 || fail "the Project menu did not open a third time"
xdotool key --clearmodifiers Up Right
desktop_wait desktop_menus_are "$ide" 2 || fail "the Source Control menu did not open again"
xdotool key --clearmodifiers Up Up Up Up Up Up
picture 3b
xdotool key --clearmodifiers Return
checkin=$(desktop_window "$ide" '^Check In$') || fail "no Check In dialog"
# The comment field has the focus, its prompt selected.
xdotool type --delay 10 "checked in from the desktop"
picture 4
xdotool key --clearmodifiers Return
logged() { svn log -l 1 "$url/Hello" 2>/dev/null | grep -q "checked in from the desktop"; }
desktop_wait logged || fail "the check-in did not reach the repository"
picture 5
svn cat "$url/Hello/src/main.c" | grep -q "changed under test" || fail "the repository's main.c lacks the change"
echo "ok: the log shows the check-in"

keys "$window" alt+F4 || true
echo "PASS"
