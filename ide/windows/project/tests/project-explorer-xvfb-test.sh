#!/usr/bin/env bash
# The project explorer of the staged IDE on a copy of the sample, on an X server of its own with a
# window manager, driven with the keyboard as a user would: the tree opened out and main.c opened
# from it (the editor shows it), the project built from its context menu (the program appears), a
# new file added to a folder through the New File dialog and saved into the solution by the next
# build, then taken out with Remove (the file itself stays); the saved solution is well-formed,
# tessick builds it and reads from it the same build as from the sample. Then the target processor
# is chosen from the project's context menu and saved, and Add New Project twice adds two projects
# that show at once and become the active project. Each step waits on what the IDE shows or writes,
# and leaves a picture (project-explorer-N.png).
# Usage: project-explorer-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=$(cd "${1:?usage: project-explorer-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}" && pwd)
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox xmllint

desktop_begin
mkdir -p "$screens"
picture() { DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab" "$screens/project-explorer-$1.png" 2>/dev/null || true; }
fail() {
  picture failed
  echo "FAIL: $*"
  echo "--- events:"; cat "$work/events.log" 2>/dev/null || true
  echo "--- IDE:"; tail -n 40 "$work/ide.out" 2>/dev/null || true
  exit 1
}

cp -R "$stage/samples/Hello" "$work/Hello"
chmod -R u+w "$work/Hello"
sample=$work/Hello
solution=$sample/Hello.vzp
# Hello reads a property-groups file whose "Target" group lists two processors, as a board's file
# may: its context menu then offers the target commands.
cat >"$sample/board/groups.xml" <<'GROUPS'
<!DOCTYPE PropertyGroups>
<propertyGroups>
  <group name="Target" group="Target Options" short="Target Processor" long="The processor." default="Generic Cortex-M3">
    <groupEntry name="Generic Cortex-M3"/>
    <groupEntry name="LM3S6965"/>
  </group>
</propertyGroups>
GROUPS
sed -i 's|project_type="Executable"|project_type="Executable" property_groups_file_path="$(SolutionDir)/board/groups.xml"|' "$solution"
grep -q 'property_groups_file_path' "$solution" || fail "the sample's Hello project was not found"
# The sample as it came, for what tessick reads from the solution at the end.
cp -R "$sample" "$work/pristine"

desktop_start_x
: >"$work/events.log"
(cd "$sample" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
   KESTRUN_EVENT_LOG="$work/events.log" "$stage/bin/kestrun" "$solution") >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)

mark=0
mark_events() { mark=$(wc -l <"$work/events.log"); }
logged() { tail -n +"$((mark + 1))" "$work/events.log" | grep -q -- "$1"; }
wait_event() { desktop_wait logged "$1" || fail "no \"$1\" from the IDE"; }
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "no window of the IDE appeared"
wait_event "^project "
wait_event "^configuration "
keys() { xdotool windowactivate --sync "$window" key --clearmodifiers "$@"; }
caption_has() { xdotool getwindowname "$window" 2>/dev/null | grep -q -- "$1"; }
menus_are() { desktop_menus_are "$ide" "$1"; }
# The explorer has the focus; the text typed at once goes to the row whose name begins with it.
# (The pause is the tree's: its type-ahead takes keys after a longer pause as a new name.)
to_row() {
  keys ctrl+alt+p
  xdotool key --clearmodifiers Home
  sleep 0.5
  xdotool type --delay 10 "$1"
}

echo "Step 1: the tree opened out, main.c opened with Return"
keys ctrl+alt+p
xdotool key --clearmodifiers Home asterisk
picture 0
# On a loaded machine the type-ahead can miss the row; choosing main.c again only shows it again.
opened=no
for attempt in 1 2 3; do
  to_row main
  xdotool key --clearmodifiers Return
  if desktop_limit=$((desktop_limit / 3)) desktop_wait caption_has "main.c"; then opened=yes; break; fi
  echo "main.c not open after attempt $attempt"
done
[ "$opened" = yes ] || fail "main.c did not open in the editor"
picture 1
echo "ok: the editor shows main.c"

echo "Step 2: the project built from its context menu"
mark_events
to_row Hello
xdotool key --clearmodifiers Menu
desktop_wait menus_are 1 || fail "the menu key showed no context menu"
picture 2
# "Build" is the first entry.
xdotool key --clearmodifiers Down Return
wait_event "^build Build complete$"
elf=$(find "$sample" -name Hello.elf -newer "$solution" | head -n 1)
[ -n "$elf" ] || fail "no Hello.elf after the build"
echo "ok: built $elf"

