# Script mode: derives the C, maths, C++ and printf/scanf archives of one library suffix from
# Debian's newlib, libstdc++ and libgcc of one multilib.
# In: EXT, OUT, WORK, AR, OBJCOPY, LIBC, LIBM, LIBSTDCXX, LIBSUPCXX, LIBGCC, EXTRA (list), STAMP,
# LONG_OBJS (optional: vfprintf, svfprintf, vfscanf and svfscanf compiled without long long).
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "runtime libraries: '${ARGN}' failed: ${out}${err}")
  endif()
endfunction()

function(archive name)
  set(path ${OUT}/${name}${EXT}.a)
  file(REMOVE ${path})
  run(${AR} --plugin /dev/null rcs ${path} ${ARGN})
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${OUT})

# Formatted I/O cores that the printf and scanf variant libraries supply instead of libc.
set(formatted_members lib_a-vfprintf.o lib_a-svfprintf.o lib_a-vfscanf.o lib_a-svfscanf.o)
# rename() goes through the I/O implementation libraries (the C library's version links and
# unlinks, which a host file server cannot do); stream buffers are sized by libc/stdio_buffers.c;
# the malloc lock, which claims the heap on first use, is in libc/sbrk.c.
set(io_members lib_a-rename.o lib_a-makebuf.o lib_a-mlock.o)

# libc: newlib's C library with libgcc's helpers, so that the link needs no compiler library.
# The symbol index is written once at the end; no linker plug-in is loaded while it is made (a
# plug-in installed for the host's linker would be opened for every member).
set(libc_out ${OUT}/libc${EXT}.a)
file(REMOVE ${libc_out})
configure_file(${LIBC} ${libc_out} COPYONLY)
run(${AR} dS ${libc_out} ${formatted_members} ${io_members})
file(MAKE_DIRECTORY ${WORK}/libgcc)
run(${CMAKE_COMMAND} -E chdir ${WORK}/libgcc ${AR} x ${LIBGCC})
execute_process(COMMAND ${AR} t ${LIBGCC} OUTPUT_VARIABLE gcc_members)
string(REPLACE "\n" ";" gcc_members "${gcc_members}")
list(FILTER gcc_members EXCLUDE REGEX "^$")
list(TRANSFORM gcc_members PREPEND ${WORK}/libgcc/ OUTPUT_VARIABLE gcc_objects)
run(${AR} qS ${libc_out} ${gcc_objects} ${EXTRA})
run(${AR} --plugin /dev/null s ${libc_out})

configure_file(${LIBM} ${OUT}/libm${EXT}.a COPYONLY)
configure_file(${LIBSTDCXX} ${OUT}/libcpp${EXT}.a COPYONLY)
configure_file(${LIBSUPCXX} ${OUT}/libgccxceptrtti${EXT}.a COPYONLY)

# libgccfp: libgcc's floating-point emulation.
set(fp "")
foreach(m ${gcc_members})
  if(m MATCHES "(sf|df)[0-9a-z]*\\.o$" OR m MATCHES "^_arm_(add|sub|mul|div|cmp|unord|fix|float|trunc|extend)")
    list(APPEND fp ${m})
  endif()
endforeach()
list(REMOVE_DUPLICATES fp)
list(TRANSFORM fp PREPEND ${WORK}/libgcc/)
archive(libgccfp ${fp})

# printf and scanf variants.
file(MAKE_DIRECTORY ${WORK}/io)
run(${CMAKE_COMMAND} -E chdir ${WORK}/io ${AR} x ${LIBC} ${formatted_members}
    lib_a-vfiprintf.o lib_a-svfiprintf.o lib_a-vfiscanf.o lib_a-svfiscanf.o)
set(io ${WORK}/io)
archive(lib_vfprintf_double_long_long ${io}/lib_a-vfprintf.o ${io}/lib_a-svfprintf.o)
archive(lib_vfscanf_double_long_long_cc ${io}/lib_a-vfscanf.o ${io}/lib_a-svfscanf.o)

# Integer-only variants: newlib's integer cores under the names of the full ones; their shared
# helpers become local so that they never clash with the copies libc keeps for iprintf and iscanf.
run(${OBJCOPY} --redefine-sym _vfiprintf_r=_vfprintf_r --redefine-sym vfiprintf=vfprintf
    --localize-symbol=__sprint_r ${io}/lib_a-vfiprintf.o ${io}/int-vfprintf.o)
run(${OBJCOPY} --redefine-sym _svfiprintf_r=_svfprintf_r --localize-symbol=__ssprint_r
    ${io}/lib_a-svfiprintf.o ${io}/int-svfprintf.o)
run(${OBJCOPY} --redefine-sym _vfiscanf_r=_vfscanf_r --redefine-sym vfiscanf=vfscanf
    --redefine-sym __svfiscanf_r=__svfscanf_r --redefine-sym __svfiscanf=__svfscanf
    ${io}/lib_a-vfiscanf.o ${io}/int-vfscanf.o)
run(${OBJCOPY} --redefine-sym __ssvfiscanf_r=__ssvfscanf_r --localize-symbol=__ssrefill_r
    --localize-symbol=_sfread_r --localize-symbol=_sungetc_r
    ${io}/lib_a-svfiscanf.o ${io}/int-svfscanf.o)
archive(lib_vfprintf_long_long ${io}/int-vfprintf.o ${io}/int-svfprintf.o)
archive(lib_vfscanf_long_long_cc ${io}/int-vfscanf.o ${io}/int-svfscanf.o)

if(LONG_OBJS)
  list(GET LONG_OBJS 0 vfp)
  list(GET LONG_OBJS 1 svfp)
  list(GET LONG_OBJS 2 vfs)
  list(GET LONG_OBJS 3 svfs)
  run(${OBJCOPY} --redefine-sym _vfiprintf_r=_vfprintf_r --redefine-sym vfiprintf=vfprintf
      --localize-symbol=__sprint_r ${vfp} ${io}/long-vfprintf.o)
  run(${OBJCOPY} --redefine-sym _svfiprintf_r=_svfprintf_r --localize-symbol=__ssprint_r
      ${svfp} ${io}/long-svfprintf.o)
  run(${OBJCOPY} --redefine-sym _vfiscanf_r=_vfscanf_r --redefine-sym vfiscanf=vfscanf
      --redefine-sym __svfiscanf_r=__svfscanf_r --redefine-sym __svfiscanf=__svfscanf
      ${vfs} ${io}/long-vfscanf.o)
  run(${OBJCOPY} --redefine-sym __ssvfiscanf_r=__ssvfscanf_r --localize-symbol=__ssrefill_r
      --localize-symbol=_sfread_r --localize-symbol=_sungetc_r ${svfs} ${io}/long-svfscanf.o)
  archive(lib_vfprintf_long ${io}/long-vfprintf.o ${io}/long-svfprintf.o)
  archive(lib_vfscanf_long_cc ${io}/long-vfscanf.o ${io}/long-svfscanf.o)
endif()

file(REMOVE_RECURSE ${WORK})
file(TOUCH ${STAMP})
