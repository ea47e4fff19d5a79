# kestrun_add_ambrel_adapter_test(name ARM7_SET arm|thumb SOURCES ... [DEPENDS ...] [DEFINITIONS ...]):
# a test program that runs the staged ambrel and tessick through an adapter's target against the
# modelled boards, downloading the programs built in target/jtag/tests: RAM_PROGRAM for the
# Cortex-M3 and ARM7_PROGRAM in the ARM7_SET instruction set, each with its _BIN image.
include_guard(GLOBAL)

function(kestrun_add_ambrel_adapter_test name)
  cmake_parse_arguments(ARG "" "ARM7_SET" "SOURCES;DEPENDS;DEFINITIONS" ${ARGN})
  kestrun_add_test(${name} SOURCES ${ARG_SOURCES} LIBS tooltestsupport Qt6::Core)
  if(NOT TARGET ${name})
    return()
  endif()
  set(images ${CMAKE_BINARY_DIR}/target/jtag/tests/images)
  add_dependencies(${name} ambrel ${ARG_DEPENDS} arm_target_jtag_tests_images_ramprogram_elf
                   arm_target_jtag_tests_images_arm7${ARG_ARM7_SET}program_elf
                   Generic_CortexM3_MemorySimulation Generic_ARM7TDMI_MemorySimulation
                   tessick orvith vostra kestrun_runtime kestrun_loaders)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS}
      JTAG_TEST_DATA="${PROJECT_SOURCE_DIR}/target/jtag/tests/data"
      KESTRUN_OBJCOPY="${KESTRUN_ARM_OBJCOPY}"
      RAM_PROGRAM="${images}/ramprogram.elf"
      RAM_PROGRAM_BIN="${images}/ramprogram.bin"
      ARM7_PROGRAM="${images}/arm7${ARG_ARM7_SET}program.elf"
      ARM7_PROGRAM_BIN="${images}/arm7${ARG_ARM7_SET}program.bin")
endfunction()
