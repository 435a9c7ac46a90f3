#!/usr/bin/env bash
# Checks the entries written for a test program, the two runners and the
# tests' own main:
#   test_runner_test.sh <source tree> <stand-in program> <environment file> <sanitized>
# The stand-in (runner_standin.cpp) is built with the tests' own main; the
# environment file holds the tests' environment (VESK_TEST_ENVIRONMENT), a
# variable a line; <sanitized> is ON in a build with the sanitizers.
set -uo pipefail
source_dir=$(cd "$1" && pwd)
standin=$2
mapfile -t variables <"$3"
environment=$(IFS=';' && echo "${variables[*]}")
sanitized=${4:-OFF}
# ctest runs below as it runs when started by hand, outside scripts/test.sh:
# with none of the sanitizers' options and no seed of its own.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS ASAN_SYMBOLIZER_PATH VESK_TEST_SEED \
  GTEST_RANDOM_SEED GTEST_SHUFFLE VESK_TEST_DIAGNOSIS_TIMEOUT STANDIN_MODE STANDIN_LOG STANDIN_WAIT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -n ${KEEP:-} ]] && trap - EXIT && echo "$work"
failures=0
check() {  # check <what> <command>...
  if ! "${@:2}"; then
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

# The entries. A bash stand-in lists three suites (one parameterised, one
# disabled test) and is never run: parts of at most two tests made of whole
# suites, one entry a test, the parameter's comment cut from the name, the
# disabled test kept but disabled.
program=$work/test_standin
cat >"$program" <<'PROGRAM'
#!/usr/bin/env bash
printf 'alpha.\n  One\n  Two\n  DISABLED_Three\n'
printf 'beta/Shapes.\n  Fits/0  # GetParam() = [1; 2]\n  Fits/1  # GetParam() = 3\n'
printf 'gamma.\n  Last\n'
PROGRAM
chmod +x "$program"
list() {  # list <output> [-D ...]
  cmake -D PROGRAM="$program" -D OUTPUT="$1" -D WORKING_DIR="$work" \
    -D RUNNER=/r/run_test.sh -D PART_RUNNER=/r/run_part.sh -D RESULTS="$work/results" \
    -D SHARD_SIZE=2 -D ENVIRONMENT='A=1;B=2' -D PART_TIMEOUT=1200 -D TEST_TIMEOUT=600 "${@:2}" \
    -P "$source_dir/cmake/VeskTestList.cmake"
}
entries=$work/tests.cmake
list "$entries"
check "parts hold whole suites" grep -q 'add_test(\[==\[test_standin.part1\]==\] bash \[==\[/r/run_part.sh\]==\] \[==\['"$work"'/results\]==\] \[==\[test_standin.part1\]==\] \[==\['"$program"'\]==\] --gtest_brief=1 \[==\[--gtest_filter=alpha\.\*\]==\])' "$entries"
check "a full part is followed by a new one" grep -q 'gtest_filter=beta/Shapes\.\*\]==\]' "$entries"
check "the last suite has a part" grep -q 'test_standin.part3\].*gtest_filter=gamma\.\*\]' "$entries"
check "a parameterised test is named without its comment" grep -q 'add_test(\[==\[beta/Shapes.Fits/1\]==\] bash' "$entries"
check "each test's entry names its part" grep -q 'add_test(\[==\[beta/Shapes.Fits/0\]==\] bash \[==\[/r/run_test.sh\]==\] \[==\['"$program"'\]==\] \[==\['"$work"'/results\]==\] \[==\[beta/Shapes.Fits/0\]==\] \[==\[test_standin.part2\]==\])' "$entries"
check "and runs after it" grep -q 'beta/Shapes.Fits/0\]==\] PROPERTIES .*DEPENDS \[==\[test_standin.part2\]==\]' "$entries"
check "the tests' environment reaches every entry" test "$(grep -c 'ENVIRONMENT \[==\[A=1;B=2\]==\]' "$entries")" -eq 8
check "a disabled test stays disabled" grep -q 'alpha.DISABLED_Three\]==\] PROPERTIES DISABLED TRUE' "$entries"
check "six tests (one disabled) and three parts" test "$(grep -c '^add_test' "$entries")" -eq 9
# A skip is told by the runner's exit status, never by a text that any
# output (a run alone after a failure, say) may hold.
check "a test's entry is skipped by its exit status" test "$(grep -c 'SKIP_RETURN_CODE 77' "$entries")" -eq 5
check "and by no text" test "$(grep -c 'SKIP_REGULAR_EXPRESSION' "$entries")" -eq 0
check "parts have a time limit" test "$(grep -c 'test_standin.part[0-9]\]==\] PROPERTIES .*TIMEOUT 1200' "$entries")" -eq 3
check "and so has each test's entry" test "$(grep -c 'SKIP_RETURN_CODE 77 TIMEOUT 600' "$entries")" -eq 5

# A suite listed as alone runs each test in a process of its own, in no part.
list "$work/alone.cmake" -D ALONE="beta/Shapes"
check "an alone suite's test runs by itself" grep -q 'add_test(\[==\[beta/Shapes.Fits/0\]==\] bash \[==\[/r/run_test.sh\]==\] \[==\['"$program"'\]==\] \[==\['"$work"'/results\]==\] \[==\[beta/Shapes.Fits/0\]==\])' "$work/alone.cmake"
check "with a time limit" grep -q 'beta/Shapes.Fits/0\]==\] PROPERTIES .*SKIP_RETURN_CODE 77 TIMEOUT 600)' "$work/alone.cmake"
check "and in no part" test "$(grep -c 'gtest_filter=beta/Shapes\.\*' "$work/alone.cmake")" -eq 0
check "the other suites keep their parts" grep -q 'test_standin.part2\].*gtest_filter=gamma\.\*\]' "$work/alone.cmake"

# The stand-in program through ctest. Its part holds all its tests;
# late.ReadsState fails when early.LeavesState ran before it in the same
# process, and passes alone.
order_of() {  # order_of <seed>: the order in which that seed runs the tests
  rm -f "$work/probe"
  STANDIN_LOG=$work/probe "$standin" --gtest_shuffle "--gtest_random_seed=$1" >/dev/null 2>&1
  tr '\n' ' ' <"$work/probe"
}
early_first=
late_first=
for seed in $(seq 1 40); do
  case $(order_of "$seed") in
    *early.LeavesState*late.ReadsState*) early_first=${early_first:-$seed} ;;
    *late.ReadsState*early.LeavesState*) late_first=${late_first:-$seed} ;;
  esac
  [[ -n $early_first && -n $late_first ]] && break
