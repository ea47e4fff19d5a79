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
desktop_require Xvfb xdotool xprop xwininfo openbox xmllint python3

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

"${ide_env[@]}" "$work/inst/bin/kestrun" "$work/alpha.vzq" >"$work/ide.out" 2>&1 &
ide=$!
pids+=($ide)
started() { grep -qx "Starting Up..." "$work/splash.log" 2>/dev/null; }
desktop_wait started || fail "the IDE did not start: $(cat "$work/ide.out")"
# The package on the command line is installed before the window shows.
desktop_window "$ide" '^Kestrun for ARM' >/dev/null || fail "no window of the IDE appeared"
check_board Alpha
[ "$(count packages/installed_packages.xml 'count(/packages/include)')" = 1 ] || fail "not one package listed"
[ "$(count targets/project_templates.xml "count(/projects/include[@filename='Alpha/project_templates.xml'])")" = 1 ] ||
  fail "the templates are not listed once"
echo "ok: kestrun alpha.vzq installed the package kettory made"

# A second start hands the package over; the instance asks before it installs. The instance takes one
# handed-over file at a time, so the question for a file shows once the one before is installed.
second() {
  local rc=0
  timeout "$desktop_limit" "${ide_env[@]}" KESTRUN_SPLASH_LOG="$work/second.log" "$work/inst/bin/kestrun" "$1" \
    >"$work/second.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "the second start ended with $rc: $(cat "$work/second.out")"
  question=$(desktop_window "$ide" '^Install Package$') || fail "no question before installing $1"
}
no_question() { ! xdotool search --all --onlyvisible --pid "$ide" --name '^Install Package$' >/dev/null 2>&1; }
# The default answer is No: Yes is the button before it.
answer() {
  if [ "$1" = yes ]; then keys=(shift+Tab space); else keys=(Escape); fi
  xdotool windowactivate --sync "$question" key --clearmodifiers "${keys[@]}"
  desktop_wait no_question || fail "the question stayed open"
}
second "$work/beta.vzq"
answer yes
second "$work/alpha.vzq"
check_board Beta
[ "$(count packages/installed_packages.xml 'count(/packages/include)')" = 2 ] || fail "not two packages listed"
echo "ok: a second start's package was installed after the question"

answer yes
second "$work/beta.vzq"
answer no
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
