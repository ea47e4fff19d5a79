# Shared by the shell tests: sourced after `set -euo pipefail`. Under CI (CI=true) scripts/install-deps
# has installed every tool the tests use, so a missing one fails the test; elsewhere the test ends as
# skipped (77, the tests' SKIP_RETURN_CODE).
#   require_tool TOOL...   ends the test so when a tool is missing
#   missing_tool MESSAGE   ends it so for what the test found missing itself

missing_tool() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $* (missing under CI=true; scripts/install-deps installs it)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

require_tool() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing_tool "$tool is not installed"
  done
}
