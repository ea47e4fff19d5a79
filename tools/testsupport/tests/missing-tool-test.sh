#!/usr/bin/env bash
# require_tool and missing_tool end a shell test as skipped (77), or as failed under CI=true.
set -euo pipefail
helper=$(cd "$(dirname "$0")/.." && pwd)/missing-tool.sh
failed=0
check() { # expected-status CI-value command...
  local expected=$1 ci=$2 status=0
  shift 2
  CI=$ci bash -c 'set -euo pipefail; . "$0"; "$@"; exit 0' "$helper" "$@" >/dev/null || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAILED: CI=$ci $*: exit status $status, expected $expected"
    failed=1
  fi
}
check 77 ""    require_tool sh no-such-tool-here
check 77 false require_tool no-such-tool-here
check 1  true  require_tool sh no-such-tool-here
check 0  true  require_tool sh bash
check 77 ""    missing_tool "no German locale"
check 1  true  missing_tool "no German locale"
[ "$failed" -eq 0 ] && echo "6 passed, 0 failed"
exit "$failed"
