#!/usr/bin/env bash
# Checks the entries written for a test program and the two runners:
#   test_runner_test.sh <source tree>
set -uo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check <what> <command>...
  if ! "${@:2}"; then
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

# A stand-in test program: lists three suites (one parameterised, one
# disabled test) and, asked for one test, prints the test's name and exits
# with the status named in $work/status.<test> (0 when there is none).
program=$work/test_standin
cat >"$program" <<'PROGRAM'
#!/usr/bin/env bash
here=$(dirname "$0")
case $1 in
  --gtest_list_tests)
    printf 'alpha.\n  One\n  Two\n  DISABLED_Three\n'
    printf 'beta/Shapes.\n  Fits/0  # GetParam() = [1; 2]\n  Fits/1  # GetParam() = 3\n'
    printf 'gamma.\n  Last\n'
    ;;
  --gtest_filter=*)
    name=${1#--gtest_filter=}
    echo "ran alone: $name"
    exit "$(cat "$here/status.$name" 2>/dev/null || echo 0)"
    ;;
esac
PROGRAM
chmod +x "$program"

# The entries: parts of at most two tests made of whole suites, one entry a
# test, the parameter's comment cut from the name, the disabled test kept
# but disabled.
cmake -D PROGRAM="$program" -D OUTPUT="$work/tests.cmake" -D WORKING_DIR="$work" \
  -D RUNNER=/r/run_test.sh -D PART_RUNNER=/r/run_part.sh -D RESULTS="$work/results" \
  -D SHARD_SIZE=2 -D ENVIRONMENT=A=1 -P "$source_dir/cmake/VeskTestList.cmake"
entries=$work/tests.cmake
check "parts hold whole suites" grep -q 'test_standin.part1\]==\] bash \[==\[/r/run_part.sh\]==\] \[==\['"$program"'\]==\] --gtest_brief=1 \[==\[--gtest_filter=alpha\.\*\]==\]' "$entries"
check "a full part is followed by a new one" grep -q 'gtest_filter=beta/Shapes\.\*\]==\]' "$entries"
check "the last suite has a part" grep -q 'test_standin.part3\].*gtest_filter=gamma\.\*\]' "$entries"
check "a parameterised test is named without its comment" grep -q 'add_test(\[==\[beta/Shapes.Fits/1\]==\] bash' "$entries"
check "each test runs after its part" grep -q 'beta/Shapes.Fits/0\]==\] PROPERTIES .*DEPENDS \[==\[test_standin.part2\]==\]' "$entries"
check "a part's run leaves its verdicts in a folder of its own" grep -q "VESK_TEST_RESULTS=$work/results/part3" "$entries"
check "a disabled test stays disabled" grep -q 'alpha.DISABLED_Three\]==\] PROPERTIES DISABLED TRUE' "$entries"
check "six tests (one disabled) and three parts" test "$(grep -c '^add_test' "$entries")" -eq 9

# A suite listed as alone runs each test in a process of its own, in no part.
cmake -D PROGRAM="$program" -D OUTPUT="$work/alone.cmake" -D WORKING_DIR="$work" \
  -D RUNNER=/r/run_test.sh -D PART_RUNNER=/r/run_part.sh -D RESULTS="$work/results" \
  -D SHARD_SIZE=2 -D ENVIRONMENT=A=1 -D ALONE="beta/Shapes" -P "$source_dir/cmake/VeskTestList.cmake"
check "an alone suite's test runs by itself" grep -q 'add_test(\[==\[beta/Shapes.Fits/0\]==\] \[==\['"$program"'\]==\] \[==\[--gtest_filter=beta/Shapes.Fits/0\]==\])' "$work/alone.cmake"
check "and in no part" test "$(grep -c 'gtest_filter=beta/Shapes\.\*' "$work/alone.cmake")" -eq 0
check "the other suites keep their parts" grep -q 'test_standin.part2\].*gtest_filter=gamma\.\*\]' "$work/alone.cmake"

# run_part.sh: a failed test (status 1) leaves the reporting to the test's
# own entry, which fails; a crash or a sanitizer's report fails the part.
runner_part=$source_dir/tests/run_part.sh
check "a part with failed tests passes" bash "$runner_part" bash -c 'exit 1' >/dev/null
check "a part that crashed fails" test "$(bash "$runner_part" bash -c 'exit 134' >/dev/null; echo $?)" -eq 134
check "a part with a leak fails" test "$(bash "$runner_part" bash -c 'exit 23' >/dev/null; echo $?)" -eq 23

# run_test.sh: a pass the part left is reported once; a failure in the part
# fails, and the test runs again alone only to tell whether it fails by
# itself; no verdict runs it alone; a verdict older than the program is not
# read.
runner=$source_dir/tests/run_test.sh
results=$work/results/part1
mkdir -p "$results"
touch "$results/alpha.One.passed"
out=$(bash "$runner" "$program" "$results" alpha.One)
check "a pass in the part is reported" test $? -eq 0
check "without starting the program" grep -qv "ran alone" <<<"$out"
check "and read once" test ! -e "$results/alpha.One.passed"
out=$(bash "$runner" "$program" "$results" alpha.One)
check "without a verdict the test runs alone" grep -q "ran alone: alpha.One" <<<"$out"
touch "$results/beta%Shapes.Fits%0.passed"
out=$(bash "$runner" "$program" "$results" beta/Shapes.Fits/0)
check "a parameterised test's pass is read with its slashes written as %" grep -qv "ran alone" <<<"$out"
printf 'x_test.cpp:3: Failure\nboom\n' >"$results/alpha.Two.failed"
out=$(bash "$runner" "$program" "$results" alpha.Two)
check "a failure in the part that passes alone fails" test $? -eq 1
check "the part's failure is shown" grep -q "boom" <<<"$out"
check "the test ran alone as a diagnostic" grep -q "ran alone: alpha.Two" <<<"$out"
check "which tells that it depends on the tests before it" grep -q "passes alone: depends on the tests before it" <<<"$out"
echo 1 >"$work/status.alpha.Two"
printf 'boom\n' >"$results/alpha.Two.failed"
out=$(bash "$runner" "$program" "$results" alpha.Two)
check "a failure in the part and alone fails" test $? -eq 1
check "and tells it fails alone too" grep -q "fails alone too" <<<"$out"
rm -f "$work/status.alpha.Two"
touch "$results/gamma.Last.skipped"
out=$(bash "$runner" "$program" "$results" gamma.Last)
check "a skip in the part is reported as a skip" grep -q "SKIPPED" <<<"$out"
touch -d '2000-01-01' "$results/gamma.Last.passed"
echo 1 >"$work/status.gamma.Last"
bash "$runner" "$program" "$results" gamma.Last >/dev/null
check "a verdict older than the program is not read" test $? -eq 1

# The whole run through ctest: a program whose second test fails only after
# the first has run in the same process (it leaves a setting behind). Its
# part runs both; the second test's entry fails, though it passes alone.
shared=$work/shared
mkdir -p "$shared"
cat >"$shared/test_shared" <<'PROGRAM'
#!/usr/bin/env bash
tests=(early.SetsTheLanguage late.ReadsTheDefaultLanguage)
case $1 in
  --gtest_list_tests)
    printf 'early.\n  SetsTheLanguage\nlate.\n  ReadsTheDefaultLanguage\n'
    exit 0
    ;;
