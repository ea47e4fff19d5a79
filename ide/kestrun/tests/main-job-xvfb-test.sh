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
desktop_require Xvfb xdotool xprop xwininfo openbox gdb-multiarch qemu-system-arm

desktop_begin
fail() { echo "FAIL: $*"; echo "--- main job:"; cat "$work/job.out" 2>/dev/null || true; echo "--- events:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }
mkdir -p "$work/gate" "$screens"

desktop_start_x

env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
    KESTRUN_EVENT_LOG="$work/events.log" MAIN_JOB_STEP_GATE="$work/gate" "$top/scripts/main-job" "$stage" \
    >"$work/job.out" 2>&1 &
job=$!
pids+=($job)

# Step N's "done" line of the job; the job's failure ends the test with a picture.
step_done() {
  sed -n "/^Step $1:/,\$p" "$work/job.out" | grep -q "^  done" && return 0
  kill -0 "$job" 2>/dev/null || fail "the job ended before step $1 was done"
  if grep -q "^main job: " "$work/job.out"; then picture "$1-failed"; fail "step $1 did not come about"; fi
  return 1
}
# The IDE's main window: with its caption and a normal window's type first (the splash screen is a
# tool window).
ide_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "^Kestrun for ARM" 2>/dev/null); do
    case $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) in *"= _NET_WM_WINDOW_TYPE_NORMAL"*) echo "$w"; return 0;; esac
  done
  return 1
}
picture() { QT_QPA_PLATFORM=xcb "$grab" "$screens/main-job-step-$1.png" 2>/dev/null || fail "no picture of step $1"; }
located() { grep '^located main.c ' "$work/events.log" | sed -n "${1}p" | awk '{ print $3 }'; }
# The caption a step leaves; the IDE may show it a little after it logs the step's event.
caption_of_step() {
  caption=$(xdotool getwindowname "$(ide_window)" 2>/dev/null) || return 1
  case $1 in
    1) true;;
    2 | 3 | 4) [[ $caption == *"main.c"* ]];;
    5 | 6) [[ $caption == *"[break]"* ]];;
    7) [[ $caption != *"[break]"* && $caption != *"[run]"* ]];;
  esac
}

# A step may take long on a loaded machine (the build above all): the whole job has its own limit.
desktop_limit=${DESKTOP_LIMIT:-1200}
for n in 1 2 3 4 5 6 7; do
  desktop_wait step_done "$n" || fail "step $n was not done"
  caption=
  desktop_wait caption_of_step "$n" || { picture "$n-failed"; fail "step $n: caption '$caption'"; }
  picture "$n"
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
set remotetimeout 300
target remote | exec timeout 300 qemu-system-arm -M lm3s6965evb -nographic -monitor none -serial none -S -gdb stdio -kernel "$elf"
break main
continue
info line *\$pc
next
info line *\$pc
kill
quit
GDB
# What gdb printed is checked, not its status: the kill at the end races qemu's going away ("Remote
# communication error ... Broken pipe") now and then, after both lines are out.
gdb-multiarch -batch -nx -x "$work/lines.gdb" "$elf" >"$work/gdb.out" 2>&1 || true
lines=$(sed -n 's/^Line \([0-9]*\) of .*/\1/p' "$work/gdb.out")
first=$(echo "$lines" | sed -n 1p)
second=$(echo "$lines" | sed -n 2p)
[ -n "$first" ] && [ -n "$second" ] || fail "gdb on qemu gave no lines: $(cat "$work/gdb.out")"
[ "$(located 1)" = "$first" ] || fail "F5 stopped on line $(located 1), gdb's break main on $first"
[ "$(located 2)" = "$second" ] || fail "F10 stopped on line $(located 2), gdb's next on $second"
echo "ok: F5 and F10 stop on gdb's lines $first and $second"

# The terminal's text against ambrel -serve's output of the same program.
(cd "$sample" && XDG_CONFIG_HOME="$work/config" timeout 300 "$stage/bin/ambrel" -target sim -solution Hello.vzp \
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
job_ended() { ! kill -0 "$job" 2>/dev/null; }
desktop_wait job_ended || fail "the job did not end when the IDE was closed"
wait "$job" || rc=$?
[ "$rc" -eq 0 ] || fail "the job ended with $rc"
echo "ok: the job ends with the IDE"
