#!/usr/bin/env bash
# scripts/test shows one line per step and keeps the steps' full output in out/test.log, shows what
# failed tests printed and ends with ctest's summary line, with ctest's exit status. Driven with
# stand-ins for the package installer, cmake and ctest.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/top/scripts" "$work/bin"
cp "$src/scripts/test" "$src/scripts/steps.sh" "$work/top/scripts/"
cat > "$work/top/scripts/install-deps" <<'SH'
#!/usr/bin/env bash
for i in $(seq 100); do echo "Unpacking package-$i ..."; done
SH
cat > "$work/bin/cmake" <<'SH'
#!/usr/bin/env bash
if [ "$1" = --build ]; then
  for i in 1 2 3; do echo "[$i/3] Building CXX object step$i.o"; done
  if [ "${FAIL_BUILD:-}" = 1 ]; then echo "compile error in x.cpp" >&2; exit 2; fi
else
  echo "-- The CXX compiler identification is GNU 12.2.0"
  echo "-- Found Qt6Core: version 6.4.2"
  echo "-- Build files have been written to: out/test"
fi
SH
cat > "$work/bin/ctest" <<'SH'
#!/usr/bin/env bash
echo "Test project $PWD/out/test"
echo "    Start 1: a.Passes"
echo "1/3 Test #1: a.Passes .........................   Passed    0.01 sec"
echo "    Start 2: b.Fails"
echo "2/3 Test #2: b.Fails ..........................***Failed    0.02 sec"
echo "expected 1, got 2 in b"
echo "    Start 3: c.Skips"
echo "3/3 Test #3: c.Skips ..........................***Skipped   0.00 sec"
echo "SKIP: duk is not installed"
echo
echo "67% tests passed, 1 tests failed out of 3"
echo
echo "Total Test time (real) =   0.05 sec"
echo
echo "The following tests did not run:"
printf '\t  3 - c.Skips (Skipped)\n'
echo
echo "The following tests FAILED:"
printf '\t  2 - b.Fails (Failed)\n'
echo "Errors while running CTest"
exit 8
SH
chmod +x "$work/top/scripts/"* "$work/bin/"*
fails=0 checks=0
check() { checks=$((checks + 1)); if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }
log=$work/top/out/test.log

set +e
out=$(PATH="$work/bin:$PATH" "$work/top/scripts/test")
rc=$?
set -e
check '[ "$rc" -eq 8 ]'
check '[ "$(printf "%s\n" "$out" | tail -n 1)" = "67% tests passed, 1 tests failed out of 3" ]'
check 'printf "%s\n" "$out" | grep -q "^Configuring the test build ... done$"'
check 'printf "%s\n" "$out" | grep -q "^Testing ... failed (exit status 8)$"'
check 'printf "%s\n" "$out" | grep -q "^expected 1, got 2 in b$"'
check 'printf "%s\n" "$out" | grep -q "b.Fails (Failed)"'
check '! printf "%s\n" "$out" | grep -q "a.Passes\|SKIP: duk\|Unpacking\|Found Qt6Core"'
check '[ "$(printf "%s\n" "$out" | wc -l)" -le 20 ]'
check '[ "$(grep -c Unpacking "$log")" -eq 100 ]'
check 'grep -q "Found Qt6Core" "$log" && grep -q "^\[3/3\]" "$log" && grep -q "a.Passes" "$log"'

set +e
out=$(FAIL_BUILD=1 PATH="$work/bin:$PATH" "$work/top/scripts/test")
rc=$?
set -e
check '[ "$rc" -eq 2 ]'
check 'printf "%s\n" "$out" | grep -q "^Building ... failed (exit status 2)$"'
check 'printf "%s\n" "$out" | grep -q "compile error in x.cpp"'
check '! printf "%s\n" "$out" | grep -q "^Testing"'

# On a terminal each line shows its progress and ends as one line.
out=$(PATH="$work/bin:$PATH" script -qec "$work/top/scripts/test" /dev/null | tr -d '\033\r' || true)
check 'printf "%s" "$out" | grep -q "Configuring the test build ... Found Qt6Core"'
check 'printf "%s" "$out" | grep -q "Building ... 2 of 3 steps"'
check 'printf "%s" "$out" | grep -q "Testing ... 2 of 3 tests, 1 failed"'
check '[ "$(printf "%s\n" "$out" | sed "/^\$/d" | tail -n 1)" = "67% tests passed, 1 tests failed out of 3" ]'
echo "$((checks - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
