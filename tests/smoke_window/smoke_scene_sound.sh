#!/usr/bin/env bash
# The test scene's sound, headless: the demo folder from vesk-demo-game,
# keys 1 and 2 from a script, the mix captured into a WAV by
# VESK_AUDIO_CAPTURE and checked by smoke_sound_check.
# Usage: smoke_scene_sound.sh <vesk-player> <vesk-demo-game> <smoke_sound_check> <input script>
set -u
player=$1
demo=$2
check=$3
script=$4
folder=$(mktemp -d "${TMPDIR:-/tmp}/smoke-scene-sound-XXXXXX")
trap 'rm -rf "$folder"' EXIT
"$demo" "$folder" >/dev/null || { echo "smoke_scene_sound: FAIL: vesk-demo-game" >&2; exit 1; }
(cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY VESK_HEADLESS=1 VESK_FRAMES=300 VESK_INPUT_SCRIPT="$script" \
  VESK_AUDIO_CAPTURE="$folder/capture.wav" "$player" --test-scene) || {
  echo "smoke_scene_sound: FAIL: vesk-player exited with $?" >&2
  exit 1
}
"$check" "$folder/capture.wav"
