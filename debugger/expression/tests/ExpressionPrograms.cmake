# The evaluator's ARM test programs, built and run once each under qemu-system-arm to a breakpoint
# with gdb-multiarch; the snapshot (registers, memory, gdb's answers) is what the tests and the
# expression benchmark compare with. Built once in a build that has both.
find_program(EXPR_GDB gdb-multiarch REQUIRED)
find_program(EXPR_QEMU qemu-system-arm REQUIRED)
set(KESTRUN_EXPRESSION_DATA ${CMAKE_CURRENT_LIST_DIR}/data)
set(KESTRUN_EXPRESSION_PROGRAMS ${CMAKE_BINARY_DIR}/debugger/expression/programs)

# kestrun_expression_programs(out_var name...): the programs' targets into out_var.
function(kestrun_expression_programs out_var)
  set(src ${KESTRUN_EXPRESSION_DATA})
  set(out ${KESTRUN_EXPRESSION_PROGRAMS})
  set(flags -g -gdwarf-2 -gstrict-dwarf -O0 -ffreestanding -nostdlib)
  set(snapshot ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gdb-snapshot.sh)
  # name|compiler|machine|endian|ram start,end|code start,end|options|sources|main|expressions
  set(programs
      "c_m3|GCC|-M lm3s6965evb|little|0x20000000,0x20010000|0x0,0x2000|-mcpu=cortex-m3,-mthumb,-T,${src}/m3.ld|start_m3.c,main.c,util.c|main.c|expressions.txt"
      "c_be8|GCC|-M versatilepb -cpu cortex-a8|big|0x10000,0x80000|0x10000,0x12000|-mcpu=cortex-a8,-marm,-mbig-endian,-mbe8,-T,${src}/arm.ld|start_arm.s,main.c,util.c|main.c|expressions.txt"
      "cpp_m3|GXX|-M lm3s6965evb|little|0x20000000,0x20010000|0x0,0x2000|-mcpu=cortex-m3,-mthumb,-fno-exceptions,-fno-rtti,-T,${src}/m3.ld|start_m3.c,main.cpp|main.cpp|expressions_cpp.txt")
  set(targets)
  foreach(config ${programs})
    string(REPLACE "|" ";" parts "${config}")
    list(GET parts 0 name)
    if(NOT name IN_LIST ARGN)
      continue()
    endif()
    list(GET parts 1 compiler)
    list(GET parts 2 machine)
    list(GET parts 3 endian)
    list(GET parts 4 ram)
    list(GET parts 5 code)
    list(GET parts 6 options)
    list(GET parts 7 sources)
    list(GET parts 8 mainsource)
    list(GET parts 9 expressions)
    string(REPLACE "," ";" options "${options}")
    string(REPLACE "," ";" sources "${sources}")
    string(REPLACE "," ";" ram "${ram}")
    string(REPLACE "," ";" code "${code}")
    list(TRANSFORM sources PREPEND ${src}/)
    set(cxx)
    if(compiler STREQUAL "GXX")
      set(cxx CXX)
    endif()
    kestrun_arm_program(NAME ${name} ${cxx} DIRECTORY ${out} SOURCES ${sources}
        OPTIONS ${flags} ${options} LINK -lgcc
        DEPENDS ${src}/types.h ${src}/${expressions} ${snapshot} OUTPUTS ${out}/${name}/gdb.txt
        COMMENT "Evaluator test program ${name} and its gdb snapshot" TARGET_VARIABLE t
        THEN ${CMAKE_COMMAND} -E make_directory ${out}/${name}
        THEN ${snapshot} ${EXPR_GDB} ${EXPR_QEMU} @PROGRAM@ ${src}/${mainsource} ${src}/${expressions}
             ${out}/${name} "${machine}" ${endian} ${ram} ${code})
    list(APPEND targets ${t})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()
