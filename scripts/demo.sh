#!/usr/bin/env bash
# Builds the optimised player, writes the demo game and plays it.
# VESK_DEMO_ARCHIVE=1 packs the demo's data into Data.vesk.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vesk-player vesk_demo_game vesk-dump
rm -rf build/demo-game
archive=()
[[ "${VESK_DEMO_ARCHIVE:-0}" == "1" ]] && archive=(--archive)
build/release/tools/demo_game/vesk-demo-game build/demo-game "${archive[@]}"
cd build/demo-game
exec ../release/app/vesk-player "$@"
