# ARM programs built with the cross tool chain during the build: test fixtures, benchmark programs
# and the boards' loader programs.
#
# kestrun_arm_program(NAME name [CXX] SOURCES file... [OPTIONS option...] [LINKER_SCRIPT file]
#                     [LINK option...] [DIRECTORY dir] [SUFFIX .elf] [WORKING_DIRECTORY dir]
#                     [DEPENDS file...] [OUTPUTS file...] [COMMENT text] [OUTPUT_VARIABLE var]
#                     [TARGET_VARIABLE var] [THEN command... [THEN command...]...])
#
# Compiles and links SOURCES (relative ones in WORKING_DIRECTORY, else in the current source folder)
# into DIRECTORY/NAME SUFFIX (default: arm-programs/ of the build folder, ".elf"); OPTIONS come
# before the sources, LINK after them. Each THEN command runs after the link, with "@PROGRAM@"
# standing for the program's path; OUTPUTS names what they make. A program asked for twice with the
# same path and the same command is built once (by a target of its own, which TARGET_VARIABLE
# names); the same path with another command is an error.

find_program(KESTRUN_ARM_GCC arm-none-eabi-gcc REQUIRED)
find_program(KESTRUN_ARM_GXX arm-none-eabi-g++ REQUIRED)
find_program(KESTRUN_ARM_OBJCOPY arm-none-eabi-objcopy REQUIRED)

function(kestrun_arm_program)
  # Everything after the first THEN is the commands, separated by THEN.
  set(args ${ARGN})
  set(commands)
  list(FIND args THEN first)
  if(first GREATER -1)
    list(SUBLIST args ${first} -1 commands)
    list(SUBLIST args 0 ${first} args)
  endif()
  cmake_parse_arguments(ARG "CXX" "NAME;LINKER_SCRIPT;DIRECTORY;SUFFIX;WORKING_DIRECTORY;COMMENT;OUTPUT_VARIABLE;TARGET_VARIABLE"
                        "SOURCES;OPTIONS;LINK;DEPENDS;OUTPUTS" ${args})
  if(NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "kestrun_arm_program: NAME and SOURCES are required")
  endif()
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY ${CMAKE_BINARY_DIR}/arm-programs)
  endif()
  if(NOT DEFINED ARG_SUFFIX)
    set(ARG_SUFFIX .elf)
  endif()
  # Relative sources stay relative (in the debug information too) under WORKING_DIRECTORY;
  # without one they are taken from the current source folder and the build folder is the
  # working folder.
  set(base ${ARG_WORKING_DIRECTORY})
  set(cwd ${ARG_WORKING_DIRECTORY})
  if(NOT base)
    set(base ${CMAKE_CURRENT_SOURCE_DIR})
    set(cwd ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(sources)
  set(program ${ARG_DIRECTORY}/${ARG_NAME}${ARG_SUFFIX})
  if(ARG_CXX)
    set(compiler ${KESTRUN_ARM_GXX})
  else()
    set(compiler ${KESTRUN_ARM_GCC})
  endif()

  set(script)
  set(deps ${ARG_DEPENDS})
  if(ARG_LINKER_SCRIPT)
    set(script -T ${ARG_LINKER_SCRIPT})
    list(APPEND deps ${ARG_LINKER_SCRIPT})
  endif()
  foreach(s ${ARG_SOURCES})
    if(NOT IS_ABSOLUTE ${s})
      if(ARG_WORKING_DIRECTORY)
        list(APPEND deps ${base}/${s})
        list(APPEND sources ${s})
        continue()
      endif()
      set(s ${base}/${s})
    endif()
    list(APPEND deps ${s})
    list(APPEND sources ${s})
  endforeach()

  set(steps COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_DIRECTORY}
            COMMAND ${compiler} ${ARG_OPTIONS} ${script} ${sources} ${ARG_LINK} -o ${program})
  set(command)
  foreach(word ${commands} THEN)
    if(word STREQUAL "THEN")
      if(command)
        string(REPLACE "@PROGRAM@" "${program}" command "${command}")
        list(APPEND steps COMMAND ${command})
      endif()
      set(command)
    else()
      list(APPEND command ${word})
    endif()
  endforeach()

  if(ARG_OUTPUT_VARIABLE)
    set(${ARG_OUTPUT_VARIABLE} ${program} PARENT_SCOPE)
  endif()
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${program})
  string(MAKE_C_IDENTIFIER "arm_${relative}" target)
  if(ARG_TARGET_VARIABLE)
    set(${ARG_TARGET_VARIABLE} ${target} PARENT_SCOPE)
  endif()
  get_property(seen GLOBAL PROPERTY KESTRUN_ARM_PROGRAM_${program})
  string(JOIN " " signature ${steps} ${deps})
  if(seen)
    if(NOT seen STREQUAL signature)
      message(FATAL_ERROR "ARM program ${program} is built two ways:\n${seen}\n${signature}")
    endif()
    return()
  endif()
  set_property(GLOBAL PROPERTY KESTRUN_ARM_PROGRAM_${program} "${signature}")
  if(NOT ARG_COMMENT)
    set(ARG_COMMENT "ARM program ${ARG_NAME}${ARG_SUFFIX}")
  endif()
  add_custom_command(OUTPUT ${program} ${ARG_OUTPUTS}
      ${steps}
      WORKING_DIRECTORY ${cwd}
      DEPENDS ${deps}
      COMMENT "${ARG_COMMENT}" VERBATIM)
  add_custom_target(${target} DEPENDS ${program} ${ARG_OUTPUTS})
endfunction()
