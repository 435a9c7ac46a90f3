#!/usr/bin/env bash
# ctest's entry for a part of a test program (see cmake/VeskTestList.cmake):
#   run_part.sh <program> <arguments>...
# Runs the part's tests in one process. A test that fails here fails its
# own entry (tests/run_test.sh), which reports the failure, so a failed test
# alone does not fail the part as well; anything else does: a crash, a
# sanitizer's report (a leak found at exit included), a time-out.
"$@"
status=$?
if ((status == 1)); then
  echo "Some tests failed in this part; each one's own entry fails and shows its failure."
  exit 0
fi
exit "$status"
