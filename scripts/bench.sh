#!/usr/bin/env bash
# Builds the optimised tree and runs every benchmark program with full timings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=ON
cmake --build build/release -j "$(nproc)"
for bench in build/release/bench/*/bench_*; do
  [[ -x "$bench" && -f "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
