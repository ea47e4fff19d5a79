#!/usr/bin/env bash
# Builds a small program the way the ARM build system does (cc1, as and ld of the installation's
# gcc/bin with -nostdinc and include/, a linker script generated from a bundled memory map and
# section placement, and the run-time libraries of lib/ named by their library suffix) and checks
# the image.
#
# usage: link-test.sh STAGE SOURCE_DIR CASE
set -euo pipefail
stage=${1:?stage folder}
src=${2:?runtime source folder}
case_name=${3:?case}
bin=$stage/gcc/bin
tests=$src/tests
work=$(mktemp -d)
if [ -n "${RT_KEEP:-}" ]; then echo "work: $work"; else trap 'rm -rf "$work"' EXIT; fi

fail() { echo "FAILED: $*"; echo "0 passed, 1 failed"; exit 1; }
. "$src/../tools/testsupport/missing-tool.sh"
[[ $case_name != qemu-* ]] || require_tool qemu-system-arm

# Compile options of one C file (compiler form of the target options, then the preprocessor's).
compile_c() { # file (.c or .cpp)
  local file=$1; shift
  local obj=$work/$(basename "${file%.*}").o asm=$work/$(basename "${file%.*}").asm
  local cc1=cc1
  case $file in *.cpp) cc1="cc1plus -fno-exceptions -fno-rtti" ;; esac
  "$bin"/$cc1 -fmessage-length=0 $copts -nostdinc "-isystem$stage/include" "-I$tests/data" \
    $defines -D__FERROVANE_ARM -MD "$work/$(basename "${file%.*}").d" -MQ "$obj" -quiet \
    -gdwarf-2 -gstrict-dwarf -Os -fno-builtin -ffunction-sections -fdata-sections "$file" -o "$asm"
  "$bin/as" --traditional-format $aopts "$asm" -o "$obj"
  objs+=("$obj")
}

assemble() { # file
  local file=$1
  local obj=$work/$(basename "${file%.*}").o pp=$work/$(basename "${file%.*}").pp
  "$bin/cc1" -E $copts -nostdinc "-isystem$stage/include" $defines -D__FERROVANE_ARM -quiet -lang-asm \
    "$file" -o "$pp"
  "$bin/as" --traditional-format $aopts "$pp" -o "$obj" --gdwarf2 --fatal-warnings
  objs+=("$obj")
}

link() { # ext io printf scanf debug-interface out [extra ld options...]
  local ext=$1 io=$2 pf=$3 sf=$4 di=$5 out=$6; shift 6
  local lib=$stage/lib
  local libs=("$lib/lib$di$ext.a" "$lib/libm$ext.a" "$lib/libc$ext.a" "$lib/libcpp$ext.a"
              "$lib/libdebugio$ext.a")
  [ "$io" = none ] || libs+=("$lib/libc_${io}io_impl$ext.a")
  libs+=("$lib/lib_vfprintf_$pf$ext.a" "$lib/lib_vfscanf_$sf$ext.a")
  python3 "$tests/linkscript.py" "$map" "$placement" "$work/prog.ld" --check --sizes "$sizes"
  "$bin/ld" -X -ereset_handler --omagic --fatal-warnings $endian_ld \
    --gc-sections "-T$work/prog.ld" -Map "$work/prog.map" -u_vectors "$@" -o "$out" \
    --start-group "${objs[@]}" "${libs[@]}" --end-group
}

targets=$src/targets
objs=()
sizes=1024,256,256,0,0,0,1024
case $case_name in
  arm7-arm|arm7-thumb|arm7-arm-be)
    map=$targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemoryMap.xml
    placement=$targets/Generic_ARM7TDMI/flash_placement.xml
    defines=-D__ARM_ARCH_4T__
    endian=-mlittle-endian; aendian=-EL; endian_ld=-EL
    if [ "$case_name" = arm7-arm-be ]; then endian=-mbig-endian; aendian=-EB; endian_ld=-EB; fi
    thumb=""; [ "$case_name" = arm7-thumb ] && thumb=-mthumb
    copts="-mcpu=arm7tdmi $thumb -mthumb-interwork $endian"
    aopts="-mcpu=arm7tdmi $thumb -mthumb-interwork $aendian"
    ;;
  qemu-arm9)
    map=$tests/data/versatile_MemoryMap.xml
    placement=$targets/Generic_ARM7TDMI/flash_placement.xml
    defines=-D__ARM_ARCH_5TE__
    copts="-mcpu=arm926ej-s -mthumb-interwork -mlittle-endian"
    aopts="-mcpu=arm926ej-s -mthumb-interwork -EL"
    endian_ld=-EL
    sizes=1024,256,256,256,256,256,1024
    ;;
  arm9-vfp)
    map=$targets/Generic_ARM9/Generic_ARM9_MemoryMap.xml
    placement=$targets/Generic_ARM9/ram_placement.xml
    defines=-D__ARM_ARCH_5TE__
    copts="-mcpu=arm926ej-s -mthumb-interwork -mlittle-endian -mfpu=vfp -mfloat-abi=softfp"
    aopts="-mcpu=arm926ej-s -mthumb-interwork -EL -mfpu=vfp -mfloat-abi=softfp"
    endian_ld=-EL
    ;;
  cortex-m3|cortex-m3-cxx|qemu-m3|qemu-m3-bkpt|qemu-m3-stack-debug|qemu-m3-stack-target|qemu-m3-open)
    map=$targets/Generic_CortexM3/Generic_CortexM3_MemoryMap.xml
    placement=$targets/Generic_CortexM3/flash_placement.xml
    defines=-D__ARM_ARCH_7M__
    copts="-mcpu=cortex-m3 -mthumb -mlittle-endian"
    aopts="-mcpu=cortex-m3 -mthumb -EL"
    endian_ld=-EL
    ;;
  *) fail "unknown case $case_name" ;;
