# Shared by the desktop tests that debug the debugger windows' test program on the simulator, sourced
# after `set -euo pipefail` with the arguments STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR PROGRAM_ELF
# PROGRAM_SOURCE_DIR: the staged IDE on an X server of its own (desktop-session.sh) with the program
# as an externally built executable beside its source, opened and ready for keys.
#   $stage $grab $screens $work  the arguments and the private folder
#   $ide $window                 the IDE's process and main window
#   fail TEXT                    ends the test, with the event log
#   keys KEY...                  keys to the main window
#   mark_events; since PATTERN   a line of the event log since the mark
#   close_ide                    stops debugging and closes the IDE, answering a question on the way
usage="usage: $(basename "$0") STAGE_DIR SCREEN_GRAB SCREENS_DIR ELF SOURCE_DIR"
stage=$(cd "${1:?$usage}" && pwd)
grab=${2:?$usage}
screens=${3:?$usage}
elf=${4:?$usage}
sources=${5:?$usage}
. "$(dirname "${BASH_SOURCE[0]}")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool xprop xwininfo openbox

desktop_begin
fail() { echo "FAIL: $*"; echo "--- events:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }
mkdir -p "$screens"

# An externally built executable on the simulator, with its source beside it.
cp "$elf" "$work/windows.elf"
cp "$sources/windows.c" "$work/windows.c"
cat > "$work/Data.vzp" <<VZP
<!DOCTYPE Kestrun_Project_File>
<solution Name="Data" version="1">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="Data">
    <configuration Name="Common" project_type="Externally Built Executable" external_build_file_name="$work/windows.elf"
      arm_architecture="v7M" arm_core_type="Cortex-M3" arm_target_debug_interface_type="ADIv5" arm_endian="Little"
      arm_simulator_memory_simulation_filename="$stage/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so"/>
    <file file_name="windows.c"/>
  </project>
</solution>
VZP

desktop_start_x
env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" KESTRUN_EVENT_LOG="$work/events.log" \
    "$stage/bin/kestrun" "$work/Data.vzp" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
window=$(desktop_window "$ide" '^Kestrun for ARM') || fail "no window of the IDE appeared"
touch "$work/events.log"
logged() { grep -q -- "$1" "$work/events.log" || { kill -0 "$ide" 2>/dev/null || fail "the IDE ended: $(cat "$work/ide.out")"; false; }; }
desktop_wait logged "^project Data$" || fail "the solution was not opened"
keys() { xdotool windowactivate --sync "$window" key --clearmodifiers "$@"; }
# Events from now on only.
mark=0
mark_events() { mark=$(wc -l < "$work/events.log"); }
since() { tail -n +"$((mark + 1))" "$work/events.log" | grep -q -- "$1"; }
close_ide() {
  xdotool windowactivate --sync "$window" key --clearmodifiers shift+F5 alt+F4 || true
  ended() { ! kill -0 "$ide" 2>/dev/null; }
  if ! desktop_wait ended; then
    # A question on the way out (stop debugging, save) is answered with its default.
    xdotool key --clearmodifiers Return || true
    desktop_wait ended || fail "the IDE did not close"
  fi
  echo "ok: the IDE closed"
}
