#!/usr/bin/env bash
# The demo game as scripts/demo.sh writes and plays it, headless: the
# folder from vesk-demo-game, 600 frames of the real player. The run must
# end by its frame limit with exit code 0 and no error report: a picture the
# demo names but does not write stops the game at its first frame with a
# report in Game_ErrorLog.txt (and a box that waits for a key).
# Usage: smoke_demo_start.sh <vesk-player> <vesk-demo-game>
set -u
player=$1
demo=$2
folder=$(mktemp -d "${TMPDIR:-/tmp}/smoke-demo-start-XXXXXX")
trap 'rm -rf "$folder"' EXIT
"$demo" "$folder" >/dev/null || { echo "smoke_demo_start: FAIL: vesk-demo-game" >&2; exit 1; }
(cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY VESK_HEADLESS=1 VESK_FRAMES=600 \
  timeout 150 "$player") </dev/null
status=$?
if [[ -s "$folder/Game_ErrorLog.txt" ]]; then
  echo "smoke_demo_start: FAIL: the demo reported an error:" >&2
  iconv -f CP932 -t UTF-8 "$folder/Game_ErrorLog.txt" >&2 2>/dev/null || cat "$folder/Game_ErrorLog.txt" >&2
  exit 1
fi
if [[ $status -ne 0 ]]; then
  echo "smoke_demo_start: FAIL: vesk-player exited with $status" >&2
  exit 1
fi
echo "smoke_demo_start: the demo ran 600 frames without a report"
