#!/usr/bin/env bash
# The README's headless run of the test scene: scripted arrow keys move the
# marker, the run ends by itself after VESK_FRAMES presents, exits 0 and
# prints where the marker ended.
# Usage: smoke_scene_headless.sh <vesk-player> <input script> <expected final line>
set -u
player=$1
script=$2
expected=$3
out=$(env -u DISPLAY -u WAYLAND_DISPLAY VESK_HEADLESS=1 VESK_FRAMES=30 VESK_INPUT_SCRIPT="$script" \
  "$player" --test-scene)
status=$?
echo "$out"
if [[ $status -ne 0 ]]; then
  echo "smoke_scene_headless: FAIL: vesk-player exited with $status" >&2
  exit 1
fi
if ! grep -qxF -- "$expected" <<<"$out"; then
  echo "smoke_scene_headless: FAIL: expected the line '$expected'" >&2
  exit 1
fi
