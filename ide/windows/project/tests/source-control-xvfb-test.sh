#!/usr/bin/env bash
# Source control in the staged IDE on an X server of its own, driven with the keyboard (and a click
# in the explorer's file list): a working copy of the sample in a Subversion repository, the
# Subversion provider chosen in the settings;
# Project > Source Control > Connect shows the login and root-mapping dialogs, the tree then shows
# the files' states, an edited main.c is checked in from its context menu with a comment, and the
# repository's log shows it. A commit from another working copy shows when the IDE is active again
# (Get Latest Version, Ctrl+R G, then has a file to fetch); a session whose login names a folder
# that is no working copy asks before it connects, and No fetches nothing. Each step waits on what
# the IDE shows or the repository holds, and leaves a picture (source-control-N.png). File > Open
# Solution From fetches a solution into an empty folder, and the solution it links from a folder
# below as it loads.
# Usage: source-control-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=$(cd "${1:?usage: source-control-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}" && pwd)
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo xmessage openbox svn svnadmin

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
# A solution that links another one in a folder below it, for Open Solution From.
mkdir -p "$work/linking/lib"
cat >"$work/linking/Linking.vzp" <<'EOF2'
<!DOCTYPE Kestrun_Project_File>
<solution Name="Linking" version="1">
  <configuration Name="Common"/>
  <import file_name="lib/Lib.vzp"/>
</solution>
EOF2
cp "$(dirname "$0")/data/Lib.vzp" "$work/linking/lib/Lib.vzp"
echo "int lib;" >"$work/linking/lib/lib.c"
svn import -q -m "a linking solution" "$work/linking" "$url/Linking"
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
start_ide() {
  (cd "$work/Hello" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
     "$stage/bin/kestrun" "$solution") >>"$work/ide.out" 2>&1 &
  ide=$!
  pids+=($ide)
}
start_ide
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

echo "Step 3: a commit from another working copy, seen when the IDE is active again"
svn checkout -q "$url/Hello" "$work/other"
echo "/* committed elsewhere */" >>"$work/other/src/main.c"
svn commit -q -m "from elsewhere" "$work/other"
# Another program has the focus for a moment, then the IDE again.
xmessage -geometry +0+0 "elsewhere" &
message=$!
pids+=($message)
elsewhere() { xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n 1; }
shown_elsewhere() { [ -n "$(elsewhere)" ]; }
desktop_wait shown_elsewhere || fail "no other window appeared"
xdotool windowactivate --sync "$(elsewhere)"
not_ide() { ! desktop_active_window "$ide" '^Kestrun for ARM' >/dev/null; }
desktop_wait not_ide || fail "the other window did not take the focus"
kill "$message" 2>/dev/null || true
keys "$window" ctrl+alt+p
# the tree opened out from the solution, main.c by its first letters, then Get Latest Version:
# there is a newer version to fetch
xdotool key --clearmodifiers Home asterisk
sleep 0.5
xdotool type --delay 50 "main"
sleep 0.5
xdotool key --clearmodifiers ctrl+r g
latest=$(desktop_window "$ide" '^Get Latest$') || fail "no Get Latest dialog: the state of main.c is stale"
picture 6
keys "$latest" Return
fetched() { grep -q "committed elsewhere" "$work/Hello/src/main.c"; }
desktop_wait fetched || fail "main.c did not get the other working copy's change"
echo "ok: the outside commit was fetched"

echo "Step 4: a session whose login names another folder asks first"
keys "$window" alt+F4 || true
ended() { ! kill -0 "$ide" 2>/dev/null; }
if ! desktop_wait ended; then
  # A question on the way out is answered with its default.
  xdotool key --clearmodifiers Return || true
  desktop_wait ended || fail "the IDE did not close"
fi
session=$work/Hello/Hello.vzs
grep -q "SourceCodeControlLogin" "$session" || fail "the session holds no login"
sed -i "s|localRoot=\"[^\"]*\"|localRoot=\"$work/fetched\"|" "$session"
start_ide
question=$(desktop_window "$ide" '^Connect to Source Control$') || fail "no question before the session's login"
picture 7
# No is the default
keys "$question" Return
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "the main window did not come back"
sleep 1
[ ! -e "$work/fetched" ] || fail "the declined login fetched into $work/fetched"
echo "ok: declined, nothing fetched"

echo "Step 5: File > Open Solution From: the solution and the one it links come from the repository"
keys "$window" alt+f
desktop_wait desktop_menus_are "$ide" 1 || fail "the File menu did not open"
# Open Solution From is the third entry
xdotool key --clearmodifiers Down Down Return
login=$(desktop_window "$ide" '^Source Control Login$') || fail "no login dialog"
keys "$login" Return
explorer=$(desktop_window "$ide" '^Select solution \(\.vzp\) file$') || fail "no explorer"
# the repository's top is open: Hello, then Linking; its one file, on the right, is clicked
sleep 0.5
xdotool key --clearmodifiers Down Down
sleep 0.5
xdotool mousemove --window "$explorer" 275 20 click 1
sleep 0.5
picture 8
keys "$explorer" Return
roots=$(desktop_window "$ide" '^Select Source Control Root Mappings$') || fail "no root-mappings dialog"
xdotool type --delay 10 "$work/fresh"
keys "$roots" Return
listed=$(desktop_window "$ide" '^Get From Source Control$') || fail "no Get From Source Control dialog"
picture 9
keys "$listed" Return
linked() { [ -s "$work/fresh/lib/lib.c" ] && [ -s "$work/fresh/lib/Lib.vzp" ]; }
desktop_wait linked || fail "the linked solution did not come"
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "the main window did not come back"
sleep 1
picture 10
echo "ok: the linked solution came from the repository"

keys "$window" alt+F4 || true
echo "PASS"
