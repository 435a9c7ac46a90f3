#!/usr/bin/env bash
# ctest's entry for a part of a test program (see cmake/VeskTestList.cmake):
#   run_part.sh <results folder> <part> <program> <arguments>...
# Runs the part's tests in one process, in an order shuffled by a seed, and
# leaves a verdict for each (tests/test_main.cpp) in the folder
# <results folder>/<run>/<part>, where <run> names this ctest run: the
# tests' own entries (tests/run_test.sh) report them, so a test that fails
# here fails its own entry, and a failed test alone does not fail the part
# as well. The part fails when its run was not whole:
# - a test of the part left no verdict (the run ended before it ran, or
#   while it ran: a crash, or code under test that ended the process);
# - the program ended before GoogleTest's run did (GoogleTest's
#   premature-exit file is left);
# - something failed outside the tests: an environment's or a test suite's
#   set-up or tear-down;
# - the exit status is other than 0, or 1 with a test that failed: a crash,
#   a sanitizer's report (the tests' environment makes every report abort,
#   a leak found at exit included), a time-out, or an exit(1) with no
#   failed test behind it.
#
# The order: GoogleTest shuffles the part's suites and the tests within
# each by a seed, printed with the command that runs the part again in the
# same order. The seed is VESK_TEST_SEED (1 to 99999, or "off" for the
# order of the sources), else GTEST_RANDOM_SEED, else one drawn from the
# name of the ctest run: the same in every part of a run, and a new one
# each run.
#
# Sourced (by tests/run_test.sh), this file only defines its functions.

# The ctest run an entry belongs to: ctest starts every entry as a child of
# its own, so the parent's process id and start time name the run, the same
# for a part and the entries of its tests, another for a later run or a run
# beside it in the same build. (Run by hand, the parent is the shell.)
vesk_test_run() {
  local stat fields
  stat=$(cat "/proc/$PPID/stat" 2>/dev/null) || return 1
  read -ra fields <<<"${stat##*) }"
  echo "$PPID-${fields[19]}"
}

# Removes from <results folder> everything but the folders of ctest runs
# still running: verdicts are read only in the run that wrote them.
vesk_clear_ended_runs() {
  local entry stat fields
  for entry in "$1"/*; do
    [[ -e $entry ]] || continue
    if [[ ${entry##*/} =~ ^([0-9]+)-([0-9]+)$ ]]; then
      stat=$(cat "/proc/${BASH_REMATCH[1]}/stat" 2>/dev/null)
      read -ra fields <<<"${stat##*) }"
      [[ ${fields[19]:-} == "${BASH_REMATCH[2]}" ]] && continue
    fi
    rm -rf "$entry" 2>/dev/null
  done
}

# vesk_judge_run <folder> <exit status>: whether a run of a test program,
# which left its verdicts in <folder> and ended with <exit status>, ran
# every test it selected to a verdict and failed, if at all, only by tests
# that failed. Tells what went wrong otherwise.
vesk_judge_run() {
  local folder=$1 status=$2 name file failed=0 whole=0
  local missing=()
  if [[ ! -f $folder/.list ]]; then
    echo "The program ended (exit status $status) before it began its tests."
    return 1
  fi
  while IFS= read -r name; do
    file=$folder/${name//\//%}
    if [[ -e $file.failed ]]; then
      failed=1
    elif [[ ! -e $file.passed && ! -e $file.skipped ]]; then
      missing+=("$name")
    fi
  done <"$folder/.list"
  if [[ -e $folder/.premature-exit ]]; then
    echo "The program ended (exit status $status) before its tests' run did: it crashed," \
      "or code under test ended the process where no test expected it to."
    whole=1
  fi
  if ((${#missing[@]} > 0)); then
    echo "These tests of the run left no verdict (the run ended before they did):"
    printf '  %s\n' "${missing[@]}"
    whole=1
  fi
  if [[ -e $folder/.outside.failed ]]; then
    echo "Failures outside the tests:"
    cat "$folder/.outside.failed"
    whole=1
  fi
  if ((status == 1 && !failed)); then
    echo "Exit status 1, and no test failed: a failure outside the tests, an exit(1) from" \
      "the code under test, or a sanitizer's report (exit status 1 by default)."
    whole=1
  elif ((status > 128)); then
    echo "The program was ended by signal $((status - 128)): a crash, a sanitizer's report" \
      "(a leak found at exit included) or a time-out."
    whole=1
  elif ((status > 1)); then
    echo "Exit status $status: neither a pass nor failed tests."
    whole=1
  fi
  return "$whole"
}

# vesk_test_seed <run>: the seed of the tests' order (see above).
vesk_test_seed() {
  local seed=${VESK_TEST_SEED:-}
  if [[ -z $seed && ${GTEST_RANDOM_SEED:-0} != 0 ]]; then
    seed=$GTEST_RANDOM_SEED
  fi
  if [[ -z $seed ]]; then
    seed=$(cksum <<<"$1")
    seed=$((${seed%% *} % 99999 + 1))
  fi
  if [[ $seed != off && ! $seed =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "VESK_TEST_SEED is a number from 1 to 99999, or off, not \"$seed\"." >&2
    return 1
  fi
  echo "$seed"
}

vesk_run_part() {
  local results=$1 part=$2
  shift 2
  local run folder seed file status
  if ! run=$(vesk_test_run); then
    echo "The process that started this part ($PPID) cannot be read in /proc."
    return 2
  fi
  seed=$(vesk_test_seed "$run") || return 2
  vesk_clear_ended_runs "$results"
  folder=$results/$run/$part
  # Run again in the same ctest run (ctest --repeat), the part keeps its
  # earlier runs' failures, as "<test>.failed-before": a test that failed
  # in any of them fails its entry.
  if [[ -d $folder ]]; then
    for file in "$folder"/*.failed; do
      [[ -e $file ]] && mv -f "$file" "${file%.failed}.failed-before"
    done
    find "$folder" -mindepth 1 -maxdepth 1 ! -name '*.failed-before' -exec rm -rf {} +
  fi
  mkdir -p "$folder" || return 2

  local order=(--gtest_shuffle "--gtest_random_seed=$seed")
  [[ $seed == off ]] && order=(--gtest_shuffle=0)
  {
    if [[ $seed == off ]]; then
      echo "The tests ran in the order of their sources (VESK_TEST_SEED=off)."
    else
      echo "The tests ran shuffled by the seed $seed, the same in every part of this ctest run:" \
        "VESK_TEST_SEED=$seed runs them all in the same order again."
    fi
    printf 'This part again, in the same order:'
    printf ' %q' "$@" "${order[@]}"
    printf '\n'
  } >"$folder/.order"
  cat "$folder/.order"

  VESK_TEST_RESULTS=$folder TEST_PREMATURE_EXIT_FILE=$folder/.premature-exit "$@" "${order[@]}"
  status=$?
  if ! vesk_judge_run "$folder" "$status"; then
    cat "$folder/.order"
    return $((status == 0 ? 1 : status))
  fi
  if ((status == 1)); then
    echo "Some tests failed in this part; each one's own entry fails and shows its failure."
  fi
  return 0
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -uo pipefail
  vesk_run_part "$@"
  exit
fi
