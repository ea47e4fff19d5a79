#!/usr/bin/env bash
# The main job (scripts/main-job) on an X server of its own with a window manager: the IDE from the
# staged installation, driven with the keyboard through its steps. After each step a picture
# (main-job-step-N.png) and the IDE's state: the caption, the line where F5 and F10 stop against
# gdb's break main and next on the emulated board, and the program's output in the Debug I/O
# Terminal against ambrel -serve's. The IDE is left open by the job and closed here.
# Usage: main-job-xvfb-test.sh STAGE_DIR SCREEN_GRAB_PROGRAM SCREENS_DIR
set -euo pipefail
stage=$(cd "${1:?usage: main-job-xvfb-test.sh STAGE_DIR SCREEN_GRAB SCREENS_DIR}" && pwd)
grab=${2:?}
screens=${3:?}
top=$(cd "$(dirname "$0")/../../.." && pwd)
. "$(dirname "$0")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool openbox gdb-multiarch qemu-system-arm

desktop_begin
fail() { echo "FAIL: $*"; echo "--- main job:"; cat "$work/job.out" 2>/dev/null || true; echo "--- events:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }
mkdir -p "$work/gate" "$screens"

desktop_start_x

env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    KESTRUN_EVENT_LOG="$work/events.log" MAIN_JOB_STEP_GATE="$work/gate" "$top/scripts/main-job" "$stage" \
    >"$work/job.out" 2>&1 &
job=$!
pids+=($job)

# Waits for step N's "done" line of the job.
wait_step() {
  local n=$1
  for _ in $(seq 1 1800); do
    if sed -n "/^Step $n:/,\$p" "$work/job.out" | grep -q "^  done"; then return 0; fi
    kill -0 "$job" 2>/dev/null || fail "the job ended before step $n was done"
    if grep -q "^main job: " "$work/job.out"; then picture "$n-failed"; fail "step $n did not come about"; fi
    sleep 0.2
  done
  fail "step $n was not done"
}
ide_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "^Kestrun for ARM" 2>/dev/null); do
    [ "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n "s/^WIDTH=//p")" -gt 500 ] 2>/dev/null && { echo "$w"; return; }
  done
}
picture() { QT_QPA_PLATFORM=xcb "$grab" "$screens/main-job-step-$1.png" 2>/dev/null || fail "no picture of step $1"; }
located() { grep '^located main.c ' "$work/events.log" | sed -n "${1}p" | awk '{ print $3 }'; }

for n in 1 2 3 4 5 6 7; do
  wait_step "$n"
  sleep 0.5
  picture "$n"
  caption=$(xdotool getwindowname "$(ide_window)")
  case $n in
    2 | 3 | 4) [[ $caption == *"main.c"* ]] || fail "step $n: caption '$caption'";;
    5 | 6) [[ $caption == *"[break]"* ]] || fail "step $n: caption '$caption' while stopped";;
    7) [[ $caption != *"[break]"* && $caption != *"[run]"* ]] || fail "step 7: caption '$caption' after the end";;
  esac
  echo "ok: step $n ($caption)"
  touch "$work/gate/$n"
done

sample=$(sed -n 's/^Sample copy: //p' "$work/job.out")
elf="$sample/Cortex-M3 Debug/Hello.elf"
[ -f "$elf" ] || fail "no image $elf"
grep -q '"Greetings from the "' "$sample/src/main.c" || fail "main.c was not changed"

# gdb's lines on the emulated board: break main, then next.
cat > "$work/lines.gdb" <<GDB
set pagination off
set confirm off
target remote | exec timeout 60 qemu-system-arm -M lm3s6965evb -nographic -monitor none -serial none -S -gdb stdio -kernel "$elf"
break main
continue
info line *\$pc
next
info line *\$pc
kill
quit
GDB
lines=$(gdb-multiarch -batch -nx -x "$work/lines.gdb" "$elf" 2>/dev/null | sed -n 's/^Line \([0-9]*\) of .*/\1/p')
first=$(echo "$lines" | sed -n 1p)
second=$(echo "$lines" | sed -n 2p)
[ -n "$first" ] && [ -n "$second" ] || fail "gdb gave no lines: $lines"
[ "$(located 1)" = "$first" ] || fail "F5 stopped on line $(located 1), gdb's break main on $first"
[ "$(located 2)" = "$second" ] || fail "F10 stopped on line $(located 2), gdb's next on $second"
echo "ok: F5 and F10 stop on gdb's lines $first and $second"

# The terminal's text against ambrel -serve's output of the same program.
(cd "$sample" && XDG_CONFIG_HOME="$work/config" timeout 60 "$stage/bin/ambrel" -target sim -solution Hello.vzp \
   -project Hello -config "Cortex-M3 Debug" -quiet -serve </dev/null >"$work/serve.out" 2>"$work/serve.err") ||
  fail "ambrel -serve failed: $(cat "$work/serve.err")"
sed -n 's/^output //p' "$work/events.log" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$work/terminal.out"
diff -u "$work/serve.out" "$work/terminal.out" || fail "the terminal differs from ambrel -serve's output"
grep -q "Greetings from the Cortex-M3 board" "$work/terminal.out" || fail "the new greeting is not in the terminal"
grep -q '^exit 0$' "$work/events.log" || fail "the program did not exit with 0"
echo "ok: the terminal shows what ambrel -serve prints"

# The IDE stayed open; closing it ends the job.
kill -0 "$job" 2>/dev/null || fail "the job ended without the IDE being closed"
xdotool windowactivate --sync "$(ide_window)" key --clearmodifiers alt+F4
rc=0
for _ in $(seq 1 300); do kill -0 "$job" 2>/dev/null || break; sleep 0.1; done
kill -0 "$job" 2>/dev/null && fail "the job did not end when the IDE was closed"
wait "$job" || rc=$?
[ "$rc" -eq 0 ] || fail "the job ended with $rc"
echo "ok: the job ends with the IDE"
