#!/usr/bin/env bash
# Writes the README's pictures of the demo from headless runs of the player:
# docs/demo.png (the town while Vesk talks: the player, the message window
# and its text) and docs/demo-cave.png (the cave after the door). Each run
# plays the demo's scripted playthrough up to a named frame and presses
# Scroll Lock there, which writes the frame the player drew as a PNG.
# VESK_BUILD_DIR=<dir> uses the player and the demo tool already built in
# that build folder; otherwise the optimised build of scripts/demo.sh is
# made first.
set -euo pipefail
cd "$(dirname "$0")/.."

# The presents of the shots: just before the key that passes Vesk's first
# words, and in the cave after the walk east along the glowing path, just
# before the walk back to the way out (the demo's kDemoPlayKeyWaitPresent
# and kDemoPlayLeaveCavePresent, less one).
town_present=399
cave_present=1439

build="${VESK_BUILD_DIR:-}"
if [[ -z "$build" ]]; then
  bash scripts/setup.sh
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
  cmake --build "$build" -j "$(nproc)" --target vesk-player vesk_demo_game
fi
player="$(realpath "$build/app/vesk-player")"
maker="$(realpath "$build/tools/demo_game/vesk-demo-game")"
mkdir -p docs

# shot <present> <output> [extra input lines]: a fresh demo, the
# playthrough's input up to the present (and the extra lines), Scroll Lock
# there and Escape to close the notice.
shot() {
  local present="$1" output="$2" extra="${3:-}"
  local game
  game="$(mktemp -d)"
  "$maker" "$game" --playthrough-input "$game/full.txt" > /dev/null
  awk -v at="$present" '$1 ~ /^#/ || $1 + 0 < at' "$game/full.txt" > "$game/input.txt"
  [[ -n "$extra" ]] && printf '%s\n' "$extra" >> "$game/input.txt"
  printf '%d key-down SCROLLLOCK\n%d key-up SCROLLLOCK\n%d key-down ESCAPE\n%d key-up ESCAPE\n' \
    "$present" "$((present + 2))" "$((present + 6))" "$((present + 8))" >> "$game/input.txt"
  (cd "$game" && VESK_HEADLESS=1 VESK_SOUNDFONT= VESK_FRAMES=$((present + 20)) \
    VESK_INPUT_SCRIPT="$game/input.txt" "$player" > /dev/null)
  local taken
  taken="$(ls "$game"/ScreenShot_*.png 2> /dev/null | head -n 1)"
  if [[ -z "$taken" ]]; then
    echo "pictures.sh: the run at present $present wrote no screenshot" >&2
    rm -rf "$game"
    return 1
  fi
  cp "$taken" "$output"
  rm -rf "$game"
  echo "pictures.sh: wrote $output (present $present)"
}

shot "$town_present" docs/demo.png
shot "$cave_present" docs/demo-cave.png
