# Run by ctest (through a test program's include file) when the program is
# newer than its list of tests: asks the program for its tests and writes
# the ctest entries that run them.
#
# Starting a sanitized test program costs more than most of its tests, so
# the program does not start once per test. Its test suites are gathered,
# in order, into parts of about SHARD_SIZE tests; each part is one entry,
# <program>.part<N>, that runs its suites in one process, shuffled
# (tests/run_part.sh), which leaves a verdict file per finished test
# (tests/test_main.cpp). Each test keeps its own entry, named
# <suite>.<test> as GoogleTest names it; it runs after its part and reports
# the verdict the part left in the same ctest run: a test that failed in its
# part fails, even when it passes alone (tests/run_test.sh). A test the
# part left no verdict for (its part stopped before it, or it was selected
# alone) runs alone, in a fresh process. The tests of the suites listed in
# ALONE are in no part: each runs in a process of its own. A test's entry
# is skipped when the runner exits 77, which only a skip in the run that
# gives its verdict does: no text of any output makes it so. A part has
# PART_TIMEOUT seconds, a test's entry TEST_TIMEOUT.
#
#   cmake -D PROGRAM=... -D OUTPUT=... -D WORKING_DIR=... -D RUNNER=... -D PART_RUNNER=...
#         -D RESULTS=... -D SHARD_SIZE=... -D ENVIRONMENT=... -D PART_TIMEOUT=...
#         -D TEST_TIMEOUT=... [-D ALONE=<suites>]
#         -P VeskTestList.cmake
# (or include()d with the same variables set)

foreach(_variable PROGRAM OUTPUT WORKING_DIR RUNNER PART_RUNNER RESULTS SHARD_SIZE PART_TIMEOUT TEST_TIMEOUT)
  if("${${_variable}}" STREQUAL "")
    message(FATAL_ERROR "VeskTestList.cmake needs ${_variable}")
  endif()
endforeach()

# In the tests' own environment (the sanitizers' options among it), as they run.
execute_process(COMMAND env ${ENVIRONMENT} "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _status
  TIMEOUT 120)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${_status}):\n${_listing}\n${_errors}")
endif()

# Parameterised tests carry a comment ("  # GetParam() = ..."); a name ends
# before it. Semicolons and brackets would split CMake's lists.
string(REGEX REPLACE "  #[^\n]*" "" _listing "${_listing}")
string(REGEX REPLACE "[][;]" "" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")

get_filename_component(_program_name "${PROGRAM}" NAME)
set(_content "")
set(_suite "")
set(_part 0)
set(_in_part ${SHARD_SIZE})
set(_filter "")
set(_tests "")

# One test's entry (tests/run_test.sh) with the part that gives its verdict,
# if any, its properties left open for more.
macro(_vesk_test_entry _entry_test _entry_part)
  string(APPEND _content
    "add_test([==[${_entry_test}]==] bash [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[${RESULTS}]==]"
    " [==[${_entry_test}]==]")
  if(NOT "${_entry_part}" STREQUAL "")
    string(APPEND _content " [==[${_entry_part}]==]")
  endif()
  string(APPEND _content ")\n"
    "set_tests_properties([==[${_entry_test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " ENVIRONMENT [==[${ENVIRONMENT}]==] ENVIRONMENT_MODIFICATION [==[VESK_HEADLESS=set:1]==]"
    " SKIP_RETURN_CODE 77 TIMEOUT ${TEST_TIMEOUT}")
endmacro()

macro(_vesk_close_part)
  if(_filter)
    set(_part_name "${_program_name}.part${_part}")
    string(APPEND _content
      "add_test([==[${_part_name}]==] bash [==[${PART_RUNNER}]==] [==[${RESULTS}]==] [==[${_part_name}]==]"
      " [==[${PROGRAM}]==] --gtest_brief=1 [==[--gtest_filter=${_filter}]==])\n"
      "set_tests_properties([==[${_part_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT [==[${ENVIRONMENT}]==] ENVIRONMENT_MODIFICATION [==[VESK_HEADLESS=set:1]==]"
      " TIMEOUT ${PART_TIMEOUT})\n")
    foreach(_test IN LISTS _tests)
      _vesk_test_entry("${_test}" "${_part_name}")
      string(APPEND _content " DEPENDS [==[${_part_name}]==])\n")
    endforeach()
  endif()
  set(_filter "")
  set(_tests "")
endmacro()

foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ ].*)\\.$")
    set(_suite "${CMAKE_MATCH_1}")
    list(FIND ALONE "${_suite}" _at)
    set(_alone FALSE)
    if(_at GREATER -1)
      set(_alone TRUE)
      continue()
    endif()
    # A part holds whole suites: a new suite opens a new part once the
    # current one is full.
    if(_in_part GREATER_EQUAL SHARD_SIZE)
      _vesk_close_part()
      math(EXPR _part "${_part} + 1")
      set(_in_part 0)
    endif()
    if(_filter)
      string(APPEND _filter ":")
    endif()
    string(APPEND _filter "${_suite}.*")
  elseif(_line MATCHES "^  +([^ ]+)" AND _suite)
    set(_name "${CMAKE_MATCH_1}")
    if(_alone)
      _vesk_test_entry("${_suite}.${_name}" "")
      string(APPEND _content ")\n")
    elseif(_name MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
      string(APPEND _content "add_test([==[${_suite}.${_name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_suite}.${_name}]==])\n"
                             "set_tests_properties([==[${_suite}.${_name}]==] PROPERTIES DISABLED TRUE)\n")
    else()
      list(APPEND _tests "${_suite}.${_name}")
      math(EXPR _in_part "${_in_part} + 1")
    endif()
  endif()
endforeach()
_vesk_close_part()

file(WRITE "${OUTPUT}" "${_content}")
