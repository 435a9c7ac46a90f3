#!/usr/bin/env bash
# ctest's entry for a part of a test program (see cmake/VeskTestList.cmake):
#   run_part.sh <program> <arguments>...
# Runs the part's tests in one process. A test that fails here is reported
# by its own entry, which runs it again alone (tests/run_test.sh), so a
# failed test alone does not fail the part; anything else does: a crash, a
# sanitizer's report (a leak found at exit included), a time-out.
"$@"
status=$?
if ((status == 1)); then
  echo "Some tests failed in this part; each one's own entry runs it again alone and reports it."
  exit 0
fi
exit "$status"
