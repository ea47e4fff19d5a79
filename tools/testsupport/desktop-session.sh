# Shared by the desktop tests: sourced after `set -euo pipefail`.
#   desktop_require TOOL...  ends the test when a tool is missing (require_tool, missing-tool.sh)
#   desktop_begin            a private folder $work (config/ and a private run/ below it), removed at exit
#                            with every process whose id is in $pids
#   desktop_start_x          an X server of its own ($display, also exported as DISPLAY) with a window manager

. "$(dirname "${BASH_SOURCE[0]}")/missing-tool.sh"

desktop_require() { require_tool "$@"; }

desktop_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

desktop_begin() {
  work=$(mktemp -d)
  pids=()
  trap desktop_cleanup EXIT
  mkdir -p "$work/config" "$work/run"
  chmod 700 "$work/run"
  # The whole IDE runs in each test: leaks are the unit tests' business.
  export ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0
}

desktop_start_x() {
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
  pids+=($!)
  local _
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=:$(cat "$work/display")
  export DISPLAY=$display
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
}
