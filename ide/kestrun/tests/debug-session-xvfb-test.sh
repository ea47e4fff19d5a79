#!/usr/bin/env bash
# The staged IDE on an X server of its own with a window manager, driven from the keyboard through
# debug sessions on the simulator. Externally built images made here with the cross tool chain: an
# Intel hex one debugged to main with F5 (its initial breakpoint an address), restarted with
# Ctrl+Shift+F5 and stopped with Shift+F5, verified with Ctrl+T, V, another image downloaded and
# verified from the targets window's context menu; a binary one handed over as a second start, its
# load address asked for. Then, the IDE started again with the initial breakpoint at main, the
# sample, out of date: F5's question answered Yes with "Don't show this dialog again" ticked (stored,
# and the next F5 builds unasked), Restart running it to its end, and Close Solution's "Stop
# Debugging?" answered Yes ticked (stored, and the next close stops unasked).
# Pictures: debug-session-*.png.
# Usage: debug-session-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=$(cd "${1:?usage: debug-session-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}" && pwd)
grab=${2:?}
screens=${3:?}
. "$(dirname "$0")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox crudini arm-none-eabi-gcc arm-none-eabi-objcopy arm-none-eabi-nm

desktop_begin
fail() { echo "FAIL: $*"; echo "--- events:"; cat "$work/events.log" 2>/dev/null || true; picture failed || true; exit 1; }
picture() { QT_QPA_PLATFORM=xcb "$grab" "$screens/debug-session-$1.png" 2>/dev/null; }
mkdir -p "$screens"

# Two programs of the cross tool chain alone, a vector table and main counting by 1 or by 2, as
# Intel hex and binary images.
images=$work/images
mkdir -p "$images"
cat > "$images/prog.ld" <<'LD'
MEMORY { FLASH (rx) : ORIGIN = 0, LENGTH = 256K
         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K }
ENTRY(reset_handler)
SECTIONS { .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH
           .bss : { *(.bss*) *(COMMON) } > RAM }
LD
for step in 1 2; do
  cat > "$images/count$step.c" <<C
volatile unsigned counter;
int main(void)
{
  for (;;)
    counter += $step;
}
void reset_handler(void)
{
  main();
}
__attribute__((section(".vectors"), used)) static void *const vectors[] = {(void *)0x20001000, (void *)reset_handler};
C
  arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O0 -nostdlib -T "$images/prog.ld" -o "$images/count$step.elf" \
    "$images/count$step.c" || fail "the cross compiler failed"
  arm-none-eabi-objcopy -O ihex "$images/count$step.elf" "$images/count$step.hex"
  arm-none-eabi-objcopy -O binary "$images/count$step.elf" "$images/count$step.bin"
done
main=$(arm-none-eabi-nm "$images/count1.elf" | awk '$3 == "main" { print $1 }')
entry=$(arm-none-eabi-nm "$images/count1.elf" | awk '$3 == "reset_handler" { print $1 }')
[ -n "$main" ] && [ -n "$entry" ] || fail "no main or reset_handler in the image"
board=$stage/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so
solution() { # NAME FILE [MORE ATTRIBUTES]
  cat > "$images/$1.vzp" <<VZP
<!DOCTYPE Kestrun_Project_File>
<solution Name="$1" version="1">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="$1">
    <configuration Name="Common" project_type="Externally Built Executable" external_build_file_name="$2" $3
      arm_architecture="v7M" arm_core_type="Cortex-M3" arm_target_debug_interface_type="ADIv5" arm_endian="Little"
      arm_simulator_memory_simulation_filename="$board"/>
  </project>
</solution>
VZP
}
solution Hex "$images/count1.hex" ''
solution Bin "$images/count1.bin" "external_start_address=\"0x$(printf '%x' $((0x$entry | 1)))\""

# Settings as the options dialog stores them: the initial breakpoint at main's address.
store="$work/config/Tellwyn Associates Limited/Kestrun for ARM.ini"
section='Tellwyn%20Associates%20Limited'
prefix='Kestrun%20for%20ARM\'
mkdir -p "$(dirname "$store")"
crudini --set "$store" "$section" "${prefix}Environment\\Debugger\\Initial%20Breakpoint" "0x$main"
setting() { crudini --get "$store" "$section" "${prefix}$1" 2>/dev/null || true; }

desktop_start_x
ide_env=(env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
         KESTRUN_EVENT_LOG="$work/events.log")
