# The GoogleTest suites of a test program: kestrun_list_suites(PROGRAM OUT_VAR) sets OUT_VAR to the
# suite names, in the program's order, or to "LISTING_FAILED" with a warning when the program cannot
# list them. Run as a script (cmake -P) after the program is linked, with KESTRUN_TEST_PROGRAM and
# KESTRUN_SUITES_FILE, it writes the names to that file, one a line, so that ctest reads them from
# there rather than starting every test program each time it runs.
function(kestrun_list_suites program out_var)
  # Listing runs no test: no display and no leak report needed.
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(ENV{ASAN_OPTIONS} detect_leaks=0:detect_odr_violation=0)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(WARNING "${program} --gtest_list_tests failed (${status}): ${errors}")
    set(${out_var} LISTING_FAILED PARENT_SCOPE)
    return()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with "." (typed suites add a comment).
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_var} "${suites}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND KESTRUN_SUITES_FILE)
  kestrun_list_suites("${KESTRUN_TEST_PROGRAM}" suites)
  if(suites STREQUAL "LISTING_FAILED")
    # ctest lists the program itself and reports the failure.
    file(REMOVE "${KESTRUN_SUITES_FILE}")
  else()
    list(JOIN suites "\n" text)
    file(WRITE "${KESTRUN_SUITES_FILE}" "${text}\n")
  endif()
endif()
