#!/usr/bin/env bash
# setup installs the build's installation layout into a sandbox (HOME, the XDG folders, the all-users
# folders and the system's folders all temporary), as root and as an unprivileged user, and the installed
# uninstall, a second process, takes everything away again. Then the bad inputs.
# Usage: setup-test.sh STAGE_DIR BUILD_DIR
set -uo pipefail
stage=${1:?usage: setup-test.sh STAGE_DIR BUILD_DIR}
build=${2:?usage: setup-test.sh STAGE_DIR BUILD_DIR}
work=$(mktemp -d)
chmod 755 "$work"
ide=
cleanup() {
  [ -z "$ide" ] || kill "$ide" 2>/dev/null || true
  wait 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0 passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
nobody=65534

# The layout under a name with a blank and letters beyond ASCII, holding such a file too.
layout="$work/Setup Média"
cp -a "$stage" "$layout"
echo "ünï" >"$layout/samples/Ünï côde.txt"
type=application/x-ferrovane-project-file

# fresh NAME USER: a sandbox of its own; sets s, who, prefix, run (the command prefix with its environment).
fresh() {
  s=$work/$1 who=$2
  mkdir -p "$s"/{home,data/applications,config,all,sys/etc/udev/rules.d,sys/etc/systemd/system,tmp,run}
  chmod 700 "$s/run"
  local as=()
  if [ "$who" = user ]; then
    chown -R "$nobody:$nobody" "$s"
    as=(setpriv --reuid=$nobody --regid=$nobody --clear-groups --)
    prefix="$s/home/.local/opt/Tellwyn Associates Limited/Ferrovane for ARM 1.7"
    top=$s/home/.local/opt
    apps=$s/data/applications
  else
    prefix="$s/sys/opt/Tellwyn Associates Limited/Ferrovane for ARM 1.7"
    top=$s/sys/opt
    apps=$s/all/applications
  fi
  # What the sandbox held before the installation: the removal leaves exactly that.
  tree >"$s/before.tree"
  run=("${as[@]}" env -i PATH="$PATH" HOME="$s/home" XDG_DATA_HOME="$s/data" XDG_CONFIG_HOME="$s/config"
       XDG_DATA_DIRS="$s/all" XDG_RUNTIME_DIR="$s/run" TMPDIR="$s/tmp" KESTRUN_SYSTEM_ROOT="$s/sys"
       ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" LSAN_OPTIONS="${LSAN_OPTIONS:-}"
       UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" QT_QPA_PLATFORM=offscreen)
}

settings() { cat "$s/config/Tellwyn Associates Limited/Kestrun for ARM.ini" 2>/dev/null; }
# The folders the installer writes into, entry by entry, with the user's list of default applications;
# the IDE's cache is its own.
tree() {
  (cd "$s" && find home data config all sys -path home/.cache -prune -o -printf '%p %y\n' | sort
   cat config/mimeapps.list 2>/dev/null | grep -v '^$')
}

install_run() { (cd "$s" && "${run[@]}" "$layout/bin/setup" "$@") >"$s/setup.out" 2>&1; }
remove_run() { (cd "$s" && "${run[@]}" "$prefix/bin/uninstall") >"$s/remove.out" 2>&1; }

# What a removal must leave: nothing of the product anywhere.
check_gone() { # what
  local left
  left=$(find "$top" -mindepth 1 2>/dev/null)
  [ -z "$left" ] || fail "$1: left in the prefix: $left"
  left=$(find "$s/data" "$s/all" "$s/sys/etc" "$s/config" -name '*errovane*' -o -name 'wendrik*' -o -name '60-wendrik.rules' -o -name 'Kestrun for ARM.ini' | grep -v '/mime/' )
  [ -z "$left" ] || fail "$1: left outside the prefix: $left"
  ! ls "$s/tmp" | grep -q brandle || fail "$1: the remover's folder stays in the temporary folder"
  ! ls "$s/run" | grep -q Setup || fail "$1: the installer's socket stays in the runtime folder"
}
check_clean() { # what
  local left
  check_gone "$1"
  left=$(diff "$s/before.tree" <(tree))
  [ -z "$left" ] || fail "$1: the removal left the sandbox other than it was: $left"
}

for who in root user; do
  fresh "install-$who" "$who"
  # An editor the user had chosen for the type before: it comes back after the removal.
  printf '[Desktop Entry]\nType=Application\nName=Other editor\nExec=true %%f\nMimeType=%s;\n' "$type" \
    >"$s/data/applications/other-editor.desktop"
  "${run[@]}" xdg-mime default other-editor.desktop "$type"
  tree >"$s/before.tree"
  if ! install_run; then
    fail "$who: setup ended with $?: $(cat "$s/setup.out")"
    continue
  fi
  grep -q 'has now been installed' "$s/setup.out" || fail "$who: no completion: $(cat "$s/setup.out")"
  expected=$(printf 'Only in %s/bin: IConf.xml\nOnly in %s/bin: uninstall\n' "$prefix" "$prefix")
  got=$(diff -r --no-dereference "$layout" "$prefix" 2>&1 | sort)
  [ "$got" = "$expected" ] && pass "$who: the prefix is the layout and the installer's own files" ||
    fail "$who: diff -r of layout and prefix: $got"
  listing() { (cd "$1" && find . -not -type d -printf '%p %m %y %l\n' | grep -v -e '^./bin/IConf.xml ' -e '^./bin/uninstall ' | sort); }
  [ "$(listing "$layout")" = "$(listing "$prefix")" ] && pass "$who: modes and tool links kept" ||
    fail "$who: modes or links differ: $(diff <(listing "$layout") <(listing "$prefix"))"
  desktops=0
  while IFS= read -r -d '' f; do
    desktops=$((desktops + 1))
    out=$(desktop-file-validate "$f" 2>&1) || fail "$who: desktop-file-validate $f: $out"
  done < <(find "$apps" -name '*.desktop' ! -name other-editor.desktop -print0)
  [ "$desktops" -eq 4 ] && pass "$who: four desktop entries valid" || fail "$who: $desktops desktop entries in $apps"
  echo '<x/>' >"$s/x.vzp"
  [ "$("${run[@]}" xdg-mime query filetype "$s/x.vzp")" = "$type" ] && pass "$who: a .vzp file is of our type" ||
    fail "$who: xdg-mime query filetype: $("${run[@]}" xdg-mime query filetype "$s/x.vzp" 2>&1)"
  [ "$("${run[@]}" xdg-mime query default "$type")" = ferrovane-project-file.desktop ] &&
    pass "$who: the IDE opens it" || fail "$who: default application $("${run[@]}" xdg-mime query default "$type")"
  xmllint --noout "$prefix/bin/IConf.xml" && pass "$who: the state file is well-formed" ||
    fail "$who: xmllint of the state file"
  grep -q 'Ünï côde.txt' "$prefix/bin/IConf.xml" || fail "$who: the non-ASCII name is not in the state file"
  unit=$( [ "$who" = root ] && echo "$s/sys/etc/systemd/system" || echo "$s/config/systemd/user")/wendrik-1-16.service
  grep -qF "ExecStart=\"$prefix/bin/wendrikd\" --group lp" "$unit" && pass "$who: the driver service runs the installed wendrikd" ||
    fail "$who: service unit: $(cat "$unit" 2>&1)"
  if [ "$who" = root ]; then
    cmp -s "$layout/lib/wendrik/60-wendrik.rules" "$s/sys/etc/udev/rules.d/60-wendrik.rules" &&
      pass "root: the udev rule is in place" || fail "root: no udev rule"
    # The installed tool chain and tessick build the sample; the installed IDE comes up.
    cp -R "$prefix/samples/Hello" "$s/Hello"
    if (cd "$s/Hello" && "${run[@]}" XDG_CONFIG_HOME="$s/ide-config" XDG_DATA_HOME="$s/ide-data" "$prefix/bin/tessick" Hello.vzp -config "ARM7TDMI Debug") >"$s/build.out" 2>&1 &&
      [ -s "$s/Hello/ARM7TDMI Debug/Hello.elf" ]; then
      pass "root: the installed tessick builds the sample"
    else
      fail "root: tessick: $(tail -20 "$s/build.out")"
    fi
    # The IDE keeps its own settings and data apart: what the installer wrote is what the removal is
    # checked for.
    (cd "$s/Hello" && exec "${run[@]}" XDG_CONFIG_HOME="$s/ide-config" XDG_DATA_HOME="$s/ide-data" KESTRUN_SPLASH_LOG="$s/splash.log" \
       "$prefix/bin/kestrun" "$s/Hello/Hello.vzp") \
      >"$s/ide.out" 2>&1 &
    ide=$!
    up=
    for _ in $(seq 1 1200); do
      if grep -qx 'Starting Up...' "$s/splash.log" 2>/dev/null; then up=1; break; fi
      kill -0 "$ide" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$up" ] && pass "root: the installed IDE starts" || fail "root: the installed IDE: $(tail -5 "$s/ide.out")"
    kill "$ide" 2>/dev/null; wait "$ide" 2>/dev/null; ide=
  fi
  # The removal, by the installed copy in a process of its own.
  if remove_run; then
    grep -q 'had now been uninstalled' "$s/remove.out" || fail "$who: no removal page: $(cat "$s/remove.out")"
    check_clean "$who"
    [ "$("${run[@]}" xdg-mime query default "$type")" = other-editor.desktop ] &&
      pass "$who: the previous default application is back" ||
      fail "$who: default after removal: $("${run[@]}" xdg-mime query default "$type")"
    [ ! -e "$unit" ] || fail "$who: the service unit stays"
    pass "$who: removal leaves a clean sandbox"
  else
    fail "$who: uninstall ended with $?: $(cat "$s/remove.out")"
  fi
done

# Bad input: each ends with the installer's own message, and a removal then leaves nothing behind.
bad() { # name user expected-message prepare-command
  local name=$1 user=$2 message=$3 prepare=$4
  fresh "bad-$(echo "$name" | tr -c 'a-z' -)" "$user"
  eval "$prepare"
  if install_run; then
    fail "$name: setup succeeded"
  elif ! grep -qF -- "$message" "$s/setup.out"; then
    fail "$name: no \"$message\": $(cat "$s/setup.out")"
  else
    pass "$name: $message"
  fi
  eval "${5:-}"
  if [ -x "$prefix/bin/uninstall" ]; then
    remove_run || fail "$name: removal ended with $?: $(cat "$s/remove.out")"
    check_clean "$name"
  fi
}
bad "a file as destination" root "Cannot create folder" \
  'mkdir -p "$(dirname "$prefix")" && echo keep >"$prefix"' \
  '[ "$(cat "$prefix")" = keep ] || fail "the file in its place was touched"; rm -f "$prefix"'
bad "an unwritable destination" user "Cannot create folder" \
  'mkdir -p "$top" && chown $nobody "$top" && chmod 555 "$top"' 'chmod 755 "$top"'
# A file-size limit stops a copy midway: above the installer's own files, below the layout's largest.
limit=$(( $(stat -c %s "$layout/bin/setup") / 1024 + 16 ))
largest=$(find "$layout" -type f -printf '%s\n' | sort -n | tail -1)
[ "$largest" -gt $((limit * 1024)) ] || fail "no file in the layout is larger than $limit KiB"
bad "a write failing midway" root "Cannot copy file" \
  'run=(bash -c "trap \"\" XFSZ; ulimit -f $limit; exec \"\$@\"" limited "${run[@]}")' \
  'grep -q "files=\"" "$prefix/bin/IConf.xml" || fail "no record of what was written"'
bad "a missing source folder" root "Cannot find file 'tutorial'" \
  'mv "$layout/tutorial" "$work/tutorial-aside"' 'mv "$work/tutorial-aside" "$layout/tutorial"'

# A mistyped option installs nothing: without a display nobody would see it ignored.
fresh bad-option root
if install_run -nosuch; then
  fail "an unknown option: setup succeeded"
elif ! grep -qF "setup: unknown option '-nosuch'" "$s/setup.out"; then
  fail "an unknown option: $(cat "$s/setup.out")"
elif [ -n "$(find "$top" -mindepth 1 2>/dev/null)" ]; then
  fail "an unknown option: something was installed"
else
  pass "an unknown option is refused and installs nothing"
fi

# setup run again over its own installation: the removal still takes everything away, the driver's
# service included.
for who in root user; do
  fresh "again-$who" "$who"
  install_run && install_run || fail "$who: installing again: $(cat "$s/setup.out")"
  remove_run || fail "$who: removal after installing again ended with $?: $(cat "$s/remove.out")"
  check_clean "$who, installed again"
  [ -z "$(find "$s/sys/etc/systemd" "$s/config/systemd" -name 'wendrik*' 2>/dev/null)" ] ||
    fail "$who: the driver's service stays after installing again"
  pass "$who: installed again over itself and removed"
done

# A damaged or foreign state file: the removal finds what is installed on the disk.
for content in '<configuration><Install' '<!DOCTYPE Other><configuration/>'; do
  fresh "state-$RANDOM" root
  install_run || fail "state file: install: $(cat "$s/setup.out")"
  printf '%s' "$content" >"$prefix/bin/IConf.xml"
  remove_run || fail "state file $content: removal ended with $?"
  # The record of the folders the installation made went with the file: those may stay.
  check_gone "state file $content"
  pass "removal with the state file '$content'"
done

# A state file that names files outside the installation, and a folder of the installation replaced
# by a link to a copy of it outside: the removal deletes nothing outside and says what it left.
fresh hostile user
install_run || fail "hostile state: install: $(cat "$s/setup.out")"
mkdir -p "$s/home/victim"
echo keep >"$s/home/victim/important.txt"
echo keep >"$s/home/victim/absolute.txt"
sed -i "s|files=\"ambrel&#xa;|files=\"../../../../../victim/important.txt\&#xa;$s/home/victim/absolute.txt\&#xa;ambrel\&#xa;|" \
  "$prefix/bin/IConf.xml"
grep -q 'victim/important.txt' "$prefix/bin/IConf.xml" || fail "hostile state: the names did not go into the state file"
cp -a "$prefix/include" "$s/home/outside"
rm -rf "$prefix/include"
ln -s "$s/home/outside" "$prefix/include"
outside=$(cd "$s/home/outside" && find . | sort)
[ "$(printf '%s\n' "$outside" | wc -l)" -gt 10 ] || fail "hostile state: too few files to show anything: $outside"
if remove_run; then
  [ "$(cat "$s/home/victim/important.txt" "$s/home/victim/absolute.txt")" = "$(printf 'keep\nkeep')" ] &&
    [ "$outside" = "$(cd "$s/home/outside" && find . | sort)" ] &&
    pass "hostile state: nothing outside the installation is deleted" ||
    fail "hostile state: outside files went: $(ls -R "$s/home/victim" "$s/home/outside" | head -20)"
  grep -q 'Files Left: .* files of the .* component lie outside' "$s/remove.out" ||
    fail "hostile state: no word of the files left: $(cat "$s/remove.out")"
  [ "$(find "$top" -mindepth 1 -not -type d)" = "$prefix/include" ] ||
    fail "hostile state: the removal left more than the link: $(find "$top" -mindepth 1 -not -type d)"
else
  fail "hostile state: removal ended with $?: $(cat "$s/remove.out")"
fi

# A removal cut short (killed at the files of bin/, which it cannot remove, after the libraries'
# component) leaves an uninstall that starts and finishes the removal. The build's installed layout
# links the suite's own libraries from lib/host, as an installation of the test build does.
installed=$work/installed-layout
cmake --install "$build" --prefix "$installed" >/dev/null || fail "cmake --install of the build"
fresh cut-short user
(cd "$s" && "${run[@]}" "$installed/bin/setup") >"$s/setup.out" 2>&1 || fail "cut short: install: $(cat "$s/setup.out")"
ls "$prefix/lib/host/"*.so >/dev/null 2>&1 || fail "cut short: no libraries in $prefix/lib/host"
chmod 555 "$prefix/bin"
# Its messages go into a pipe of one page that is no longer read after the first word about bin/: the
# removal then waits in the middle of bin/, where it is killed.
(cd "$s" && python3 -c '
import fcntl, os, signal, subprocess, sys, time
read, write = os.pipe()
fcntl.fcntl(write, 1031, 4096)  # F_SETPIPE_SZ
removal = subprocess.Popen(sys.argv[1:], stdout=write, stderr=write)
os.close(write)
said = b""
while b"Cannot remove" not in said:
    piece = os.read(read, 256)
    if not piece:
        break
    said += piece
time.sleep(1)
removal.send_signal(signal.SIGKILL)
removal.wait()
sys.stdout.buffer.write(said)
' "${run[@]}" "$prefix/bin/uninstall") >"$s/first.out" 2>&1
grep -q 'Cannot remove' "$s/first.out" || fail "cut short: the removal did not reach bin/: $(head -c 500 "$s/first.out")"
chmod 755 "$prefix/bin"
if remove_run; then
  check_clean "cut short"
  pass "an uninstall cut short starts again and finishes the removal"
else
  fail "cut short: uninstall ended with $?: $(head -c 500 "$s/remove.out")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$passes passed, $failures failed"
  exit 1
fi
echo "$passes passed, 0 failed"
