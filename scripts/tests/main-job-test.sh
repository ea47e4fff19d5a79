#!/usr/bin/env bash
# scripts/main-job with a display opens a copy of the installed sample, never the installation's own:
# the copy is made in the folder given (replacing an earlier one, and kept), or in a temporary folder.
# Driven with a stand-in installation whose kestrun writes a session file where it runs.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
inst=$work/inst
mkdir -p "$inst"/{bin,targets,packages,html,lib,include,gcc/bin} "$inst/samples/Hello/src"
echo '<!DOCTYPE Kestrun_Solution_File><solution Name="Hello"/>' > "$inst/samples/Hello/Hello.vzp"
echo 'int main(void) { return 0; }' > "$inst/samples/Hello/src/main.c"
cat > "$inst/bin/kestrun" <<'SH'
#!/usr/bin/env bash
echo "kestrun in $PWD on $1"
echo "<session/>" > "$(dirname "$1")/Hello.vzs"
mkdir -p "$PWD/Cortex-M3 Debug"
SH
chmod +x "$inst/bin/kestrun"
fails=0 checks=0
check() { checks=$((checks + 1)); if ! eval "$1"; then echo "failed: $1"; fails=$((fails + 1)); fi; }
# A display without xdotool's X server: the IDE is only started on the copy.
job() { env -u DISPLAY WAYLAND_DISPLAY=wayland-0 "$src/scripts/main-job" "$@" 2>&1; }

out=$(job "$inst" "$work/mine")
check 'grep -q "^kestrun in $work/mine/Hello on $work/mine/Hello/Hello.vzp$" <<<"$out"'
check '[ -f "$work/mine/Hello/Hello.vzs" ] && [ -d "$work/mine/Hello/Cortex-M3 Debug" ]'
check '[ ! -e "$inst/samples/Hello/Hello.vzs" ] && [ ! -e "$inst/samples/Hello/Cortex-M3 Debug" ]'
check 'grep -q "^Sample copy: $work/mine/Hello " <<<"$out"'
# The next run starts from a fresh copy.
echo "left over" > "$work/mine/Hello/src/stray.c"
job "$inst" "$work/mine" >/dev/null
check '[ ! -e "$work/mine/Hello/src/stray.c" ] && [ -f "$work/mine/Hello/src/main.c" ]'
# Without a folder: a temporary copy, gone at the end.
out=$(job "$inst")
copy=$(sed -n 's/^kestrun in \(.*\) on .*/\1/p' <<<"$out")
check '[ -n "$copy" ] && [ "$copy" != "$inst/samples/Hello" ] && [ ! -e "$copy" ]'
check '[ ! -e "$inst/samples/Hello/Hello.vzs" ]'
echo "$((checks - fails)) passed, $fails failed"
[ "$fails" -eq 0 ]