"${ide_env[@]}" "$stage/bin/kestrun" "$images/Hex.vzp" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "no window of the IDE appeared"
touch "$work/events.log"
alive() { kill -0 "$ide" 2>/dev/null || fail "the IDE ended: $(cat "$work/ide.out")"; }
logged() { grep -q -- "$1" "$work/events.log" || { alive; false; }; }
mark=0
mark_events() { mark=$(wc -l < "$work/events.log"); }
since() { tail -n +"$((mark + 1))" "$work/events.log" | grep -q -- "$1" || { alive; false; }; }
keys() { xdotool windowactivate --sync "$window" key --clearmodifiers "$@"; }
caption() { xdotool getwindowname "$window" 2>/dev/null; }
caption_has() { [[ $(caption) == *"$1"* ]]; }
caption_lacks() { [[ $(caption) != *"$1"* ]]; }
# The solution closed: its editor gone from the caption, and no session.
closed() { caption_lacks "main.c" && caption_lacks "[break]"; }
# A window of the IDE with that caption, the active one; its id.
box() { desktop_window "$ide" "$1"; }
no_box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$ide" --name "$1" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable" && { echo "shown: $w [$(xdotool getwindowname "$w")] $(xwininfo -id "$w" | grep -E "geometry|Width|Height" | tr "\n" " ")"; return 1; }
  done
  return 0
}
# Hands a solution to the running IDE as a second start (a double click on the file does).
hand_over() {
  mark_events
  "${ide_env[@]}" "$stage/bin/kestrun" "$1" >"$work/second.out" 2>&1 || fail "the second start failed: $(cat "$work/second.out")"
  desktop_wait since "^project $2$" || fail "the solution $2 was not opened"
}
desktop_wait logged "^project Hex$" || fail "the solution was not opened"

# F5: downloaded and stopped at main's address, shown as disassembly.
mark_events
keys F5
desktop_wait since "^located disassembly" || fail "F5 did not stop the hex image"
desktop_wait caption_has "[break]" || fail "no [break] in the caption: $(caption)"
picture hex-at-main
echo "ok: F5 debugs the hex image to main (0x$main)"

# Restart runs it again from its entry point (nothing stops it now), Shift+F5 stops the session.
keys ctrl+shift+F5
desktop_wait caption_has "[run]" || fail "Restart did not run the program: $(caption)"
keys shift+F5
desktop_wait caption_lacks "[run]" || fail "Shift+F5 did not stop the session: $(caption)"
echo "ok: Ctrl+Shift+F5 restarts, Shift+F5 stops"

# Verify: the target still holds the image.
keys ctrl+t v
verified=$(box '^Verify Complete$') || fail "Ctrl+T, V showed no \"Verify Complete\""
xdotool windowactivate --sync "$verified" key Return
echo "ok: Ctrl+T, V verifies the hex image"

# The targets window: its context menu downloads the other image, then verifies it.
from_targets() { # "SUBMENU KEYS" DOWNS FILE
  keys ctrl+alt+t
  sleep 0.5
  xdotool key --clearmodifiers Menu
  desktop_wait desktop_menus_are "$ide" 1 || fail "no context menu in the targets window"
  # "Disconnect" shares its mnemonic with "Download File": a second D moves on to it.
  xdotool key --clearmodifiers --delay 100 $1
  desktop_wait desktop_menus_are "$ide" 2 || fail "no submenu after $1"
  local i
  for ((i = 0; i < $2; ++i)); do xdotool key --clearmodifiers Down; done
  xdotool key --clearmodifiers Return
  local dialog
  dialog=$(box '^Select Intel Hex file to ') || fail "no file dialog for $1"
  # The dialog may still be reading its folder, which can clear a name typed meanwhile: the name
  # is typed again while the dialog stays.
  local try t
  for try in 1 2 3; do
    xdotool windowactivate --sync "$dialog" key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$3"
    xdotool key --clearmodifiers Return
    for ((t = 0; t < 50; ++t)); do
      no_box '^Select Intel Hex file to ' >/dev/null && return 0
      sleep 0.1
    done
  done
  fail "the file dialog for $1 stayed after its name was typed three times"
}
from_targets "d d Right" 2 "$images/count2.hex"
from_targets v 2 "$images/count2.hex"
verified=$(box '^Verify Complete$') || fail "the targets window's verify of the downloaded image failed"
xdotool windowactivate --sync "$verified" key Return
echo "ok: the targets window downloads and verifies another image"

