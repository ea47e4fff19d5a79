#!/usr/bin/env bash
# Packages installed by the IDE as a user installs them, on an X server of its own: one made by
# kettory named on the command line, one made by an independent writer handed over by a second
# start (and confirmed in the question box), then the first again by a second start. The files
# must equal their sources (cmp), keep their times (stat -c %Y) and read-only flags, and each
# index file must be listed once (xmllint --xpath).
# Usage: package-xvfb-test.sh STAGE_DIR WRITER_SCRIPT
set -euo pipefail
stage=${1:?usage: package-xvfb-test.sh STAGE_DIR WRITER_SCRIPT}
writer=${2:?}
. "$(dirname "$0")/../../../tools/testsupport/desktop-session.sh"
desktop_require Xvfb xdotool openbox xmllint python3

desktop_begin
fail() { echo "FAIL: $*"; exit 1; }

cp -a "$stage" "$work/inst"

# Two boards' sources with their description, template and sample lists and a read-only header.
for board in Alpha Beta; do
  src=$work/src-$board
  mkdir -p "$src/packages" "$src/targets/$board" "$src/samples/$board"
  echo "<package title=\"$board Board\" version=\"1.0\"/>" >"$src/packages/${board}_package.xml"
  echo '<projects/>' >"$src/targets/$board/project_templates.xml"
  echo '<examples/>' >"$src/samples/$board/samples.xml"
  head -c 100000 /dev/urandom >"$src/targets/$board/data.bin"
  echo '#define READ_ONLY 1' >"$src/targets/$board/readonly.h"
  find "$src" -type f -exec touch -d '2021-03-04 05:06:07 UTC' {} +
  touch -d '2020-01-02 03:04:05 UTC' "$src/targets/$board/data.bin"
  chmod 444 "$src/targets/$board/readonly.h"
done
(cd "$work/src-Alpha" && "$work/inst/bin/kettory" -c "$work/alpha.vzq" packages targets samples) ||
  fail "kettory could not make the package"
python3 "$writer" "$work/beta.vzq" "$work/src-Beta" || fail "the independent writer failed"

desktop_start_x
ide_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
         KESTRUN_SPLASH_LOG="$work/splash.log")

check_board() {
  local board=$1 src=$work/src-$1 f
  for f in $(cd "$src" && find . -type f | sed 's|^\./||'); do
    cmp -s "$src/$f" "$work/inst/$f" || fail "$f differs from its source"
    [ "$(stat -c %Y "$src/$f")" = "$(stat -c %Y "$work/inst/$f")" ] || fail "$f has another time"
    if [ "$(stat -c %a "$src/$f")" = 444 ]; then
      [ $(( 0$(stat -c %a "$work/inst/$f") & 0200 )) -eq 0 ] || fail "$f lost its read-only flag"
    else
      [ $(( 0$(stat -c %a "$work/inst/$f") & 0200 )) -ne 0 ] || fail "$f became read-only"
    fi
  done
}
count() { xmllint --xpath "$2" "$work/inst/$1"; }
wait_for() { for _ in $(seq 1 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }

"${ide_env[@]}" "$work/inst/bin/kestrun" "$work/alpha.vzq" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
wait_for 'grep -qx "Starting Up..." "$work/splash.log" 2>/dev/null' || fail "the IDE did not start: $(cat "$work/ide.out")"
window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --pid "$ide" | head -n 1)
[ -n "$window" ] || fail "no window of the IDE appeared"
check_board Alpha
[ "$(count packages/installed_packages.xml 'count(/packages/include)')" = 1 ] || fail "not one package listed"
[ "$(count targets/project_templates.xml "count(/projects/include[@filename='Alpha/project_templates.xml'])")" = 1 ] ||
  fail "the templates are not listed once"
echo "ok: kestrun alpha.vzq installed the package kettory made"

second() {
  local file=$1 rc=0 box
  timeout 20 "${ide_env[@]}" KESTRUN_SPLASH_LOG="$work/second.log" "$work/inst/bin/kestrun" "$file" \
    >"$work/second.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "the second start ended with $rc: $(cat "$work/second.out")"
  box=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Install Package$' | head -n 1)
  [ -n "$box" ] || fail "no question before installing $file"
  # The default answer is No: Yes is the button before it.
  DISPLAY=$display xdotool windowactivate --sync "$box" key --clearmodifiers shift+Tab space
  wait_for "! DISPLAY=$display xdotool search --onlyvisible --name '^Install Package$' >/dev/null 2>&1" ||
    fail "the question stayed open"
}
second "$work/beta.vzq"
wait_for '[ -f "$work/inst/packages/Beta_package.xml" ]' || fail "the second instance's package was not installed"
sleep 0.5
check_board Beta
[ "$(count packages/installed_packages.xml 'count(/packages/include)')" = 2 ] || fail "not two packages listed"
echo "ok: a second start's package was installed after the question"

second "$work/alpha.vzq"
sleep 1
check_board Alpha
for list in "packages/installed_packages.xml count(/packages/include[@filename='Alpha_package.xml'])" \
            "targets/project_templates.xml count(/projects/include[@filename='Alpha/project_templates.xml'])" \
            "samples/samples.xml count(/examples/include[@filename='Alpha/samples.xml'])"; do
  set -- $list
  [ "$(count "$1" "$2")" = 1 ] || fail "$1 does not list Alpha once after two installations"
done
[ "$(count packages/installed_packages.xml 'count(/packages/include)')" = 2 ] || fail "not two packages listed"
kill -0 "$ide" 2>/dev/null || fail "the IDE ended"
echo "ok: installing again lists each index file once"