echo "Step 3: a new file added to Source Files through the New File dialog, saved by the next build"
to_row "Source"
xdotool key --clearmodifiers Menu
desktop_wait menus_are 1 || fail "no context menu on Source Files"
xdotool key --clearmodifiers w
dialog=$(desktop_window "$ide" '^New File$') || fail "Add New File showed no New File dialog"
picture 3
# The name field has the focus with its hint selected: typing replaces it.
xdotool type --delay 20 walk
xdotool key --clearmodifiers Return
gone() { ! xdotool search --all --onlyvisible --pid "$ide" --name '^New File$' >/dev/null 2>&1; }
desktop_wait gone || fail "the New File dialog stayed open"
made() { [ -n "$(find "$sample" -name 'walk.*' -newer "$solution" -print -quit)" ]; }
desktop_wait made || fail "no walk file was made"
added=$(find "$sample" -name 'walk.*' -newer "$solution" -print -quit)
desktop_wait caption_has "$(basename "$added")" || fail "the new file did not open in the editor"
# A build saves the solution first.
mark_events
keys F7
wait_event "^build Build complete$"
saved_with() { grep -qF "\"$(basename "$added")\"" "$solution"; }
desktop_wait saved_with || fail "the build did not save the new file into the solution"
xmllint --noout "$solution" || fail "the saved solution is not well-formed"
picture 4
echo "ok: $(basename "$added") is in Source Files and in the saved solution"

echo "Step 4: the new file taken out with its context menu's Remove, saved by the next build"
to_row walk
xdotool key --clearmodifiers Menu
desktop_wait menus_are 1 || fail "no context menu on the new file"
picture 5
xdotool key --clearmodifiers v
desktop_wait menus_are 0 || fail "the context menu stayed open"
mark_events
keys F7
wait_event "^build Build complete$"
saved_without() { ! grep -qF "\"$(basename "$added")\"" "$solution"; }
desktop_wait saved_without || fail "the removed file is still in the saved solution"
xmllint --noout "$solution" || fail "the saved solution is not well-formed"
[ -f "$added" ] || fail "Remove deleted the file itself"
picture 6
echo "ok: out of the solution, the file itself kept"

# The solution as saved builds with the console builder.
(cd "$sample" && "$stage/bin/tessick" Hello.vzp -config "Cortex-M3 Release") >"$work/tessick.out" 2>&1 ||
  fail "tessick did not build the saved solution: $(tail -n 20 "$work/tessick.out")"
echo "ok: tessick builds the saved solution"

# A file added and taken out again leaves tessick reading the same build from the saved solution as
# from the sample as it came: every step's command line alike (folders and temporary names aside;
# the linker script is made again when the solution was saved in the second the last script was).
show() {
  (cd "$1" && "$stage/bin/tessick" Hello.vzp -config "Cortex-M3 Release" -show -rebuild 2>&1 || true) |
    sed -e "s#$1#SAMPLE#g" -e 's#kestrun-[A-Za-z0-9]*\.tmp#kestrun-TEMP.tmp#g' -e '/^ *Generating linker script$/d'
}
# Built as the saved one was, so that both have the board's memory map the link step reads.
(cd "$work/pristine" && "$stage/bin/tessick" Hello.vzp -config "Cortex-M3 Release") >"$work/tessick-pristine.out" 2>&1 ||
  fail "tessick did not build the sample: $(tail -n 20 "$work/tessick-pristine.out")"
show "$work/pristine" >"$work/pristine.show"
show "$sample" >"$work/saved.show"
[ -s "$work/saved.show" ] || fail "tessick showed nothing for the saved solution"
diff "$work/pristine.show" "$work/saved.show" >"$work/show.diff" ||
  fail "tessick reads another build from the saved solution: $(head -n 20 "$work/show.diff")"
echo "ok: tessick reads the same build from the saved solution as from the sample"

echo "Step 5: the target processor chosen from Hello's context menu, saved by the next build"
to_row Hello
xdotool key --clearmodifiers Menu
desktop_wait menus_are 1 || fail "no context menu on Hello"
# "y" is the mnemonic of both memory-map entries: it makes the first current. Four entries on is the
# processor menu.
xdotool key --clearmodifiers y Down Down Down Down Right
desktop_wait menus_are 2 || fail "the Target Processor menu did not open"
picture 7
xdotool key --clearmodifiers Down Return
desktop_wait menus_are 0 || fail "the menus stayed open"
mark_events
keys F7
wait_event "^build "
saved_target() { grep -qF 'Target="LM3S6965"' "$solution"; }
desktop_wait saved_target || fail "the chosen processor is not in the saved solution"
xmllint --noout "$solution" || fail "the saved solution is not well-formed"
echo "ok: Hello's Target is LM3S6965 in the saved solution"

echo "Step 6: Project > Add New Project twice (Ctrl+Shift+N): each project shows and becomes active at once"
for n in 1 2; do
  mark_events
  keys ctrl+shift+n
  desktop_window "$ide" '^New Project$' >/dev/null || fail "Add New Project showed no New Project dialog"
  # From the name field back to the templates (the solution choices are off while "Empty Solution"
  # is chosen), on to "Staging"; its proposed name is taken.
  xdotool key --clearmodifiers shift+Tab Right
  sleep 0.5
  [ "$n" = 1 ] && picture 8
  xdotool key --clearmodifiers Return
  wait_event "^project Staging_$n$"
  no_dialog() { ! xdotool search --all --onlyvisible --pid "$ide" --name '^New Project$' >/dev/null 2>&1; }
  desktop_wait no_dialog || fail "the New Project dialog stayed open"
done
sleep 0.5
picture 9
echo "ok: Staging_1 and Staging_2 became the active project as they were made"
