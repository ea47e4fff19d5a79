#!/usr/bin/env bash
# ctest gives every test of the build its environment by itself (README's one-test command runs
# without scripts/test): the sanitizers' options with the leak suppressions and the offscreen
# platform, keeping what is already set; and a test program's time limit is scripts/test's 300 s.
# usage: test-environment-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fails=0 checks=0
check() { checks=$((checks + 1)); if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }

check 'grep -q "^include(\"$build/TestEnvironment.cmake\")" "$build/CTestTestfile.cmake"'
cat > "$work/probe.cmake" <<CMAKE
include("$build/TestEnvironment.cmake")
foreach(name ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS QT_QPA_PLATFORM)
  message("\${name}=\$ENV{\${name}}")
endforeach()
CMAKE
got=$(env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS -u QT_QPA_PLATFORM cmake -P "$work/probe.cmake" 2>&1)
check 'printf "%s\n" "$got" | grep -qx "LSAN_OPTIONS=suppressions=$src/scripts/lsan.supp:print_suppressions=0"'
check '[ -f "$src/scripts/lsan.supp" ]'
check 'printf "%s\n" "$got" | grep -qx "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0"'
check 'printf "%s\n" "$got" | grep -qx "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"'
check 'printf "%s\n" "$got" | grep -qx "QT_QPA_PLATFORM=offscreen"'
got=$(LSAN_OPTIONS=mine cmake -P "$work/probe.cmake" 2>&1)
check 'printf "%s\n" "$got" | grep -qx "LSAN_OPTIONS=mine"'

# Every test program's limit (a test named *_tests) is 300 s.
programs=$(find "$build" -name CTestTestfile.cmake -exec grep -h '^set_tests_properties(\[=\[[a-z0-9_]*_tests\]=\] ' {} +)
limits=$(printf "%s\n" "$programs" | grep -c 'TIMEOUT "300"' || true)
long=$(printf "%s\n" "$programs" | grep -v -c 'TIMEOUT "300"' || true)
check '[ "$limits" -gt 0 ] && [ "$long" -eq 0 ]'
echo "$((checks - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
