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
# The fuzz targets' build, which runs under CI: FAIL_FUZZ=1 makes it fail.
cat > "$work/top/scripts/fuzz" <<'SH'
#!/usr/bin/env bash
echo "fuzz $* with $FUZZ_JOBS jobs" > "$(dirname "$0")/../fuzz-args.txt"
echo "[1/2] Building CXX object fuzz.o"
if [ "${FAIL_FUZZ:-}" = 1 ]; then echo "fuzz/x/X.cpp:3:1: error: unknown type name 'y'"; exit 1; fi
echo "[2/2] Linking CXX executable fuzz/x_fuzz"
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
# PASS_TESTS=1: every test passes.
sed -i '2i if [ "${PASS_TESTS:-}" = 1 ]; then echo "100% tests passed, 0 tests failed out of 3"; exit 0; fi' "$work/bin/ctest"
chmod +x "$work/top/scripts/"* "$work/bin/"*
fails=0 checks=0
check() { checks=$((checks + 1)); if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }
log=$work/top/out/test.log
unset CI KESTRUN_TEST_FUZZ_BUILD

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
check '! printf "%s\n" "$out" | grep -q "fuzz" && [ ! -e "$work/top/fuzz-args.txt" ]'

# Under CI the fuzz targets are built too; one that fails to build fails the run, and the tests
# still run and end it with their summary.
set +e
out=$(CI=true PATH="$work/bin:$PATH" "$work/top/scripts/test")
rc=$?
set -e
check '[ "$rc" -eq 8 ]'
check 'printf "%s\n" "$out" | grep -q "^Building the fuzz targets ... done$"'
check 'grep -qx "fuzz --build-all with $(nproc) jobs" "$work/top/fuzz-args.txt"'
set +e
out=$(CI=true FAIL_FUZZ=1 PASS_TESTS=1 PATH="$work/bin:$PATH" "$work/top/scripts/test")
rc=$?
set -e
check '[ "$rc" -eq 1 ]'
check 'printf "%s\n" "$out" | grep -q "^Building the fuzz targets ... failed (exit status 1)$"'
check 'printf "%s\n" "$out" | grep -q "^  fuzz/x/X.cpp:3:1: error: unknown type name"'
check 'printf "%s\n" "$out" | grep -q "^Testing ... done$"'
check '[ "$(printf "%s\n" "$out" | tail -n 1)" = "100% tests passed, 0 tests failed out of 3" ]'
set +e
out=$(KESTRUN_TEST_FUZZ_BUILD=OFF CI=true FAIL_FUZZ=1 PASS_TESTS=1 PATH="$work/bin:$PATH" "$work/top/scripts/test")
rc=$?
set -e
check '[ "$rc" -eq 0 ] && ! printf "%s\n" "$out" | grep -q "fuzz"'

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
