#!/usr/bin/env bash
# Every library the link step names exists for every little-endian library suffix, and our own
# libraries for the big-endian ones too, and the archives hold what their names promise. (nm runs
# without linker plug-ins: one installed for the host would be opened for every member.)
set -euo pipefail
lib=${1:?stage folder}/lib
missing=0
for arch in v4 v4t v5te v7m; do
  for vfp in "" _vfp; do
    for iset in _a _a_i _a_ni _t; do
      for endian in le be; do
        for mt in "" _mt; do
          ext=_$arch$vfp${iset}_$endian$mt
          names="libdebugio libc_targetio_impl libc_debugio_impl libarmdi libadiv5 libxscale"
          if [ $endian = le ]; then
            names="$names libm libc libcpp libgccxceptrtti libgccfp libvexfp"
            for p in double_long_long long long_nwp long_long long_long_nwp; do names="$names lib_vfprintf_$p"; done
            for s in double_long_long long long_long; do names="$names lib_vfscanf_$s lib_vfscanf_${s}_cc"; done
          fi
          for n in $names; do
            if [ ! -f "$lib/$n$ext.a" ]; then echo "missing $n$ext.a"; missing=1; fi
          done
        done
      done
    done
  done
done
# A Thumb-2 only core gets Thumb-2 code whatever instruction set the suffix names.
attr=$(arm-none-eabi-readelf -A "$lib/libc_v7m_a_le.a")
grep -q 'Tag_CPU_arch: v7' <<<"$attr" || { echo "libc_v7m_a_le.a is not v7-M code"; missing=1; }
attr=$(arm-none-eabi-readelf -h "$lib/libdebugio_v4t_a_be.a")
grep -q 'big endian' <<<"$attr" || { echo "big-endian debug library is not big-endian"; missing=1; }
# The C library carries libgcc's helpers and none of the formatted-I/O cores of the variants.
syms=$(arm-none-eabi-nm --plugin /dev/null -A "$lib/libc_v4t_a_le.a" 2>/dev/null)
grep -q ' T __aeabi_uidiv$' <<<"$syms" || { echo "libc lacks the division helper"; missing=1; }
! grep -q ' T _vfprintf_r$' <<<"$syms" || { echo "libc keeps the printf core"; missing=1; }
syms=$(arm-none-eabi-nm --plugin /dev/null -A "$lib/lib_vfprintf_long_v4t_a_le.a" 2>/dev/null)
grep -q ' T _vfprintf_r$' <<<"$syms" || { echo "integer printf variant lacks _vfprintf_r"; missing=1; }
! grep -q ' T __sprint_r$' <<<"$syms" || { echo "integer printf variant exports its helper"; missing=1; }
if [ $missing = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; exit 1; fi
