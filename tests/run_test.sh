#!/usr/bin/env bash
# ctest's entry for one test of a test program:
#   run_test.sh <program> <results folder> <test name> [<part>]
# When <part>, the program's part that holds the test, has already run it
# in this ctest run, the entry reports the verdict that run left
# (tests/run_part.sh, tests/test_main.cpp). A test that failed in its part
# fails here, whatever it does alone: the tests before it shared its
# process, as a game's earlier scenes share the running player, and a test
# that passes only alone depends on state they left. It is run again alone
# all the same, to tell in the output whether it fails by itself; that run
# is only told, and its outcome, a skip included, changes nothing. Without
# a verdict of this run (no part named, the test was selected alone, or its
# part ended before it) the program runs that one test on its own, as the
# only test of a fresh process, and that run's verdict counts.
#
# The exit status is 0 for a pass, 77 for a skip (the entry's
# SKIP_RETURN_CODE, cmake/VeskTestList.cmake) and 1 for a failure. The run
# alone after a failure is cut off after VESK_TEST_DIAGNOSIS_TIMEOUT
# seconds (300 by default; the entry's own time limit is longer).
set -uo pipefail
# shellcheck source=tests/run_part.sh
source "$(dirname "${BASH_SOURCE[0]}")/run_part.sh"
program=$1
results=$2
name=$3
part=${4:-}
skip_status=77
# The part writes a parameterised test's slashes as "%".
file_name=${name//\//%}

if ! run=$(vesk_test_run); then
  echo "The process that started this entry ($PPID) cannot be read in /proc."
  exit 1
fi

# run_alone [<time limit>]: runs the test alone, in a fresh process, and
# sets "alone" to its verdict: passed, skipped or failed, "incomplete" when
# the run was not whole (told in the output), or "out of time".
run_alone() {
  local folder=$results/$run/alone/$file_name status limit=()
  [[ -n ${1:-} ]] && limit=(timeout --kill-after=10 "$1")
  rm -rf "$folder"
  mkdir -p "$folder" || exit 1
  VESK_TEST_RESULTS=$folder TEST_PREMATURE_EXIT_FILE=$folder/.premature-exit \
    "${limit[@]}" "$program" "--gtest_filter=$name"
  status=$?
  alone=incomplete
  if [[ -n ${1:-} ]] && ((status == 124 || status == 137)); then
    alone="out of time"
  elif vesk_judge_run "$folder" "$status"; then
    for kind in failed skipped passed; do
      if [[ -e $folder/$file_name.$kind ]]; then
        alone=$kind
        break
      fi
    done
    if [[ $alone == incomplete ]]; then
      echo "The program has no test $name."
    elif [[ $alone == skipped ]]; then
      # Why it was skipped.
      cat "$folder/$file_name.skipped"
    fi
  fi
  rm -rf "$folder"
}

verdict=
if [[ -n $part ]]; then
  folder=$results/$run/$part
  for kind in failed failed-before skipped passed; do
    file=$folder/$file_name.$kind
    # A verdict older than the program is from an earlier build.
    if [[ -f "$file" && "$file" -nt "$program" ]]; then
      verdict=$kind
      break
    fi
  done
fi

case $verdict in
  passed)
    echo "[       OK ] $name (run in its part's process)"
    exit 0
    ;;
  skipped)
    echo "[  SKIPPED ] $name (in its part's process)"
    cat "$file"
    exit "$skip_status"
    ;;
  failed | failed-before)
    if [[ $verdict == failed ]]; then
      echo "[  FAILED  ] $name in its part, after the tests before it in the same process:"
    else
      echo "[  FAILED  ] $name in an earlier run of its part (ctest --repeat), after the tests before it:"
    fi
    cat "$file"
    cat "$folder/.order" 2>/dev/null
    diagnosis_limit=${VESK_TEST_DIAGNOSIS_TIMEOUT:-300}
    echo "Run again alone, to tell whether it fails by itself (at most $diagnosis_limit s):"
    run_alone "$diagnosis_limit"
    case $alone in
      passed) echo "[  FAILED  ] $name failed in its part and passes alone: depends on the tests before it." ;;
      failed) echo "[  FAILED  ] $name failed in its part and fails alone too." ;;
      skipped) echo "[  FAILED  ] $name failed in its part and skips alone, so alone tells nothing." ;;
      "out of time") echo "[  FAILED  ] $name failed in its part, and alone it did not finish within $diagnosis_limit s (VESK_TEST_DIAGNOSIS_TIMEOUT)." ;;
      *) echo "[  FAILED  ] $name failed in its part, and alone its run was not whole (see above)." ;;
    esac
    exit 1
    ;;
esac

vesk_clear_ended_runs "$results"
run_alone
case $alone in
  passed) exit 0 ;;
  skipped)
    echo "[  SKIPPED ] $name (alone)"
    exit "$skip_status"
    ;;
  *) exit 1 ;;
esac
