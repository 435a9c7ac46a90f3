#!/usr/bin/env bash
# scripts/soak.sh [MINUTES]: plays the demo game headless on the virtual
# clock for MINUTES of game time (default 20; 60 frames a second), first
# along the demo's route and then under seeded random input, and reports
# the frames run, the error reports, and the peak and final resident
# memory. It fails on a crash (a non-zero exit or a sanitizer report), on
# an error report in Game_ErrorLog.txt, on a run that stops advancing, and
# on resident memory that grows after the route by more than 5 %: the
# median of the last quarter of the VmRSS samples taken after the route
# against the highest sample taken while the route was walked (samples of
# /proc/<pid>/status, every 0.02 s of wall time until the player's window
# closes: a fast build runs two minutes of game time in a few seconds).
#
# The input comes from vesk-soak-input: first the demo's route, the
# scripted playthrough from the title's New game through the talk, the
# save at the crystal, the chest and the cave and back to the crystal,
# which saves the game a second time. The route loads once everything the
# demo loads (the cave's movie brings in the libraries that play it, some
# 25 MB of their pages; a message never shown before reads more pages of
# the font), and it visits the town and the cave, between which the heap
# that the allocator keeps swings by a few MB; so memory after the route
# (from that second save on: the save file changing for the second time
# in the run) is judged against the most the route took: a player that
# leaks nothing stays there. Then seeded random input walks, confirms,
# cancels and types names. When the game ends itself before its frame
# limit (the title's Quit, an end-game command), the player starts again
# with new input for the frames left; a run too short to walk the route is
# not judged for growth.
#
# Environment:
#   SOAK_BUILD=dir     the build whose binaries run (default build/release,
#                      configured as scripts/demo.sh does when missing)
#   SOAK_NO_BUILD=1    use the binaries as they are (the test run's entry)
#   SOAK_SEED=n        the input's seed (default: from the clock; printed)
#   SOAK_TIMEOUT=s     wall-clock seconds a run may take (default 7200)
#   SOAK_SAMPLES=file  keeps the memory samples (run, kB, and "route" or
#                      "after" the route; one a line)
#   SOAK_PRELOAD=lib   a library the player runs with (LD_PRELOAD; the
#                      soak's own test injects a leak this way)
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-20}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || (( minutes < 1 )); then
  echo "usage: scripts/soak.sh [MINUTES]" >&2
  exit 2
fi
build=${SOAK_BUILD:-build/release}
targets=(vesk-player vesk_demo_game vesk_soak_input)
if [[ "${SOAK_NO_BUILD:-0}" != "1" ]]; then
  if [[ ! -f "$build/build.ninja" ]]; then
    bash scripts/setup.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
  fi
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi
player=$(realpath "$build/app/vesk-player")
demo=$(realpath "$build/tools/demo_game/vesk-demo-game")
input=$(realpath "$build/tools/soak_input/vesk-soak-input")
for tool in "$player" "$demo" "$input"; do
  [[ -x "$tool" ]] || { echo "soak: FAIL: $tool is missing" >&2; exit 1; }
done

seed=${SOAK_SEED:-$(date +%s)}
frames=$(( minutes * 60 * 60 ))
timeout_s=${SOAK_TIMEOUT:-7200}
max_runs=50
# Under AddressSanitizer, no quarantine of freed blocks: a quarantine keeps
# them resident and scatters reuse, so resident memory climbs by megabytes
# a minute that the program never holds (a release build stays flat over
# the same input). Overflows, leaks and undefined behaviour are still
# caught; a use after free only until the block is handed out again.
[[ "${ASAN_OPTIONS:-}" == *quarantine_size_mb* ]] ||
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0"

save=Save/SaveData02.sav
work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
game="$work/game"
"$demo" "$game" >"$work/demo.log" 2>&1 || { cat "$work/demo.log" >&2; echo "soak: FAIL: vesk-demo-game" >&2; exit 1; }

echo "soak: $minutes minutes of game time ($frames frames), seed $seed, player $player"
start_wall=$(date +%s)
done_frames=0
runs=0
peak_kb=0
final_kb=0
failures=()
errors=0

# The resident memory of process $1 in kB, read without starting a
# program (the samples come fast); empty once the process is gone.
vm_rss() {
  local key value rest
  { while read -r key value rest; do
      [[ "$key" == VmRSS: ]] && { echo "$value"; return 0; }
    done < "/proc/$1/status"; } 2>/dev/null || true
}

# The median of the numbers on stdin.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }

# Checks one run's resident-memory samples ("kB phase", one a line, in
# order): the median of the last quarter of those taken after the route
# against the most the route took.
check_growth() {
  local samples=$1 n q peak last
  n=$(grep -c ' after$' "$samples" || true)
  peak=$(awk '$2 == "route" && $1 > m { m = $1 } END { print m + 0 }' "$samples")
  if (( n < 8 || peak == 0 )); then
    echo "soak: run $runs: $n memory samples after the route, too few to judge growth"
    return 0
  fi
  q=$(( n / 4 ))
  last=$(awk '$2 == "after" { print $1 }' "$samples" | tail -n "$q" | median)
  echo "soak: run $runs: resident memory, the route's peak ${peak} kB, after it the last quarter's median ${last} kB ($n samples)"
  if (( last * 100 > peak * 105 )); then
    failures+=("run $runs: resident memory grew from ${peak} kB to ${last} kB after the route (more than 5 %)")
  fi
}

