#!/usr/bin/env bash
# Keeps the floors of src/: a file includes headers of its own floor and of
# the floors below it, never of a floor above (a lower floor that must call
# up does it through a hook the upper floor sets). Reads every
# `#include "..."` of the files under src/ (paths are written from src/, as
# "kit/kit.h"), finds the floor of the including file and of the included
# header by their first folder, and prints file:line for every include that
# reaches up. Exits 1 when it finds one, or a folder of src/ that is on no
# floor. Tools, tests, benchmarks, fuzz targets and app/ live outside src/
# and may include any floor.
#
# Usage: scripts/check-floors.sh [tree]   (default: the tree holding this script)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
src="${root%/}/src"
[[ -d "$src" ]] || { echo "check-floors: no src/ folder in $root" >&2; exit 2; }

# The floors of src/, from the top. The folders of one floor share a line:
# the game layers call each other directly.
floors=(
  "shell"
  "saves"
  "interpreter map presentation sound"
  "runtime"
  "data"
  "catalogue"
  "kit"
  "platform"
)

mapfile -t files < <(cd "$src" && find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) |
                     sed 's|^\./||' | LC_ALL=C sort)
[[ ${#files[@]} -gt 0 ]] || { echo "check-floors: no sources under $src" >&2; exit 2; }

cd "$src"
status=0
awk -v floors="$(printf '%s\n' "${floors[@]}")" '
  BEGIN {
    n = split(floors, rows, "\n")
    for (i = 1; i <= n; i++) {
      m = split(rows[i], folders, " ")
      for (j = 1; j <= m; j++) level[folders[j]] = i
    }
    bad = 0
    includes = 0
  }
  function top(path,    first) {
    first = path
    sub(/\/.*/, "", first)
    return first
  }
  FNR == 1 {
    own = (FILENAME ~ /\//) ? top(FILENAME) : ""
    if (!(own in level)) {
      printf "src/%s: folder %s is on no floor of scripts/check-floors.sh\n", FILENAME, (own == "" ? "src/" : own "/")
      bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header)
    sub(/".*/, "", header)
    if (header !~ /\//) next
    target = top(header)
    if (!(target in level) || !(own in level)) next
    includes++
    if (level[target] < level[own]) {
      printf "src/%s:%d: includes \"%s\": %s/ is a floor above %s/\n", FILENAME, FNR, header, target, own
      bad = 1
    }
  }
  END {
    if (!bad) printf "check-floors: %d files, %d includes checked, none reaches a floor above its own\n", ARGC - 1, includes
    exit bad
  }
' "${files[@]}" || status=$?
if [[ $status -ne 0 ]]; then
  floor_list=$(printf '%s | ' "${floors[@]}")
  echo "check-floors: FAILED: the includes above reach a higher floor (floors from the top: ${floor_list% | })" >&2
fi
exit "$status"
