# Shared CMake helpers: warnings, sanitizers, tests, programs, benchmarks, fuzz targets and the
# installation layout (bin, targets, packages, samples, html, lib, include, gcc/bin).

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  # Precompiled headers: ccache cannot see __TIME__ or #defines behind one, and the header is made
  # just before the sources that use it (nothing here uses the time macros).
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()

# The test build leaves out the null, alignment and pointer-overflow checks: a null access or a
# pointer gone out of its object still stops under AddressSanitizer where it is used, x86 takes
# unaligned loads, and the three cost about a third of the libraries' compile time. Its code carries
# line tables, all a sanitizer's report needs (KESTRUN_TEST_DEBUG_INFO gives full debug information,
# for a debugger); together they take about 30 % off the compile time of a library. The fuzz build
# keeps every check.
if(KESTRUN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,alignment,pointer-overflow
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(NOT KESTRUN_TEST_DEBUG_INFO)
    add_compile_options(-g1)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()
if(KESTRUN_FUZZ)
  # Undefined behaviour stops the run, so the fuzzer keeps the input as a crash.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The test build links some hundred shared libraries and test programs; lld links them in about
# two thirds of gold's time and gold in a third of the default linker's: the quickest there is.
# (lld 14 cannot pack the relative relocations for this C library: it omits the version it needs.)
if(KESTRUN_SHARED_LIBS)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld KESTRUN_HAVE_LLD)
  check_linker_flag(CXX -fuse-ld=gold KESTRUN_HAVE_GOLD)
  if(KESTRUN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  elseif(KESTRUN_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
else()
  # The IDE carries some hundred thousand relative relocations (vtables, meta-objects, tables of
  # pointers): packed, their 1.2 MB table shrinks to a few kilobytes that start-up reads and keeps.
  include(CheckLinkerFlag)
  check_linker_flag(CXX -Wl,-z,pack-relative-relocs KESTRUN_HAVE_PACKED_RELOCS)
  # Each function in a section of its own, so that the IDE's link can put the code its start-up
  # runs in one stretch (ide/kestrun/startup-order.ld, written by scripts/startup-order).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KESTRUN_SANITIZE AND NOT KESTRUN_FUZZ)
    add_compile_options(-ffunction-sections)
    set(KESTRUN_ORDER_STARTUP ON)
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/KestrunArmPrograms.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KestrunPrecompiledHeaders.cmake)
set(KESTRUN_STAGE_DIR ${CMAKE_BINARY_DIR}/stage CACHE INTERNAL "Installation layout inside the build folder")
# tutorial, zml and source: folders the installer copies, empty until the product ships files there.
set(KESTRUN_LAYOUT_DIRS bin targets packages samples html lib include gcc/bin tutorial zml source)
set(KESTRUN_TOOL_LINKS cc1 cc1plus as ld ar objcopy)

# Warnings on for our own code.
function(kestrun_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KESTRUN_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes the sources, so a test fixture in an unnamed namespace would warn (GCC's
    # warning alone: clang has none of that name).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The meta-object compiler's step costs a target about a second even when it finds nothing, and
# most test programs and many libraries have no Q_OBJECT: it runs only where a source, or the header
# beside it, declares a meta-object. A source not there at configure time (generated) keeps it on.
function(kestrun_automoc_if_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src ${sources})
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${dir}/${src})
    endif()
    if(NOT EXISTS ${path})
      return()
    endif()
    get_filename_component(stem ${path} NAME_WLE)
    get_filename_component(folder ${path} DIRECTORY)
    foreach(candidate ${path} ${folder}/${stem}.h ${folder}/${stem}_p.h)
      if(EXISTS ${candidate})
        file(STRINGS ${candidate} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA" LIMIT_COUNT 1)
        if(hits)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# kestrun_add_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]): shared in test builds,
# so that the many test programs link quickly, static otherwise.
function(kestrun_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(KESTRUN_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES KESTRUN_KIND library)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  kestrun_target_defaults(${name})
  kestrun_automoc_if_needed(${name})
  if(KESTRUN_SHARED_LIBS)
    # Installed beside the libraries it needs.
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION lib/host)
  endif()
endfunction()

# kestrun_add_program(name SOURCES ... LIBS ...): a deliverable, built into stage/bin and installed to bin.
function(kestrun_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(KESTRUN_HAVE_PACKED_RELOCS)
    target_link_options(${name} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTRUN_STAGE_DIR}/bin)
  if(KESTRUN_SHARED_LIBS)
    # bin/ finds the suite's libraries in lib/host.
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/host")
  endif()
  kestrun_target_defaults(${name})
  kestrun_automoc_if_needed(${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# kestrun_add_data(DEST folder FILES ... | DIRECTORY dir): files of the installation layout, copied into
# stage/ at build time and installed under the same folder.
# A front end linked statically where the build allows it (the sanitizers need the shared C
# library): it loads no libraries at start, and has no run path for the installation to set.
function(kestrun_link_front_end_statically target)
  if(NOT KESTRUN_SANITIZE AND NOT KESTRUN_FUZZ)
    target_link_options(${target} PRIVATE -static)
    set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON INSTALL_RPATH "")
  endif()
endfunction()

# kestrun_add_driver_module(name source library): bin/name.so, a device library's calls as a table
# that the programs load on first use (Qt Core only).
function(kestrun_add_driver_module name source library)
  add_library(${name} MODULE ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${library} Qt6::Core)
  # Every call found at link time (clang's sanitizer runtime lives in the program, not the module).
  if(NOT KESTRUN_SANITIZE AND NOT KESTRUN_FUZZ)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KESTRUN_STAGE_DIR}/bin AUTOMOC OFF)
  kestrun_target_defaults(${name})
  install(TARGETS ${name} LIBRARY DESTINATION bin)
endfunction()

function(kestrun_add_data)
  cmake_parse_arguments(ARG "" "DEST;DIRECTORY" "FILES" ${ARGN})
  foreach(f ${ARG_FILES})
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(fname ${f} NAME)
    configure_file(${abs} ${KESTRUN_STAGE_DIR}/${ARG_DEST}/${fname} COPYONLY)
  endforeach()
  if(ARG_FILES)
    install(FILES ${ARG_FILES} DESTINATION ${ARG_DEST})
  endif()
  if(ARG_DIRECTORY)
    get_filename_component(abs ${ARG_DIRECTORY} ABSOLUTE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${abs} ${abs}/*)
    foreach(f ${files})
      configure_file(${abs}/${f} ${KESTRUN_STAGE_DIR}/${ARG_DEST}/${f} COPYONLY)
    endforeach()
    install(DIRECTORY ${ARG_DIRECTORY}/ DESTINATION ${ARG_DEST})
  endif()
endfunction()

# The libraries a test program checks carry both sanitizers; its own sources (assertions and
# fixtures) carry none, nor line tables: the sanitizers' runtime still checks the memory they
# allocate wherever the libraries use it, and an assertion names its own file and line. That takes
# about a twentieth off the whole build.
function(kestrun_test_compile_options target)
  if(KESTRUN_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    if(NOT KESTRUN_TEST_DEBUG_INFO)
      target_compile_options(${target} PRIVATE -g0)
    endif()
  endif()
endfunction()

# The time limit of a test program, the same as scripts/test gives the tests without one of their own.
set(KESTRUN_TEST_TIMEOUT 300 CACHE STRING "Seconds a test program may run")

# kestrun_add_test(name SOURCES ... LIBS ...): a GoogleTest executable run through ctest.
function(kestrun_add_test name)
  if(NOT KESTRUN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES KESTRUN_KIND test)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  kestrun_test_compile_options(${name})
  target_compile_definitions(${name} PRIVATE
    KESTRUN_STAGE_DIR="${KESTRUN_STAGE_DIR}"
    KESTRUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KESTRUN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  kestrun_target_defaults(${name})
  kestrun_automoc_if_needed(${name})
  # One ctest test per program: every test process pays for loading the sanitized libraries, which
  # costs more than most suites take to run. The tests in the sources give the cost, so that ctest
  # starts the long programs first.
  set(cost 0)
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    if(EXISTS ${abs})
      file(STRINGS ${abs} cases REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      list(LENGTH cases n)
      math(EXPR cost "${cost} + ${n}")
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Caches the programs under test leave (tessick's no-op records among them) stay in the build
  # folder instead of the user's. A program that hangs ends after KESTRUN_TEST_TIMEOUT seconds.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTRUN_STAGE_DIR=${KESTRUN_STAGE_DIR};XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache"
    TIMEOUT ${KESTRUN_TEST_TIMEOUT} COST ${cost})
endfunction()

# kestrun_add_bench(name SOURCES ... LIBS ...): a Google Benchmark program, only with KESTRUN_BENCH.
function(kestrun_add_bench name)
  if(NOT KESTRUN_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE KESTRUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  kestrun_target_defaults(${name})
endfunction()

# kestrun_add_fuzz(name SOURCES ... LIBS ...): a libFuzzer target, only with KESTRUN_FUZZ (clang);
# without it only the name is noted.
function(kestrun_add_fuzz name)
  set_property(GLOBAL APPEND PROPERTY KESTRUN_FUZZ_TARGETS ${name})
  if(NOT KESTRUN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# Paths of Debian's ARM tools behind the gcc/bin links.
function(kestrun_find_arm_tools out_var)
  find_program(ARM_GCC arm-none-eabi-gcc REQUIRED)
  set(result "")
  foreach(tool ${KESTRUN_TOOL_LINKS})
    if(tool STREQUAL "cc1" OR tool STREQUAL "cc1plus")
      execute_process(COMMAND ${ARM_GCC} -print-prog-name=${tool}
                      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    else()
      find_program(ARM_${tool} arm-none-eabi-${tool} REQUIRED)
      set(path ${ARM_${tool}})
    endif()
    if(NOT path OR NOT EXISTS ${path})
      message(FATAL_ERROR "ARM tool chain: ${tool} not found (${path})")
    endif()
    list(APPEND result "${tool}=${path}")
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(kestrun_stage_layout)
  foreach(d ${KESTRUN_LAYOUT_DIRS})
    file(MAKE_DIRECTORY ${KESTRUN_STAGE_DIR}/${d})
  endforeach()
  kestrun_find_arm_tools(tools)
  foreach(entry ${tools})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 target)
    file(CREATE_LINK ${target} ${KESTRUN_STAGE_DIR}/gcc/bin/${name} SYMBOLIC)
  endforeach()
  set(KESTRUN_ARM_TOOLS ${tools} CACHE INTERNAL "")
endfunction()

function(kestrun_install_layout)
  foreach(d ${KESTRUN_LAYOUT_DIRS})
    install(DIRECTORY DESTINATION ${d})
  endforeach()
  foreach(entry ${KESTRUN_ARM_TOOLS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 target)
    install(CODE "file(CREATE_LINK \"${target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/gcc/bin/${name}\" SYMBOLIC)")
  endforeach()
endfunction()