done
if [[ -z $early_first || -z $late_first ]]; then
  echo "FAILED: no seed of 1 to 40 runs early.LeavesState before late.ReadsState, or none after"
  exit 1
fi

# scenario <name> [-D ...]: a folder with the stand-in's entries, in which
# ctest runs.
scenario() {
  mkdir -p "$work/$1"
  cmake -D PROGRAM="$standin" -D OUTPUT="$work/$1/tests.cmake" -D WORKING_DIR="$work/$1" \
    -D RUNNER="$source_dir/tests/run_test.sh" -D PART_RUNNER="$source_dir/tests/run_part.sh" \
    -D RESULTS="$work/$1/results" -D SHARD_SIZE=10 -D ENVIRONMENT="$environment" \
    -D PART_TIMEOUT=60 -D TEST_TIMEOUT=60 "${@:2}" -P "$source_dir/cmake/VeskTestList.cmake" >/dev/null
  echo 'include(tests.cmake)' >"$work/$1/CTestTestfile.cmake"
}
part='test_runner_standin.part1'

# The whole run, in parallel and repeated: the test that fails only after
# another in its part fails its own entry; the part passes; the output
# tells that it passes alone, and the seed that replays the order.
scenario whole
out=$(cd "$work/whole" && VESK_TEST_SEED=$early_first ctest -j4 --repeat until-fail:2 -V 2>&1)
status=$?
check "a test that fails only after another in its part fails the run" test "$status" -ne 0
check "its own entry fails" grep -Eq 'late.ReadsState .*Failed' <<<"$out"
check "the test before it passes" grep -Eq 'early.LeavesState .*Passed' <<<"$out"
check "a skip in the part is a skip" grep -Eq 'last.Skips .*Skipped' <<<"$out"
check "the part itself passes" grep -Eq "$part .*Passed" <<<"$out"
check "a parameterised test's verdict is read from its part" \
  grep -q 'Sizes/fits.Size/1 (run in its part' <<<"$out"
check "the output tells it passes alone" grep -q "passes alone: depends on the tests before it" <<<"$out"
check "the failed test's output names the seed of the run" grep -q "VESK_TEST_SEED=$early_first runs them all in the same order" <<<"$out"
check "and the command that runs its part again in that order" \
  grep -q "This part again, in the same order: .*test_runner_standin .*--gtest_filter=.* --gtest_shuffle --gtest_random_seed=$early_first\$" <<<"$out"
out=$(cd "$work/whole" && ctest -R '^late' 2>&1)
check "selected alone, in a fresh process, it passes" test $? -eq 0
out=$(cd "$work/whole" && ctest -R '^last' 2>&1)
check "a test that skips alone is a skip" grep -Eq 'last.Skips .*Skipped' <<<"$out"

