#!/usr/bin/env bash
# Builds the optimised player and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DVESK_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
exec build/release/app/vesk-player --test-scene "$@"