# The binary image, handed over as a second start: no load address in the project, so F5 asks.
hand_over "$images/Bin.vzp" Bin
mark_events
keys F5
address=$(box '^Specify Load Address$') || fail "F5 did not ask for the binary image's load address"
xdotool windowactivate --sync "$address" type --delay 20 "0"
xdotool key --clearmodifiers Return
desktop_wait since "^located disassembly" || fail "F5 did not stop the binary image"
desktop_wait caption_has "[break]" || fail "no [break] in the caption: $(caption)"
picture bin-at-main
keys shift+F5
desktop_wait caption_lacks "[break]" || fail "Shift+F5 did not stop the session"
echo "ok: F5 asks for the binary image's load address and debugs it to main"

# The IDE again, its initial breakpoint at main once more, on the sample, out of date: the question,
# answered Yes with its box ticked.
start_ide() { # SOLUTION
  "${ide_env[@]}" "$stage/bin/kestrun" "$1" >"$work/ide.out" 2>&1 &
  ide=$!
  pids+=($ide)
  window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "no window of the IDE appeared"
}
close_ide() {
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 || true
  ended() { ! kill -0 "$ide" 2>/dev/null; }
  desktop_wait ended || fail "the IDE did not close"
}
close_ide
crudini --del "$store" "$section" "${prefix}Environment\\Debugger\\Initial%20Breakpoint"
cp -a "$stage/samples/Hello" "$work/Hello"
mark_events
start_ide "$work/Hello/Hello.vzp"
desktop_wait since "^project Hello$" || fail "the sample was not opened"
[ "$(setting 'Environment\Build\Build%20Before%20Debug')" != Yes ] || fail "Build Before Debug is on before the question"
mark_events
keys F5
question=$(box '^Kestrun$') || fail "F5 did not ask whether to build"
picture build-question
xdotool windowactivate --sync "$question" key --clearmodifiers alt+d y
desktop_wait since "^located main.c " || fail "F5 did not build and stop at main"
since "^build " || fail "F5 did not build"
[ "$(setting 'Environment\Build\Build%20Before%20Debug')" = Yes ] || fail "the ticked box did not turn Build Before Debug on"
echo "ok: the build question, ticked, turns Build Before Debug on"

# Restart: the program starts again from its entry point and runs to its end.
mark_events
keys ctrl+shift+F5
desktop_wait since "^exit 0$" || fail "Restart did not run the sample to its end"
desktop_wait caption_lacks "[run]" || fail "the session did not end with the program"
echo "ok: Ctrl+Shift+F5 runs the sample again to its end"

# Changed again, F5 builds without asking (the open main.c is taken again when the build is done).
touch "$work/Hello/src/main.c"
mark_events
keys F5
reload=$(box '^File Modified Externally$') || fail "the build after F5 did not offer to reload main.c"
xdotool windowactivate --sync "$reload" key Return
desktop_wait since "^located main.c " || fail "the second F5 did not stop at main"
since "^build " || fail "the second F5 did not build"
no_box '^Kestrun$' || fail "the second F5 asked again"
echo "ok: F5 builds unasked"

# Close Solution while debugging: "Stop Debugging?", Yes with its box ticked.
[ "$(setting 'Environment\Build\Inhibit%20Debugger%20Stop%20Dialog')" != Yes ] || fail "the stop question is silenced before"
keys alt+f t
stop=$(box '^Stop Debugging\?$') || fail "Close Solution did not ask to stop debugging"
picture stop-question
xdotool windowactivate --sync "$stop" key --clearmodifiers alt+d y
desktop_wait closed || fail "the solution was not closed: $(caption)"
[ "$(setting 'Environment\Build\Inhibit%20Debugger%20Stop%20Dialog')" = Yes ] || fail "the ticked box did not silence the stop question"
echo "ok: Stop Debugging?, ticked, is stored"

# Again: the session stops and the solution closes without the question.
hand_over "$work/Hello/Hello.vzp" Hello
mark_events
keys F5
desktop_wait since "^located main.c " || fail "F5 did not stop at main"
keys alt+f t
desktop_wait closed || fail "the solution was not closed unasked: $(caption)"
no_box '^Stop Debugging\?$' || fail "Stop Debugging? was asked again"
echo "ok: Close Solution stops the session unasked"

close_ide
echo "ok: the IDE closed"
