#!/usr/bin/env bash
# The build installed into a prefix of its own: every program and library carries the run path of its
# installed place (bin/: $ORIGIN/../lib/host; lib/host/: $ORIGIN; the boards' memory libraries and the
# source-control plug-ins in bin/ none; setup's wizard module in bin/ as a program)
# (so none into the build folder), every program starts from there (no loader error) and says its
# usage, and the installed IDE comes up offscreen on a copy of the installed sample, answers a
# second start and is closed.
# Usage: install-test.sh BUILD_DIR SHARED (ON: the suite's libraries are shared)
set -euo pipefail
build=${1:?usage: install-test.sh BUILD_DIR SHARED}
shared=${2:?}
build=$(cd "$build" && pwd)
work=$(mktemp -d)
ide=
cleanup() {
  [ -z "$ide" ] || kill "$ide" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

inst=$work/inst
cmake --install "$build" --prefix "$inst" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# Only the installation's own run paths: nothing from the environment or the build folder.
unset LD_LIBRARY_PATH
export ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# The run paths and the loader's search, read from the files in one pass (ldd would load and
# relocate the sanitized libraries once per file): each needed library lies in the run path or in
# the system's cache.
python3 - "$inst" "$shared" "$(ldconfig -p)" <<'CHECK' || failures=$((failures + 1))
import glob, os, re, subprocess, sys
inst, shared, cache = sys.argv[1], sys.argv[2] == 'ON', sys.argv[3]
system = set(re.findall(r'^\t(\S+) ', cache, re.M))
def elf(f):
    with open(f, 'rb') as h:
        return h.read(4) == b'\x7fELF'
expect = {}
programs = libraries = 0
for f in sorted(glob.glob(inst + '/bin/*')):
    if not os.path.isfile(f) or not elf(f) or f.endswith('.so'):
        continue   # the source-control plug-ins, below
    # The remover stands alone: it needs none of the suite's libraries.
    expect[f] = '$ORIGIN/../lib/host' if shared and os.path.basename(f) != 'brandle' else ''
    programs += 1
for f in sorted(glob.glob(inst + '/lib/host/*.so')):
    expect[f] = '$ORIGIN'
    libraries += 1
for f in sorted(glob.glob(inst + '/targets/*/*.so') + glob.glob(inst + '/bin/*.so')):
    # setup's wizard is a module of setup's own and loads the suite's libraries as setup does.
    expect[f] = '$ORIGIN/../lib/host' if shared and os.path.basename(f) == 'setupwizard.so' else ''
failed = []
if expect:
    out = subprocess.run(['readelf', '-d', '-W'] + list(expect), capture_output=True, text=True).stdout
    parts = re.split(r'^File: (.*)$', out, flags=re.M)
    dynamic = dict(zip(parts[1::2], parts[2::2])) if len(expect) > 1 else {next(iter(expect)): out}
    for f, want in expect.items():
        text = dynamic.get(f, '')
        name = os.path.relpath(f, inst)
        got = re.findall(r'\((?:RUNPATH|RPATH)\).*\[(.*)\]$', text, re.M)
        got = got[0] if got else ''
        # A statically linked program loads nothing, so it has no run path.
        if 'There is no dynamic section' in text:
            want = ''
        if got != want:
            failed.append(f"{name}: run path '{got}', expected '{want}'")
        dirs = [d.replace('$ORIGIN', os.path.dirname(f)) for d in got.split(':') if d]
        for needed in re.findall(r'\(NEEDED\).*\[(.*)\]$', text, re.M):
            if not any(os.path.exists(os.path.join(d, needed)) for d in dirs) and needed not in system:
                failed.append(f'{name}: {needed} => not found')
if programs == 0:
    failed.append('no programs in bin/')
if shared and libraries == 0:
    failed.append('no libraries in lib/host/')
for line in failed:
    print('FAIL: ' + line)
if failed:
    sys.exit(1)
print(f'ok: run paths of {programs} programs and {libraries} libraries')
CHECK

# Each program from the installation, with what makes it say its usage (or, for the service, stop
# before serving): it starts, and its own words come back.
declare -A usage=(
  [tessick]='|Usage: tessick'
  [tessick-full]='|Usage: tessick'
  [ambrel]='|Usage: ambrel'
  [orvith]='|Usage: orvith'
  [kettory]='|Usage: kettory'
  [vostra]='|<infile> <outfile>'
  [quellin]='|usage: '
  [drossel]='-help|Usage: drossel'
  [drossel-full]='-help|Usage: drossel'
  [sennet]='|Input and output file name required'
  [wendrikd]='--group kestrun-no-such-group|no group kestrun-no-such-group'
)
for f in "$inst"/bin/*; do
  [ -f "$f" ] && is_elf "$f" || continue
  [[ $f != *.so ]] || continue
  name=$(basename "$f")
  [ "$name" = kestrun ] && continue
  # The installer installs when started and the remover deletes: install/tests run them in a sandbox.
  case $name in setup | brandle) continue ;; esac
  if [ -z "${usage[$name]+set}" ]; then
    fail "$name: a program this test does not know; add its usage"
    continue
  fi
  IFS='|' read -r args expected <<<"${usage[$name]}"
  rc=0
  # shellcheck disable=SC2086
  out=$(cd "$work" && timeout 30 "$f" $args </dev/null 2>&1) || rc=$?
  if grep -q 'error while loading shared libraries' <<<"$out" || [ "$rc" -eq 127 ]; then
    fail "$name does not start: $out"
  elif ! grep -qF -- "$expected" <<<"$out"; then
    fail "$name (exit status $rc) did not say \"$expected\": $out"
  else
    echo "ok: $name starts (exit status $rc)"
  fi
done

# The IDE offscreen on a copy of the installed sample (opening the installation's own would write
# into it), with a settings and a runtime folder of its own.
sample_state() { (cd "$inst/samples/Hello" && find . -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N | md5sum); }
cp -R "$inst/samples/Hello" "$work/Hello"
chmod -R u+w "$work/Hello"
sample_before=$(sample_state)
mkdir -p "$work/config" "$work/run"
chmod 700 "$work/run"
ide_env=(env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run")
(cd "$work/Hello" && exec "${ide_env[@]}" KESTRUN_SPLASH_LOG="$work/splash.log" "$inst/bin/kestrun" \
   "$work/Hello/Hello.vzp") >"$work/ide.out" 2>&1 &
ide=$!
up=
for _ in $(seq 1 1200); do
  if grep -qx 'Starting Up...' "$work/splash.log" 2>/dev/null; then up=1; break; fi
  kill -0 "$ide" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$up" ]; then
  fail "the installed IDE did not come up: $(cat "$work/ide.out")"
else
  echo "ok: the installed kestrun came up on the sample"
  # A second start without a file brings the running instance to the front and ends.
  rc=0
  (cd "$work/Hello" && timeout 60 "${ide_env[@]}" KESTRUN_SPLASH_LOG="$work/second.log" "$inst/bin/kestrun") \
     >"$work/second.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "a second start ended with $rc: $(cat "$work/second.out")"
  [ ! -s "$work/second.log" ] || fail "a second start came up itself instead of handing over"
  kill -0 "$ide" 2>/dev/null || fail "the installed IDE ended: $(cat "$work/ide.out")"
  [ "$rc" -ne 0 ] || echo "ok: it answers a second start"
fi
kill "$ide" 2>/dev/null || true
wait "$ide" 2>/dev/null || true
ide=
# The IDE worked on the copy: the installation's sample is as installed (no session, no build folders).
[ "$(sample_state)" = "$sample_before" ] || fail "the IDE changed the installation's sample"

if [ "$failures" -ne 0 ]; then
  echo "0 passed, $failures failed"
  exit 1
fi
echo "1 passed, 0 failed"
