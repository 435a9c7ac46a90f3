#!/usr/bin/env bash
# ctest's entry for one test of a test program:
#   run_test.sh <program> <results folder> <test name>
# When the program's part that holds the test has already run it in this
# ctest run and it passed (or was skipped), that verdict is read from the
# file the part left (see tests/test_main.cpp) and the file is removed, so
# a verdict is reported once. Otherwise the program runs that one test on
# its own, as the only test of a fresh process: when it was selected alone,
# when its part stopped before reaching it, and when it failed in the part,
# where the tests before it shared its process.
program=$1
results=$2
name=$3

verdict=
for kind in passed skipped failed; do
  # The part writes a parameterised test's slashes as "%".
  file=$results/${name//\//%}.$kind
  # A verdict older than the program is from an earlier build.
  if [[ -f "$file" && "$file" -nt "$program" ]]; then
    verdict=$kind
    break
  fi
done

case $verdict in
  passed)
    rm -f "$file"
    echo "[       OK ] $name (run in its part's process)"
    exit 0
    ;;
  skipped)
    rm -f "$file"
    echo "[  SKIPPED ] $name"
    exit 0
    ;;
  failed)
    echo "In its part, after the tests before it in the same process:"
    cat "$file"
    rm -f "$file"
    echo "Run again alone:"
    ;;
esac
exec "$program" "--gtest_filter=$name"
