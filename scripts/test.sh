#!/usr/bin/env bash
# Builds everything once with clang 19 and the sanitizers (tests, fuzz
# replays and libFuzzer programs, the player, the tools and the benchmark
# programs), builds the player and the demo's tools once more with the
# system GCC, optimised, and runs every test, then
# runs each benchmark program once in smoke mode: its figures only show that
# it still runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# The floors of src/ first: an include of a higher floor fails the run
# before anything is built.
bash scripts/check-floors.sh

jobs=$(nproc)
build=build/ci
# Warnings are errors in CI builds (.ci/run sets VESK_WERROR=ON, and so do
# CI services that set CI=true); a developer's machine only shows them.
werror=${VESK_WERROR:-OFF}
[[ "${CI:-}" == "true" ]] && werror=ON

# clang 19, the compiler of the fuzz build, so that the libFuzzer programs
# are linked here too (VESK_BUILD_FUZZ_PROGRAMS) and a change that breaks
# them fails this run. The compilers are named on the command line, not
# through CC and CXX, so that a folder configured earlier with another
# compiler is configured anew. The libraries, the tools and the player are
# optimised (-Og), so the sanitized tests run fast; the tests', fuzz
# targets' and benchmarks' own code is not (VESK_TEST_CODE_OPTIONS): it
# compiles in a third of the time and costs the test run little.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DVESK_TEST_CODE_OPTIONS=-O0 \
  -DVESK_SANITIZE=ON -DVESK_BUILD_TESTS=ON -DVESK_BUILD_BENCH=ON \
  -DVESK_BUILD_FUZZ_PROGRAMS=ON \
  -DVESK_WERROR="$werror"
cmake --build "$build" -j "$jobs"

# The system GCC, optimised, as scripts/demo.sh builds the player and its
# tools: GCC warns about things clang does not (and sees more once it
# optimises), and the README's first command builds with it. Only those
# targets: the tests and their sanitizers run in the clang build above.
# GCC spends most of each compile parsing the standard headers, which this
# build reads from one precompiled header (VESK_PRECOMPILE_STD_HEADERS);
# the clang build above has none, so a source that leaves out an include
# it needs still fails there.
gcc_build=build/ci-gcc
cmake -S . -B "$gcc_build" -G Ninja \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF -DVESK_PRECOMPILE_STD_HEADERS=ON \
  -DVESK_WERROR="$werror"
cmake --build "$gcc_build" -j "$jobs" --target vesk-player vesk_demo_game vesk-dump vesk-loopback-serve

# The tests run in their parts in an order shuffled by VESK_TEST_SEED
# (tests/run_part.sh): a new seed each run unless one is given, printed here
# so that the run's order replays (VESK_TEST_SEED=<seed> bash scripts/test.sh).
# The tests' entries carry the sanitizers' options themselves
# (VESK_TEST_ENVIRONMENT in cmake/VeskTargets.cmake).
export VESK_TEST_SEED=${VESK_TEST_SEED:-$(shuf -i 1-99999 -n 1)}
echo "== tests, shuffled by VESK_TEST_SEED=$VESK_TEST_SEED =="
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The benchmark programs run here, not through ctest: the same sanitizers'
# options as the tests' (cmake/VeskTargets.cmake tells why), and clang's
# symbolizer of its own version.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer

echo "== benchmark smoke run (figures are not measurements) =="
# The programs run side by side, as many at a time as the tests did (each
# uses one core and folders of its own); each one's output is shown whole,
# in order, and one that fails fails the run.
smoke=$(mktemp -d)
trap 'rm -rf "$smoke"' EXIT
benches=()
for bench in "$build"/bench/*/bench_* "$build"/bench/bench_*; do
  [[ -x "$bench" && -f "$bench" ]] || continue
  benches+=("$bench")
done
((${#benches[@]} == 0)) || printf '%s\0' "${benches[@]}" | xargs -0 -n 1 -P "$jobs" bash -c \
  '"$1" --benchmark_min_time=0.001 > "$0/$(basename "$1").out" 2>&1 || echo $? > "$0/$(basename "$1").failed"; true' \
  "$smoke"
failed=0
for bench in "${benches[@]}"; do
  name=$(basename "$bench")
  echo "-- $name"
  cat "$smoke/$name.out"
  if [[ -f "$smoke/$name.failed" ]]; then
    echo "-- $name FAILED (exit status $(cat "$smoke/$name.failed"))"
    failed=1
  fi
done
exit "$failed"
