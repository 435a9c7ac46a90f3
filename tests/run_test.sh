#!/usr/bin/env bash
# ctest's entry for one test of a test program:
#   run_test.sh <program> <results folder> <test name>
# When the program's part that holds the test has already run it in this
# ctest run, that verdict is read from the file the part left (see
# tests/test_main.cpp) and the file is removed, so a verdict is reported
# once. A test that failed in its part fails here, whatever it does alone:
# the tests before it shared its process, as a game's earlier scenes share
# the running player, and a test that passes only alone depends on state
# they left. It is run again alone all the same, to tell in the output
# whether it fails by itself too. Without a verdict (the test was selected
# alone, or its part stopped before reaching it) the program runs that one
# test on its own, as the only test of a fresh process, and that run's
# verdict counts.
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
    echo "[  FAILED  ] $name in its part, after the tests before it in the same process:"
    cat "$file"
    rm -f "$file"
    echo "Run again alone, to tell whether it fails by itself:"
    if "$program" "--gtest_filter=$name"; then
      echo "[  FAILED  ] $name failed in its part and passes alone: depends on the tests before it."
    else
      echo "[  FAILED  ] $name failed in its part and fails alone too."
    fi
    exit 1
    ;;
esac
exec "$program" "--gtest_filter=$name"
