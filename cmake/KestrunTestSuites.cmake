# Run by ctest before the tests (from each test program's include file): one ctest test per
# GoogleTest suite of the program, named "<program>.<suite>", so that a suite's tests share one
# process. The suites come from the file written when the program was linked (KestrunListSuites.cmake);
# without one, or with one older than the program, the program is asked. Set by the include file:
# KESTRUN_TEST_PROGRAM, KESTRUN_TEST_NAME, KESTRUN_TEST_DIR, KESTRUN_SUITES_FILE, KESTRUN_TEST_ENV,
# KESTRUN_TEST_TIMEOUT.
if(NOT EXISTS "${KESTRUN_TEST_PROGRAM}")
  add_test("${KESTRUN_TEST_NAME}.NOT_BUILT" "${KESTRUN_TEST_PROGRAM}")
  return()
endif()
if(EXISTS "${KESTRUN_SUITES_FILE}" AND NOT "${KESTRUN_TEST_PROGRAM}" IS_NEWER_THAN "${KESTRUN_SUITES_FILE}")
  file(STRINGS "${KESTRUN_SUITES_FILE}" suites)
else()
  include("${CMAKE_CURRENT_LIST_DIR}/KestrunListSuites.cmake")
  kestrun_list_suites("${KESTRUN_TEST_PROGRAM}" suites)
  if(suites STREQUAL "LISTING_FAILED")
    add_test("${KESTRUN_TEST_NAME}.LISTING_FAILED" "${KESTRUN_TEST_PROGRAM}" --gtest_list_tests)
    return()
  endif()
endif()
foreach(suite IN LISTS suites)
  set(test "${KESTRUN_TEST_NAME}.${suite}")
  add_test("${test}" "${KESTRUN_TEST_PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${KESTRUN_TEST_ENV}" TIMEOUT ${KESTRUN_TEST_TIMEOUT}
                       WORKING_DIRECTORY "${KESTRUN_TEST_DIR}")
endforeach()
