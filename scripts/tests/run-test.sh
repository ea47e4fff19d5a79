#!/usr/bin/env bash
# scripts/run shows one line per step and keeps the steps' full output in out/run.log; a failing
# step names the log. Driven with stand-ins for the package installer, cmake and the main job.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/top/scripts" "$work/bin"
cp "$src/scripts/run" "$src/scripts/steps.sh" "$work/top/scripts/"
cat > "$work/top/scripts/install-deps" <<'SH'
#!/usr/bin/env bash
for i in $(seq 1000); do echo "Unpacking package-$i ..."; done
SH
cat > "$work/top/scripts/main-job" <<'SH'
#!/usr/bin/env bash
echo "main job on $1"
SH
cat > "$work/bin/cmake" <<'SH'
#!/usr/bin/env bash
echo "cmake $*"
if [ "$1" = --build ]; then for i in 1 2 3; do echo "[$i/3] Building CXX object step$i.o"; done; fi
if [ "${FAIL_BUILD:-}" = 1 ] && [ "$1" = --build ]; then echo "compile error in x.cpp" >&2; exit 2; fi
SH
chmod +x "$work/top/scripts/"* "$work/bin/cmake"
fails=0
check() { if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }

out=$(PATH="$work/bin:$PATH" "$work/top/scripts/run")
log=$work/top/out/run.log
check '[ "$(printf "%s\n" "$out" | wc -l)" -le 8 ]'
check 'printf "%s\n" "$out" | grep -q "^Installing missing packages ... done$"'
check 'printf "%s\n" "$out" | grep -q "^main job on $work/top/out/install$"'
check '! printf "%s\n" "$out" | grep -q Unpacking'
check '[ "$(grep -c Unpacking "$log")" -eq 1000 ]'

set +e
out=$(FAIL_BUILD=1 PATH="$work/bin:$PATH" "$work/top/scripts/run")
rc=$?
set -e
check '[ "$rc" -eq 2 ]'
check 'printf "%s\n" "$out" | grep -q "^Building ... failed (exit status 2)$"'
check 'printf "%s\n" "$out" | grep -q "$log"'
check 'printf "%s\n" "$out" | grep -q "compile error in x.cpp"'
check '! printf "%s\n" "$out" | grep -q "main job"'
# On a terminal the build's line counts the steps done, and ends as one line.
out=$(PATH="$work/bin:$PATH" script -qec "$work/top/scripts/run" /dev/null | tr -d '\033')
check 'printf "%s" "$out" | grep -q "Building ... 2 of 3 steps"'
check 'printf "%s\n" "$out" | grep -q "Building ... done"'
out=$(FAIL_BUILD=1 PATH="$work/bin:$PATH" script -qec "$work/top/scripts/run" /dev/null | tr -d '\033' || true)
check 'printf "%s\n" "$out" | grep -q "Building ... failed (exit status 2)"'
check 'printf "%s\n" "$out" | grep -q "$log"'
check '! printf "%s\n" "$out" | grep -q "main job"'
echo "$((15 - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
