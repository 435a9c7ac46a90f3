#!/usr/bin/env bash
# Runs vesk-platform-info the ways a player's machine would and checks what
# it prints. Usage: smoke_platform.sh <vesk-platform-info> <skip exit code> [runtime version]
# Without Xvfb the display checks are skipped, or fail when
# VESK_REQUIRE_XVFB=1 (CI, where a skipped check would hide a fault).
set -u

tool=$1
skip_code=$2
runtime_version=${3:-999}
work=$(mktemp -d "${TMPDIR:-/tmp}/smoke-platform-XXXXXX")
work=$(cd "$work" && pwd -P)
xvfb_pid=

cleanup() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke_platform: FAIL: $*" >&2
  exit 1
}

# expect_line <output> <exact line> <what was being checked>
expect_line() {
  if ! grep -qxF -- "$2" <<<"$1"; then
    echo "$1" >&2
    fail "$3: expected the line '$2'"
  fi
}

# Runs the tool with no display variables at all, from the given folder.
run_without_display() {
  (cd "$1" && env -u DISPLAY -u WAYLAND_DISPLAY -u VESK_HEADLESS "$2") || fail "$2 exited with $?"
}

# No display: the headless answers.
out=$(run_without_display "$work" "$tool")
expect_line "$out" "backend: headless" "no display"
expect_line "$out" "desktop colour depth: 32" "no display"
expect_line "$out" "runtime version: $runtime_version" "no display"

# A display that does not answer counts as none.
out=$(cd "$work" && env -u WAYLAND_DISPLAY -u VESK_HEADLESS DISPLAY=:65000 "$tool") || fail "unreachable display: exit $?"
expect_line "$out" "backend: headless" "unreachable display"
expect_line "$out" "desktop colour depth: 32" "unreachable display"

# The executable's folder holds no game: the current folder is the game folder.
mkdir -p "$work/game/Data/BasicData"
out=$(run_without_display "$work/game" "$tool")
expect_line "$out" "game folder: $work/game/" "run from a folder holding Data/"

# A copy of the executable beside Data.vesk finds its own folder, wherever it
# is started from.
mkdir -p "$work/copy"
: >"$work/copy/Data.vesk"
cp "$tool" "$work/copy/vesk-platform-info"
out=$(run_without_display "$work/game" "$work/copy/vesk-platform-info")
expect_line "$out" "game folder: $work/copy/" "copy beside Data.vesk"
expect_line "$out" "executable path: $work/copy/vesk-platform-info" "copy beside Data.vesk"

if ! command -v Xvfb >/dev/null 2>&1; then
  if [[ ${VESK_REQUIRE_XVFB:-0} == 1 ]]; then
    fail "Xvfb is not installed (VESK_REQUIRE_XVFB=1); install the xvfb package"
  fi
  echo "smoke_platform: Xvfb not found, display checks skipped"
  exit "$skip_code"
fi

# start_xvfb <depth>: starts Xvfb on a free display and sets $display.
# -displayfd: Xvfb takes the first number whose socket it can bind (which no
# other server, of this run or another, can then take) and writes it once it
# accepts clients. -noreset: by default the server resets whenever its last
# client leaves and drops a client that connects meanwhile; the tool opens
# three connections in a row (it reads the desktop three times), and SDL
# answers a dropped one with its offscreen driver, whose desktop is 32-bit.
start_xvfb() {
  local fdfile="$work/display-$1"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "800x600x$1" -nolisten tcp -noreset 3>"$fdfile" >"$work/xvfb-$1.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [[ $(wc -l <"$fdfile") -ge 1 ]]; then
      display=":$(head -n1 "$fdfile")"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/xvfb-$1.log" >&2
  fail "Xvfb at depth $1 did not start"
}

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

for pair in "24 32" "16 16"; do
  read -r depth expected <<<"$pair"
  start_xvfb "$depth"
  out=$(cd "$work" && env -u WAYLAND_DISPLAY -u VESK_HEADLESS DISPLAY="$display" "$tool") ||
    fail "Xvfb depth $depth: exit $?"
  expect_line "$out" "backend: sdl" "Xvfb depth $depth"
  expect_line "$out" "desktop colour depth: $expected" "Xvfb depth $depth"
  expect_line "$out" "display count: 1" "Xvfb depth $depth"
  stop_xvfb
done

echo "smoke_platform: all checks passed"
