# The step lines of scripts/run and scripts/test, sourced by them after `set -euo pipefail` with $log
# naming the log: each step's full output goes to the log, and the terminal shows one line per step.
#   step WHAT COMMAND...               "WHAT ... done", or "failed" with the log's last lines, and exit
#   progress_step WHAT FN COMMAND...   the same; on a terminal the line also shows the progress that
#                                      the function FN finds in each line of output (FN sets $progress)
#   run_step WHAT FN COMMAND...        progress_step's line without its ending: returns the status

# The progress of ninja: "[n/m]" lines.
ninja_progress() {
  if [[ $1 =~ ^\[([0-9]+)/([0-9]+)\] ]]; then progress="${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps"; fi
}
# The progress of cmake's configure step: its latest message.
cmake_progress() {
  if [[ $1 == "-- "* ]]; then progress=${1:3:60}; fi
}

run_step() {
  local what=$1 fn=$2
  shift 2
  printf '%s ... ' "$what"
  echo "=== $what: $*" >> "$log"
  local rc=0
  if [ -z "$fn" ] || [ ! -t 1 ]; then
    "$@" >> "$log" 2>&1 || rc=$?
    return "$rc"
  fi
  { "$@" 2>&1 || echo "=== exit status $?"; } | tee -a "$log" | {
    status=0 progress= shown=
    while IFS= read -r line; do
      if [[ $line =~ ^"=== exit status "([0-9]+)$ ]]; then
        status=${BASH_REMATCH[1]}
        continue
      fi
      "$fn" "$line"
      if [ -n "$progress" ] && [ "$progress" != "$shown" ]; then
        printf '\r\033[K%s ... %s' "$what" "$progress"
        shown=$progress
      fi
    done
    exit "$status"
  } || rc=$?
  printf '\r\033[K%s ... ' "$what"
  return "$rc"
}

end_step() {
  local rc=$1
  if [ "$rc" -eq 0 ]; then
    echo "done"
    return
  fi
  echo "failed (exit status $rc)"
  echo "The full output is in $log:"
  tail -n 20 "$log" | sed 's/^/  /'
  exit "$rc"
}

step() {
  local what=$1 rc=0
  shift
  run_step "$what" "" "$@" || rc=$?
  end_step "$rc"
}

progress_step() {
  local rc=0
  run_step "$@" || rc=$?
  end_step "$rc"
}
