#!/bin/sh
# Runs a test program under qemu-system-arm to the line marked "STOP" in main.c, with gdb-multiarch in
# batch mode, and saves what the evaluator's tests compare with: the registers, RAM and code, and
# gdb's answers (output, whatis) for every expression of the expression list, its locals and the
# layout of struct record.
#   gdb-snapshot.sh GDB QEMU ELF MAIN_SOURCE EXPRESSIONS OUT_DIR MACHINE ENDIAN RAM_START RAM_END CODE_START CODE_END
set -eu
gdb=$1 qemu=$2 elf=$3 source=$4 expressions=$5 out=$6 machine=$7 endian=$8
ram_start=$9 ram_end=${10} code_start=${11} code_end=${12}
mkdir -p "$out"
line=$(grep -n 'STOP' "$source" | head -n 1 | cut -d: -f1)
script="$out/commands.gdb"
{
    echo "set pagination off"
    echo "set confirm off"
    echo "set print elements 0"
    echo "set remotetimeout 30"
    echo "target remote | exec timeout 120 $qemu $machine -nographic -monitor none -serial none -S -gdb stdio -kernel $elf"
    echo "hbreak $(basename "$source"):$line"
    echo "continue"
    # The stub sends the registers of a big-endian core in little-endian order.
    if [ "$endian" = big ]; then echo "set endian little"; fi
    printf '%s\n' 'echo @@@registers\n'
    echo "info registers r0 r1 r2 r3 r4 r5 r6 r7 r8 r9 r10 r11 r12 sp lr pc"
    if [ "$endian" = big ]; then echo "info registers cpsr"; echo "set endian big"; else echo "info registers xpsr"; fi
    echo "dump binary memory $out/ram.bin $ram_start $ram_end"
    echo "dump binary memory $out/code.bin $code_start $code_end"
    if [ "$endian" != big ]; then
        printf '%s\n' 'echo @@@locals\n'
        echo "info locals"
    fi
    if grep -q 'struct record' "$source"; then
        printf '%s\n' 'echo @@@ptype\n'
        echo "ptype struct record"
    fi
    # One block per expression: the gdb expression is the fourth column when given, else the first.
    awk -F '\t' -v endian="$endian" '
        /^#/ || /^ *$/ { next }
        endian == "big" && $5 == "locals" { next }
        { e = $4 != "" ? $4 : $1
          printf "echo @@@expr %s\\n\noutput %s\necho \\n\nwhatis %s\n", $1, e, e }' "$expressions"
    printf '%s\n' 'echo @@@end\n'
    echo "kill"
    echo "quit"
} > "$script"
# Ending the session may report the stub gone; what counts is that every answer arrived.
timeout 150 "$gdb" -batch -nx -x "$script" "$elf" > "$out/gdb.txt" 2> "$out/gdb-errors.txt" || true
if ! grep -q '^@@@end' "$out/gdb.txt"; then
    cat "$out/gdb-errors.txt" >&2
    exit 1
fi
