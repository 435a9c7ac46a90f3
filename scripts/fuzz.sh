#!/usr/bin/env bash
# Fuzzes every reader of the runtime: builds every libFuzzer target of fuzz/
# with clang 19 (installed when missing), writes each target's seed corpus
# with the game builder, runs each target for SECONDS (default 60) side by
# side up to the number of cores, and prints one line per target and a last
# line "fuzz: N targets, K crashes".
# Exits non-zero when any target found a crash (or a leak, a timeout, an
# out-of-memory input, or could not run); the inputs are kept under
# build/fuzz-findings/<target>/, ready to replay with fuzz_<target>_replay.
#
#   bash scripts/fuzz.sh [SECONDS]
#
# Grown corpora live under build/fuzz-corpus/<target>/ and are reused by the
# next campaign. Ctrl-C ends every target and still prints the summary.
#
# VESK_FUZZ_BIN_DIR=<dir> runs the fuzz_* programs found there instead of
# building the tree, and VESK_FUZZ_WORK_DIR=<dir> keeps corpora, findings and
# logs there instead of build/ (the script's own test uses both); seeds are written
# by a fuzz_<name>_replay beside each target when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: bash scripts/fuzz.sh [SECONDS]   (a whole number of seconds, at least 1)" >&2
  exit 2
fi

rss_limit_mb=2048
input_timeout=10
root=${VESK_FUZZ_WORK_DIR:-$PWD/build}
corpus_root=$root/fuzz-corpus
findings_root=$root/fuzz-findings
seed_root=$root/fuzz-seeds
log_root=$root/fuzz-logs

if [[ -n "${VESK_FUZZ_BIN_DIR:-}" ]]; then
  bin_dir=$VESK_FUZZ_BIN_DIR
else
  set -e
  bash scripts/setup.sh
  # A current clang: Debian 12's default clang is 14, behind the C++20 that
  # the tree is written in.
  missing=()
  command -v clang++-19 >/dev/null 2>&1 || missing+=(clang-19)
  # libFuzzer and the sanitizer runtimes come with compiler-rt.
  [[ -f /usr/lib/llvm-19/lib/clang/19/lib/linux/libclang_rt.fuzzer-x86_64.a ]] ||
    missing+=(libclang-rt-19-dev)
  if ((${#missing[@]} > 0)); then
    echo "fuzz: installing ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # The compilers are named on the command line, not through CC and CXX, so
  # that a folder configured earlier with another clang is configured anew.
  cmake -S . -B "$root/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_BUILD_FUZZ=ON -DVESK_BUILD_TESTS=ON -DVESK_BUILD_BENCH=OFF \
    >/dev/null
  # Only the fuzz programs and their replays, with the libraries they use.
  cmake --build "$root/fuzz" -j "$(nproc)" --target fuzz/all
  set +e
  bin_dir=$root/fuzz/fuzz
fi

# Every fuzz_<name> program that is not a replay program is a target, so a
# target added later is picked up without editing this script.
mapfile -t programs < <(find "$bin_dir" -type f -name 'fuzz_*' -perm -u+x ! -name '*_replay' | sort)
if ((${#programs[@]} == 0)); then
  echo "fuzz: no fuzz targets found under $bin_dir" >&2
  exit 2
fi

mkdir -p "$corpus_root" "$findings_root" "$seed_root" "$log_root"
# The leaks the test suite knowingly leaves to system libraries (fontconfig's
# lasting caches and the like) are not findings here either.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
stamp=$(mktemp "$root/fuzz-start.XXXXXX")
trap 'rm -f "$stamp"' EXIT

interrupted=0
declare -A pid_of
on_interrupt() {
  interrupted=1
  # TERM, not INT: programs started in the background of a script begin with
  # INT ignored. libFuzzer ends a run on either, printing its statistics.
  for pid in "${pid_of[@]}"; do kill -TERM "$pid" 2>/dev/null; done
}
trap on_interrupt INT TERM

run_target() {
  local program=$1 name=$2
  local corpus=$corpus_root/$name seeds=$seed_root/$name findings=$findings_root/$name
  mkdir -p "$corpus" "$findings"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  local replay
  replay=$(find "$(dirname "$program")" "$bin_dir" -maxdepth 3 -xtype f -name "fuzz_${name}_replay" 2>/dev/null | head -n1)
  if [[ -n "$replay" ]]; then "$replay" --write-corpus "$seeds" >/dev/null 2>&1; fi
  # The target's exit status is written beside its log as it ends and read
  # from there: the campaign's own wait can lose it, as the shell forgets
  # the status of a process whose ID a later process of a busy machine took.
  local status_file=$log_root/$name.status child code stop=0
  rm -f "$status_file"
  "$program" -max_total_time="$seconds" -rss_limit_mb="$rss_limit_mb" -timeout="$input_timeout" \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds" &
  child=$!
  # The campaign's TERM (Ctrl-C) is passed on; libFuzzer ends its run on it.
  trap 'stop=1; kill -TERM "$child" 2>/dev/null' INT TERM
  while :; do
    stop=0
    wait "$child"
    code=$?
    ((stop)) || break
  done
  echo "$code" >"$status_file"
}

slots=$(nproc)
declare -A status_of
for program in "${programs[@]}"; do
  ((interrupted)) && break
  name=$(basename "$program")
  name=${name#fuzz_}
  while (($(jobs -rp | wc -l) >= slots)) && ((!interrupted)); do wait -n; done
  ((interrupted)) && break
  (trap - INT TERM; run_target "$program" "$name") >"$log_root/$name.log" 2>&1 &
  pid_of[$name]=$!
done
# Every target has ended when the wait for all is not cut short by Ctrl-C.
while :; do
  wait
  (($? > 128)) || break
done
for name in "${!pid_of[@]}"; do
  status_of[$name]=$(cat "$log_root/$name.status" 2>/dev/null || echo "none")
done

targets=0
crashes=0
found=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  name=${name#fuzz_}
  [[ -n "${status_of[$name]:-}" ]] || continue
  ((++targets))
  log=$log_root/$name.log
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n1 | awk '{print $2}')
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | awk '{print $2}')
  mapfile -t new_findings < <(find "$findings_root/$name" -type f -newer "$stamp" 2>/dev/null | sort)
  result="ok"
  if ((${#new_findings[@]} > 0)); then
    result="FOUND ${#new_findings[@]}: ${new_findings[*]}"
    ((++crashes))
    found+=("$name")
  elif [[ ${status_of[$name]} != 0 ]] && ! grep -q 'run interrupted' "$log"; then
    if ((interrupted)); then
      # Stopped by Ctrl-C before it set up its own handlers, it ended by the
      # signal without libFuzzer's words: the interruption, not a fault.
      result="interrupted"
    else
      result="FAILED with exit code ${status_of[$name]} (see $log)"
      [[ ${status_of[$name]} == none ]] && result="FAILED: it ended without an exit status (see $log)"
      ((++crashes))
      found+=("$name")
    fi
  fi
  printf '%-24s executions %-10s coverage %-6s %s\n' "$name" "${executions:-0}" "${coverage:-0}" "$result"
done

((interrupted)) && echo "fuzz: interrupted; the summary covers what ran"
echo "fuzz: $targets targets, $crashes crashes"
if ((crashes > 0)); then
  echo "fuzz: findings in $findings_root/ (targets: ${found[*]}); replay one with" \
    "fuzz_<target>_replay <file>"
  exit 1
fi
exit 0