esac

elf=$work/prog.elf
case $case_name in
  arm7-arm)
    # Defaults of a release build: the target I/O library, integer printf and scanf.
    compile_c "$tests/data/hello.c"
    assemble "$src/startup/crt0.s"
    link _v4t_a_le target long long armdi "$elf" || fail "link"
    syms=$(arm-none-eabi-nm "$elf"); dis=$(arm-none-eabi-objdump -d "$elf"); hdr=$(arm-none-eabi-readelf -h "$elf")
    grep -q ' T main$' <<<"$syms" || fail "no main"
    grep -q ' W __putchar$' <<<"$syms" || fail "the console hook is not the weak default"
    ! grep -q 'dbgCntrlWord' <<<"$syms" || fail "target I/O pulled in debug I/O"
    ! grep -q '_printf_float\|_dtoa_r' <<<"$syms" || fail "integer printf pulled in floating point"
    ;;
  arm7-thumb)
    compile_c "$tests/data/hello.c"
    assemble "$src/startup/crt0.s"
    link _v4t_t_le debug long_nwp long_cc armdi "$elf" || fail "link"
    syms=$(arm-none-eabi-nm "$elf"); dis=$(arm-none-eabi-objdump -d "$elf"); hdr=$(arm-none-eabi-readelf -h "$elf")
    for s in libarm_run_dcc_port_server _write __get_program_args; do
      grep -q " $s\$" <<<"$syms" || fail "symbol $s missing"
    done
    # An ARMv4T core has no breakpoint instruction: its requests go over the comms channel.
    ! grep -q ' dbgCntrlWord$' <<<"$syms" || fail "breakpoint transport on a core without bkpt"
    ! grep -q 'bkpt' <<<"$dis" || fail "a breakpoint instruction in ARMv4T code"
    ;;
  arm7-arm-be)
    compile_c "$tests/data/hello.c"
    assemble "$src/startup/crt0.s"
    if out=$(link _v4t_a_be target long long armdi "$elf" 2>&1); then
      fail "big-endian link unexpectedly succeeded"
    fi
    grep -q "cannot find .*libm_v4t_a_be.a" <<<"$out" || fail "error does not name the library: $out"
    ;;
  arm9-vfp)
    compile_c "$tests/data/hello.c"
    assemble "$src/startup/crt0.s"
    link _v5te_vfp_a_le debug double_long_long double_long_long_cc xscale "$elf" || fail "link"
    syms=$(arm-none-eabi-nm "$elf"); dis=$(arm-none-eabi-objdump -d "$elf"); hdr=$(arm-none-eabi-readelf -h "$elf")
    grep -q ' T _vfprintf_r$' <<<"$syms" || fail "no printf core"
    grep -q '_dtoa_r' <<<"$syms" || fail "floating-point printf without dtoa"
    ;;
  cortex-m3)
    compile_c "$tests/data/hello.c"
    assemble "$src/startup/cortexm3_crt0.s"
    # A Cortex-M3 executable keeps the default library instruction set ARM: _v7m_a_le.
    link _v7m_a_le debug double_long_long long adiv5 "$elf" || fail "link"
    syms=$(arm-none-eabi-nm "$elf"); dis=$(arm-none-eabi-objdump -d "$elf"); hdr=$(arm-none-eabi-readelf -h "$elf")
    grep -q 'Entry point address: *0x' <<<"$hdr" || fail "no entry"
    grep -q 'bkpt.*0x0009' <<<"$dis" || fail "no breakpoint with immediate 9"
    ;;
  cortex-m3-cxx)
    compile_c "$tests/data/cxx_hello.cpp"
    assemble "$src/startup/cortexm3_crt0.s"
    link _v7m_t_le target long long adiv5 "$elf" || fail "link"
    syms=$(arm-none-eabi-nm -C "$elf")
    grep -q ' T main$' <<<"$syms" || fail "no main"
    grep -q 'operator new' <<<"$syms" || fail "no operator new"
    ;;
  qemu-m3|qemu-m3-bkpt)
    assemble "$src/startup/cortexm3_crt0.s"
    if [ $case_name = qemu-m3 ]; then
      compile_c "$tests/data/m3_startup_check.c"
      link _v7m_t_le debug long long adiv5 "$elf" \
        --defsym __dbgio_request=__dbgio_request_mempoll -u __dbgio_request_mempoll || fail "link"
    syms=$(arm-none-eabi-nm "$elf"); dis=$(arm-none-eabi-objdump -d "$elf"); hdr=$(arm-none-eabi-readelf -h "$elf")
      grep -q ' dbgCntrlWord_mempoll$' <<<"$syms" || fail "no memory-poll control word"
      ! grep -q ' dbgCntrlWord$' <<<"$syms" || fail "breakpoint transport linked too"
    else
      defines="$defines -DUSE_BKPT"
      compile_c "$tests/data/m3_startup_check.c"
      link _v7m_t_le debug long long adiv5 "$elf" || fail "link"
    syms=$(arm-none-eabi-nm "$elf"); dis=$(arm-none-eabi-objdump -d "$elf"); hdr=$(arm-none-eabi-readelf -h "$elf")
      grep -q ' dbgCntrlWord$' <<<"$syms" || fail "no breakpoint control word"
      ! grep -q ' dbgCntrlWord_mempoll$' <<<"$syms" || fail "memory-poll transport linked too"
    fi
    grep -q ' dbgCommWord$' <<<"$syms" || fail "no parameter word"
    out=$(timeout 30 qemu-system-arm -M lm3s6965evb -nographic -monitor none -serial none \
            -semihosting-config enable=on,target=native -kernel "$elf" 2>&1) || fail "qemu: $out"
    echo "$out"
    expect() { grep -qxF -- "$1" <<<"$out" || fail "missing line: $1"; }
    expect "code=00000054"
    expect "args size=00000100"
    expect "argc=00000000"
    expect "main reached, data and bss correct"
    expect "code=0000000a"
    expect "format=v=%d %lld %f %s"
    expect "arg0=00000007"
    expect "arg1.lo=55667788"
    expect "arg1.hi=11223344"
    expect "arg2.hi=3ff80000"
    expect "arg3=txt"
    expect "printf result=0000000b"
    expect "code=00000006"
    expect "name=out.txt mode=w"
    expect "fopen result=00000005"
    expect "code=00000017"
    expect "char=00000051"
    expect "code=00000022"
    expect "size=00000001"
    expect "count=00000003"
    expect "handle=00000001"
    expect "text=abc"
    expect "fwrite result=00000003"
    expect "text=n=123456 [   42] ok"
    ;;
  qemu-m3-stack-debug|qemu-m3-stack-target)
    # The bundled default stack and heap of 1 KB each; the debug-I/O library with its breakpoint
    # transport served by the stand-in, or the target-I/O library with semihosting console hooks.
    assemble "$src/startup/cortexm3_crt0.s"
    if [ $case_name = qemu-m3-stack-debug ]; then io=debug; else io=target; defines="$defines -DTARGET_IO"; fi
    compile_c "$tests/data/m3_stack_check.c"
    link _v7m_t_le $io long long adiv5 "$elf" || fail "link"
    # The heap is claimed when malloc first runs (the debug-I/O run's fopen needs all of it), not by
    # a constructor: the only one in the image is the C library's exit support (it registers the
    # fini array).
    ctors=$(awk '/^\.init_array /{on=1; next} /^\.[a-z]/{on=0} on && /\.o\)?$/' "$work/prog.map" \
              | grep -v '(lib_a-__call_atexit\.o)$' || true)
    [ -z "$ctors" ] || fail "constructors in the image: $ctors"
    seq 1 200 | tr -d '\n' > "$work/input.txt"
    head -c 300 "$work/input.txt" > "$work/input.cut" && mv "$work/input.cut" "$work/input.txt"
    out=$(cd "$work" && timeout 30 qemu-system-arm -M lm3s6965evb -nographic -monitor none -serial none \
            -semihosting-config enable=on,target=native -kernel "$elf" 2>&1) || fail "qemu: $out"
    echo "$out"
    expect() { grep -qxF -- "$1" <<<"$out" || fail "missing line: $1"; }
    expect "n=123456 [   42] ok beef"
    expect "second line 7"
    expect "scanf=2 n=42 word=word"
    if [ $io = debug ]; then
      sum=$(od -An -v -tu1 "$work/input.txt" | tr -s ' ' '\n' | awk '{s+=$1} END {printf "%08x", s}')
      len=$(printf '%08x' "$(stat -c %s "$work/input.txt")")
      expect "fread result=$len"
      expect "sum=$sum"
      # a buffered stream: a request per buffer, not per byte
      reads=$(sed -n 's/^fread requests=//p' <<<"$out")
      [ -n "$reads" ] && [ $((16#$reads)) -le 8 ] || fail "fread took $reads requests"
    fi
    expect "stack and heap intact"
    ;;
  qemu-m3-open)
    # Every combination of open() flags against host files: name, what the program says, and the
    # file afterwards ("-" for no file).
    assemble "$src/startup/cortexm3_crt0.s"
    compile_c "$tests/data/m3_open_flags.c"
    link _v7m_t_le debug long long adiv5 "$elf" || fail "link"
    cases=(
      "e-r read=01 0123456789"
      "e-r-creat read=01 0123456789"
      "e-w wrote ab23456789"
      "e-w-creat wrote ab23456789"
      "e-w-trunc wrote ab"
      "e-w-creat-trunc wrote ab"
      "e-w-creat-excl EEXIST 0123456789"
      "e-w-append wrote 0123456789ab"
      "e-w-append-creat wrote 0123456789ab"
      "e-w-append-trunc wrote ab"
      "e-rw wrote ab23456789"
      "e-rw-creat wrote ab23456789"
      "e-rw-trunc wrote ab"
      "e-rw-creat-trunc wrote ab"
      "e-rw-append wrote 0123456789ab"
      "e-rw-append-creat-trunc wrote ab"
      "m-r ENOENT -"
      "m-r-creat read= "
      "m-w ENOENT -"
      "m-w-creat wrote ab"
      "m-w-trunc ENOENT -"
      "m-w-creat-trunc wrote ab"
      "m-w-creat-excl wrote ab"
      "m-w-append ENOENT -"
      "m-w-append-creat wrote ab"
      "m-w-append-trunc ENOENT -"
      "m-rw ENOENT -"
      "m-rw-creat wrote ab"
      "m-rw-trunc ENOENT -"
      "m-rw-append ENOENT -"
      "m-rw-append-creat wrote ab"
    )
    for c in "${cases[@]}"; do
      name=${c%% *}
      case $name in e-*) printf 0123456789 > "$work/$name" ;; esac
    done
    out=$(cd "$work" && timeout 30 qemu-system-arm -M lm3s6965evb -nographic -monitor none -serial none \
            -semihosting-config enable=on,target=native -kernel "$elf" 2>&1) || fail "qemu: $out"
    echo "$out"
    grep -qxF "all cases run" <<<"$out" || fail "the program did not finish"
    bad=0
    for c in "${cases[@]}"; do
      read -r name said content <<<"$c"
      grep -qxF -- "$name $said" <<<"$out" || { echo "$name: expected '$said'"; bad=1; }
      if [ "$content" = - ]; then
        [ ! -e "$work/$name" ] || { echo "$name: file made"; bad=1; }
      elif [ ! -e "$work/$name" ]; then
        echo "$name: no file"; bad=1
      else
        got=$(cat "$work/$name")
        [ "$got" = "$content" ] || { echo "$name: holds '$got', expected '$content'"; bad=1; }
      fi
    done
    [ $bad = 0 ] || fail "open flags"
    ;;
  qemu-arm9)
    compile_c "$tests/data/arm_startup_check.c"
    assemble "$src/startup/crt0.s"
    link _v5te_a_le target long long armdi "$elf" || fail "link"
    out=$(QEMU_AUDIO_DRV=none timeout 30 qemu-system-arm -M versatilepb -nographic -monitor none -serial none \
            -semihosting-config enable=on,target=native -kernel "$elf" 2>&1) || fail "qemu: $out"
    echo "$out"
    expect() { grep -qxF -- "$1" <<<"$out" || fail "missing line: $1"; }
    expect "main reached, stacks, data and bss correct"
    expect "code=00000018"
    expect "text=from arm"
    expect "puts result=00000000"
    expect "code=0000000a"
    expect "format=%d %llx"
    expect "arg0=00000005"
    expect "arg1.lo=00112233"
    expect "arg1.hi=aabbccdd"
    expect "printf result=00000009"
    ;;
esac
echo "1 passed, 0 failed"
