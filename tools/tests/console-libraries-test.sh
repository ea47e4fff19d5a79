#!/usr/bin/env bash
# Every console program of the staged installation runs without the widget toolkit: neither it nor
# any library it loads needs QtWidgets. Programs with windows are listed after the stage folder.
set -euo pipefail
stage=${1:?usage: console-libraries-test.sh STAGE_DIR [WINDOWED_PROGRAM...]}
shift
windowed=" $* "
checked=0
failed=0
for program in "$stage"/bin/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  head -c 4 "$program" | grep -q 'ELF' || continue
  name=$(basename "$program")
  [[ $windowed == *" $name "* ]] && continue
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  # A statically linked program loads no libraries (ldd fails on it).
  loaded=$(ldd "$program" 2>/dev/null | awk '{print $1}' || true)
  if printf '%s\n%s\n' "$needed" "$loaded" | grep -q 'libQt6Widgets'; then
    echo "$name needs QtWidgets:"
    printf '%s\n' "$needed" | sed 's/^/  /'
    failed=$((failed + 1))
  fi
  checked=$((checked + 1))
done
for tool in tessick orvith vostra kettory ambrel drossel sennet; do
  [ -x "$stage/bin/$tool" ] || { echo "console program $tool is not staged"; failed=$((failed + 1)); }
done
echo "$checked console programs checked, $failed failed"
[ "$failed" -eq 0 ]
