#!/usr/bin/env bash
# Runs scripts/check-floors.sh on the real tree, which must pass, and on
# copies of its src/ with one include planted each, which must fail and
# name the planted file and line (or pass, for an include the floors allow).
set -uo pipefail
script=$1
tree=$2
work=$(mktemp -d /tmp/floors-script-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "floors_script: FAIL: $*" >&2; exit 1; }

out=$(bash "$script" "$tree" 2>&1) || fail "the source tree does not pass: $out"
[[ $out == *"none reaches a floor above its own"* ]] || fail "no summary on the source tree: $out"

# A copy of src/ with text appended to one file; prints the appended line's
# number.
plant() {
  local copy=$1 file=$2 text=$3
  rm -rf "$copy"
  mkdir -p "$copy"
  cp -R "$tree/src" "$copy/src"
  printf '%s\n' "$text" >>"$copy/src/$file"
  wc -l <"$copy/src/$file" | tr -d ' '
}

# expect_fail <case> <file under src/> <include line>
expect_fail() {
  local name=$1 file=$2 text=$3 line out status
  line=$(plant "$work/$name" "$file" "$text")
  out=$(bash "$script" "$work/$name" 2>&1)
  status=$?
  [[ $status -eq 1 ]] || fail "$name: exit status $status, expected 1: $out"
  grep -qF "src/$file:$line:" <<<"$out" || fail "$name: src/$file:$line not named: $out"
  [[ $(grep -c '^src/' <<<"$out") -eq 1 ]] || fail "$name: more than the planted include reported: $out"
}

# expect_pass <case> <file under src/> <include line>
expect_pass() {
  local name=$1 file=$2 text=$3 out
  plant "$work/$name" "$file" "$text" >/dev/null
  out=$(bash "$script" "$work/$name" 2>&1) || fail "$name: an allowed include fails: $out"
}

# Up from the data floor to the shell at the top, from a header.
expect_fail data_to_shell data/runtime_services.h '#include "shell/run/startup.h"'
# Up by one floor: the runtime reaches into a game layer.
expect_fail runtime_to_game runtime/frame_count.cpp '#include "presentation/system_state.h"'
# A game layer reaches the saves above it, with spaces inside the directive.
expect_fail game_to_saves sound/sound_manager.cpp '  #  include "saves/save_cache.h"'
# The bottom floor reaches the kit.
expect_fail platform_to_kit platform/message_box.cpp '#include "kit/kit.h"'
# A folder that is on no floor is named.
mkdir -p "$work/unplaced"
cp -R "$tree/src" "$work/unplaced/src"
mkdir -p "$work/unplaced/src/newfloor"
printf '#pragma once\n' >"$work/unplaced/src/newfloor/thing.h"
out=$(bash "$script" "$work/unplaced" 2>&1) && fail "unplaced: a folder on no floor passes: $out"
grep -qF "src/newfloor/thing.h: folder newfloor/ is on no floor" <<<"$out" || fail "unplaced: folder not named: $out"

# Game layers share a floor; lower floors and system headers are allowed.
expect_pass game_to_game sound/sound_manager.cpp '#include "map/map_state.h"'
expect_pass saves_to_runtime saves/save_cache.cpp '#include "runtime/runtime_state.h"'
expect_pass system_header data/runtime_services.h '#include <shell/run/startup.h>'

echo "floors_script: ok"