while (( done_frames < frames )); do
  runs=$(( runs + 1 ))
  if (( runs > max_runs )); then
    failures+=("the game ended itself $max_runs times before $frames frames")
    break
  fi
  left=$(( frames - done_frames ))
  run_seed=$(( seed + runs - 1 ))
  "$input" "$left" "$run_seed" "$work/input.txt" >/dev/null
  rm -f "$work/frames.txt"
  : > "$work/rss.txt"
  preload=()
  [[ -n "${SOAK_PRELOAD:-}" ]] && preload=(LD_PRELOAD="$SOAK_PRELOAD")
  (cd "$game" && exec env -u DISPLAY -u WAYLAND_DISPLAY VESK_HEADLESS=1 VESK_SOUNDFONT= \
    VESK_FRAMES="$left" VESK_INPUT_SCRIPT="$work/input.txt" VESK_FRAME_COUNT_FILE="$work/frames.txt" \
    "${preload[@]}" "$player" </dev/null >"$work/player.log" 2>&1) &
  pid=$!
  run_start=$(date +%s)
  run_peak=0
  phase=route
  # The game's save (a new file each time it is written): the route saves
  # twice, the second time at its end.
  save_seen=$(stat -c '%i %y' "$game/$save" 2>/dev/null || true)
  saves=0
  # Samples stop once the frame count is written: the window has closed
  # and the shutdown (under the sanitizers, the leak check) has begun.
  while kill -0 "$pid" 2>/dev/null && [[ ! -e "$work/frames.txt" ]]; do
    if [[ "$phase" == route ]]; then
      save_now=$(stat -c '%i %y' "$game/$save" 2>/dev/null || true)
      if [[ "$save_now" != "$save_seen" ]]; then
        save_seen=$save_now
        saves=$(( saves + 1 ))
        (( saves < 2 )) || phase=after
      fi
    fi
    rss=$(vm_rss "$pid")
    if [[ -n "$rss" ]]; then
      echo "$rss $phase" >> "$work/rss.txt"
      (( rss > run_peak )) && run_peak=$rss
    fi
    if (( $(date +%s) - run_start > timeout_s )); then
      kill "$pid" 2>/dev/null || true
      failures+=("run $runs: still running after $timeout_s s (a hang?)")
      break
    fi
    sleep 0.02
  done
  status=0
  wait "$pid" || status=$?
  (( run_peak > peak_kb )) && peak_kb=$run_peak
  # The final figure is the last sample but one: the last may fall into the
  # shutdown, which frees the sound and the images before the window closes.
  final_kb=$(tail -n 2 "$work/rss.txt" | head -n 1 | cut -d ' ' -f 1)
  final_kb=${final_kb:-0}
  ran=0
  [[ -s "$work/frames.txt" ]] && ran=$(head -n 1 "$work/frames.txt")
  done_frames=$(( done_frames + ran ))
  if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer" "$work/player.log"; then
    failures+=("run $runs: a sanitizer report (below)")
    (( status != 0 )) || status=1
  fi
  if [[ -s "$game/Game_ErrorLog.txt" ]]; then
    errors=$(( errors + $(grep -c -- "--------------------" "$game/Game_ErrorLog.txt" || true) ))
    failures+=("run $runs: the game reported an error (Game_ErrorLog.txt below)")
    cp "$game/Game_ErrorLog.txt" "$work/errors_$runs.txt"
  fi
  check_growth "$work/rss.txt"
  [[ -n "${SOAK_SAMPLES:-}" ]] && sed "s/^/$runs /" "$work/rss.txt" >> "$SOAK_SAMPLES"
  if (( status != 0 )); then
    failures+=("run $runs: vesk-player exited with $status after $ran frames")
    echo "== vesk-player's output (last 60 lines) ==" >&2
    tail -n 60 "$work/player.log" >&2
  fi
  (( ${#failures[@]} > 0 )) && break
  if (( ran < left )); then
    echo "soak: run $runs: the game ended itself after $ran frames; starting it again"
    if (( ran == 0 )); then
      failures+=("run $runs: the game ended before its first frame")
      break
    fi
  fi
done

wall=$(( $(date +%s) - start_wall ))
echo "== soak report =="
echo "seed:                  $seed"
echo "game time:             $minutes min ($frames frames)"
echo "frames run:            $done_frames in $runs run(s), $wall s of wall time"
echo "error reports:         $errors"
echo "peak resident memory:  $(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }') MiB ($peak_kb kB)"
echo "final resident memory: $(awk -v k="$final_kb" 'BEGIN { printf "%.1f", k / 1024 }') MiB ($final_kb kB)"
for f in "$work"/errors_*.txt; do
  [[ -f "$f" ]] || continue
  echo "== $(basename "$f") ==" >&2
  iconv -f CP932 -t UTF-8 "$f" >&2 2>/dev/null || cat "$f" >&2
done
if (( ${#failures[@]} > 0 )); then
  for f in "${failures[@]}"; do echo "soak: FAIL: $f" >&2; done
  exit 1
fi
echo "soak: passed"