# A verdict is read only in the ctest run whose part left it.
scenario stale
(cd "$work/stale" && VESK_TEST_SEED=$early_first ctest -R part >/dev/null 2>&1)
out=$(cd "$work/stale" && ctest -R '^late' 2>&1)
check "a later run never reads an earlier run's verdict" test $? -eq 0

# Two runs in one build folder at once: the first one's part waits at its
# end until the second has run its own part, in which late.ReadsState
# passes whatever the order; the first still reads its own verdicts.
scenario beside
(cd "$work/beside" && VESK_TEST_SEED=$early_first STANDIN_WAIT=$work/go ctest >"$work/first.out" 2>&1) &
first=$!
for _ in $(seq 1 300); do
  [[ -e $work/go.waiting ]] && break
  sleep 0.1
done
(cd "$work/beside" && STANDIN_MODE=late-passes ctest -R part >/dev/null 2>&1)
touch "$work/go"
wait "$first"
check "a run beside another keeps its own verdicts" grep -Eq 'late.ReadsState .*Failed' "$work/first.out"

# What the test's entry reports is its own run's in its part: a failed test
# that skips alone, or whose run alone prints a skip of a child run of its
# own, fails.
for mode in skip-alone child-skip; do
  scenario "$mode"
  out=$(cd "$work/$mode" && VESK_TEST_SEED=$early_first STANDIN_MODE=$mode ctest 2>&1)
  check "a test that fails in its part fails when its run alone ($mode) tells of a skip" \
    grep -Eq 'late.ReadsState .*Failed' <<<"$out"
done

# A part's run that is not whole fails the part: the code under test ends
# the process (status 1 or 0), a crash, a failure in a suite's or an
# environment's set-up or tear-down, a leak found at exit (the sanitizers'
# options come with the tests' environment, so it aborts though ctest is
# started without them).
modes=(exit1 exit0 crash setup-fails teardown-fails environment-fails)
[[ $sanitized == ON ]] && modes+=(leak)
for mode in "${modes[@]}"; do
  scenario "$mode"
  (cd "$work/$mode" && VESK_TEST_SEED=$early_first STANDIN_MODE=$mode ctest --output-on-failure >"$work/$mode.out" 2>&1)
  check "a part whose run is not whole ($mode) fails" grep -Eq "$part .*(Failed|Exception)" "$work/$mode.out"
done
check "and names the tests it left without a verdict" \
  grep -q '^  late.ReadsState$' <(grep -A3 'left no verdict' "$work/exit0.out")

# Time limits: after a failure in the part, the run alone is cut off; the
# entry, which runs the test alone when there is no verdict, has a limit.
scenario hang -D TEST_TIMEOUT=4
out=$(cd "$work/hang" && VESK_TEST_SEED=$early_first STANDIN_MODE=hang-alone VESK_TEST_DIAGNOSIS_TIMEOUT=1 \
  timeout 20 ctest --output-on-failure 2>&1)
check "the run alone after a failure in the part is cut off" \
  grep -q "alone it did not finish within 1 s" <<<"$out"
out=$(cd "$work/hang" && STANDIN_MODE=hang-alone timeout 20 ctest -R '^late' 2>&1)
check "a test's entry has a time limit" grep -Eq 'late.ReadsState .*Timeout' <<<"$out"

# The order: each part shuffled by the seed, which VESK_TEST_SEED sets.
scenario order
(cd "$work/order" && VESK_TEST_SEED=$late_first ctest >/dev/null 2>&1)
check "the order of a part follows the seed" test $? -eq 0
out=$(cd "$work/order" && VESK_TEST_SEED=$late_first STANDIN_LOG=$work/order.part ctest -V -R part 2>&1)
replay=$(grep -o 'This part again, in the same order: .*' <<<"$out")
replay=${replay#This part again, in the same order: }
check "the part prints the command that runs it again" test -n "$replay"
rm -f "$work/order.replay"
eval "STANDIN_LOG=$work/order.replay $replay" >/dev/null 2>&1
check "which runs the tests in the same order" cmp -s "$work/order.part" "$work/order.replay"
out=$(cd "$work/order" && VESK_TEST_SEED=off STANDIN_LOG=$work/order.off ctest -R part 2>&1)
check "VESK_TEST_SEED=off runs the sources' order" \
  test "$(tr '\n' ' ' <"$work/order.off")" = "early.LeavesState late.ReadsState last.Skips Sizes/fits.Size/0 Sizes/fits.Size/1 "
scenario parts -D SHARD_SIZE=1
out=$(cd "$work/parts" && ctest -V -R part 2>&1)
seeds=$(grep -o 'shuffled by the seed [0-9]*' <<<"$out")
check "without VESK_TEST_SEED every part of a run takes the same seed" \
  test "$(wc -l <<<"$seeds") $(sort -u <<<"$seeds" | wc -l)" = "4 1"

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