esac
filter=
for arg in "$@"; do
  [[ $arg == --gtest_filter=* ]] && filter=${arg#--gtest_filter=}
done
language=en
status=0
for test in "${tests[@]}"; do
  selected=0
  IFS=: read -ra patterns <<<"$filter"
  for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2053
    [[ $test == $pattern ]] && selected=1
  done
  ((selected)) || continue
  verdict=passed
  case $test in
    early.SetsTheLanguage) language=ja ;;
    late.ReadsTheDefaultLanguage) [[ $language == en ]] || verdict=failed ;;
  esac
  echo "[ $verdict ] $test"
  [[ $verdict == failed ]] && status=1
  if [[ -n ${VESK_TEST_RESULTS:-} ]]; then
    mkdir -p "$VESK_TEST_RESULTS"
    echo "language is $language" >"$VESK_TEST_RESULTS/$test.$verdict"
  fi
done
exit "$status"
PROGRAM
chmod +x "$shared/test_shared"
cmake -D PROGRAM="$shared/test_shared" -D OUTPUT="$shared/tests.cmake" -D WORKING_DIR="$shared" \
  -D RUNNER="$source_dir/tests/run_test.sh" -D PART_RUNNER="$source_dir/tests/run_part.sh" \
  -D RESULTS="$shared/results" -D SHARD_SIZE=10 -D ENVIRONMENT=A=1 \
  -P "$source_dir/cmake/VeskTestList.cmake"
echo 'include(tests.cmake)' >"$shared/CTestTestfile.cmake"
out=$(cd "$shared" && ctest --output-on-failure 2>&1)
status=$?
check "a test that fails only after another in its part fails the run" test "$status" -ne 0
check "its own entry fails" grep -Eq 'late.ReadsTheDefaultLanguage .*Failed' <<<"$out"
check "the test before it passes" grep -Eq 'early.SetsTheLanguage .*Passed' <<<"$out"
check "the part itself passes" grep -Eq 'test_shared.part1 .*Passed' <<<"$out"
check "the output tells it passes alone" grep -q "passes alone: depends on the tests before it" <<<"$out"
out=$(cd "$shared" && ctest -R '^late' 2>&1)
check "selected alone, in a fresh process, it passes" test $? -eq 0

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
