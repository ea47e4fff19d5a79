# Script mode: lays out the target include folder from Debian's newlib, GCC and libstdc++ headers
# and our own, as one folder: the compiler runs with -nostdinc and this folder as system include.
# In: OUT, NEWLIB_INC, GCC_INC, GCC_INC_FIXED, CXX_INC, CXX_TARGET_INC, OWN_INC, STAMP.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# libstdc++ first; its wrappers of C headers are left out (the C headers themselves stand here).
file(GLOB cxx RELATIVE ${CXX_INC} ${CXX_INC}/*)
foreach(e ${cxx})
  if(e MATCHES "^(complex|fenv|math|stdatomic|stdlib|tgmath)\\.h$" OR e STREQUAL "arm-none-eabi")
    continue()
  endif()
  file(COPY ${CXX_INC}/${e} DESTINATION ${OUT})
endforeach()
file(COPY ${CXX_TARGET_INC}/bits DESTINATION ${OUT})

# newlib's C library headers.
file(GLOB c RELATIVE ${NEWLIB_INC} ${NEWLIB_INC}/*)
foreach(e ${c})
  if(NOT e STREQUAL "c++")
    file(COPY ${NEWLIB_INC}/${e} DESTINATION ${OUT})
  endif()
endforeach()

# The compiler's own headers where the C library has none.
foreach(dir ${GCC_INC} ${GCC_INC_FIXED})
  file(GLOB g RELATIVE ${dir} ${dir}/*.h)
  foreach(e ${g})
    if(NOT EXISTS ${OUT}/${e})
      file(COPY ${dir}/${e} DESTINATION ${OUT})
    endif()
  endforeach()
endforeach()

# newlib's limits.h takes the compiler's values from the next include folder; here that file
# sits beside it under another name.
file(READ ${GCC_INC_FIXED}/limits.h gcc_limits)
file(WRITE ${OUT}/gcc-limits.h "${gcc_limits}")
file(READ ${OUT}/limits.h limits)
string(REPLACE "# include_next <limits.h>"
               "# define _GCC_NEXT_LIMITS_H\n# include \"gcc-limits.h\"\n# undef _GCC_NEXT_LIMITS_H"
               limits "${limits}")
file(WRITE ${OUT}/limits.h "${limits}")

# One configuration header serves every multilib: only the v7-M one has atomic lock policy.
file(READ ${OUT}/bits/c++config.h config)
string(REPLACE "/* #undef _GLIBCXX_HAVE_ATOMIC_LOCK_POLICY */"
               "#if defined(__ARM_ARCH_7M__) || defined(__ARM_ARCH_7EM__)\n#define _GLIBCXX_HAVE_ATOMIC_LOCK_POLICY 1\n#endif"
               config "${config}")
file(WRITE ${OUT}/bits/c++config.h "${config}")

file(GLOB own ${OWN_INC}/*.h)
file(COPY ${own} DESTINATION ${OUT})
file(TOUCH ${STAMP})
