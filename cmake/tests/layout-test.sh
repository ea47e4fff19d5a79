#!/usr/bin/env bash
# The staged installation layout holds every folder, and its gcc/bin tools build an ARM object.
set -euo pipefail
stage=${1:?usage: layout-test.sh STAGE_DIR}
for d in bin targets packages samples html lib include gcc/bin; do
  [ -d "$stage/$d" ] || { echo "missing folder $d"; exit 1; }
done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cat > "$work/t.c" <<'C'
int add(int a, int b) { return a + b; }
C
"$stage/gcc/bin/cc1" -quiet -mcpu=arm7tdmi "$work/t.c" -o "$work/t.s"
"$stage/gcc/bin/as" -mcpu=arm7tdmi "$work/t.s" -o "$work/t.o"
"$stage/gcc/bin/ar" rcs "$work/libt.a" "$work/t.o"
"$stage/gcc/bin/ld" -r "$work/t.o" -o "$work/r.o"
"$stage/gcc/bin/objcopy" -O binary "$work/t.o" "$work/t.bin"
machine=$(arm-none-eabi-readelf -h "$work/r.o" | sed -n 's/ *Machine: *//p')
[ "$machine" = "ARM" ] || { echo "unexpected machine: $machine"; exit 1; }
arm-none-eabi-nm "$work/r.o" | grep -q ' T add$'
echo "1 passed, 0 failed"
