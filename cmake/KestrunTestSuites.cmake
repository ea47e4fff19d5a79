# Run by ctest before the tests (from each test program's include file): one ctest test per
# GoogleTest suite of the program, named "<program>.<suite>", so that a suite's tests share one
# process. Set by the include file: KESTRUN_TEST_PROGRAM, KESTRUN_TEST_NAME, KESTRUN_TEST_ENV,
# KESTRUN_TEST_TIMEOUT.
if(NOT EXISTS "${KESTRUN_TEST_PROGRAM}")
  add_test("${KESTRUN_TEST_NAME}.NOT_BUILT" "${KESTRUN_TEST_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${KESTRUN_TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(WARNING "${KESTRUN_TEST_PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
  add_test("${KESTRUN_TEST_NAME}.LISTING_FAILED" "${KESTRUN_TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (typed suites add a comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(test "${KESTRUN_TEST_NAME}.${suite}")
    add_test("${test}" "${KESTRUN_TEST_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${KESTRUN_TEST_ENV}" TIMEOUT ${KESTRUN_TEST_TIMEOUT}
                         WORKING_DIRECTORY "${KESTRUN_TEST_DIR}")
  endif()
endforeach()
