#!/usr/bin/env bash
# Builds the optimised player, writes the demo game and plays it.
# VESK_DEMO_ARCHIVE=1 packs the demo's data into Data.vesk. --test-play
# plays it as the editor's test play does, with the debug window open. The demo's
# downloads talk only to vesk-loopback-serve on 127.0.0.1, started here
# over the demo's web/ folder and stopped when the demo ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vesk-player vesk_demo_game vesk-dump vesk-loopback-serve
rm -rf build/demo-game
mkdir -p build/demo-game/web
archive=()
[[ "${VESK_DEMO_ARCHIVE:-0}" == "1" ]] && archive=(--archive)
# The server prints its port as its first line.
portfile=$(mktemp)
build/release/tools/loopback_serve/vesk-loopback-serve build/demo-game/web > "$portfile" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$portfile"' EXIT
for _ in $(seq 50); do
  [[ -s "$portfile" ]] && break
  sleep 0.1
done
port=$(head -n 1 "$portfile")
web=()
[[ "$port" =~ ^[0-9]+$ ]] && web=(--web-port "$port")
build/release/tools/demo_game/vesk-demo-game build/demo-game "${archive[@]}" "${web[@]}"
player=()
for arg in "$@"; do
  if [[ "$arg" == "--test-play" ]]; then
    player+=(Test_Of_Main Use_Debug_Window)
  else
    player+=("$arg")
  fi
done
cd build/demo-game
../release/app/vesk-player "${player[@]}"
