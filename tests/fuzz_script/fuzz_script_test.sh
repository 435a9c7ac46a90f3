#!/usr/bin/env bash
# Runs scripts/fuzz.sh on stand-in targets written here. Each stand-in takes
# libFuzzer's arguments: it reads its corpus folders, "finds" a crash when an
# input holds the word BOOM (writing crash-<name> under -artifact_prefix), and
# prints the final statistics libFuzzer prints.
set -uo pipefail
script=$1
work=$(mktemp -d /tmp/fuzz-script-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "fuzz_script: FAIL: $*" >&2; exit 1; }

bin=$work/bin
mkdir -p "$bin/calm" "$bin/boom" "$bin/slow"
stand_in() {
  cat <<'STANDIN'
#!/usr/bin/env bash
prefix=.
dirs=()
for a in "$@"; do
  case $a in
    -artifact_prefix=*) prefix=${a#-artifact_prefix=} ;;
    -*) ;;
    *) dirs+=("$a") ;;
  esac
done
trap 'echo "==$$== libFuzzer: run interrupted; exiting"; exit 72' INT TERM
echo "#2 INITED cov: 17 ft: 20 corp: 1/1b"
if [[ $(basename "$0") == fuzz_slow ]]; then sleep 30 & wait; fi
if grep -rqs BOOM "${dirs[@]}"; then
  echo "==$$== ERROR: deadly signal"
  echo BOOM >"${prefix}crash-0001"
  exit 1
fi
echo "#300 DONE cov: 42 ft: 50 corp: 3/9b"
echo "stat::number_of_executed_units: 300"
exit 0
STANDIN
}
for name in calm boom slow; do
  stand_in >"$bin/$name/fuzz_$name"
  chmod +x "$bin/$name/fuzz_$name"
done
# The replay program writes the seed corpus; calm's seeds are harmless.
printf '#!/usr/bin/env bash\n[[ $1 == --write-corpus ]] && echo seed >"$2/seed0"\n' >"$bin/calm/fuzz_calm_replay"
chmod +x "$bin/calm/fuzz_calm_replay"

run() { VESK_FUZZ_BIN_DIR=$bin VESK_FUZZ_WORK_DIR=$work/out bash "$script" "$@"; }

# 1. No crash anywhere: exit 0, a line per target, the summary line.
chmod -x "$bin/slow/fuzz_slow"
out=$(run 1) || fail "a clean campaign exited $?: $out"
grep -q "^calm .*executions 300 .*coverage 42 .*ok" <<<"$out" || fail "no line for calm: $out"
grep -q "^fuzz: 2 targets, 0 crashes$" <<<"$out" || fail "wrong summary: $out"
[[ -f $work/out/fuzz-seeds/calm/seed0 ]] || fail "the seed corpus was not written"

# 2. A crashing input placed in a target's corpus: non-zero, the target named,
#    the finding kept; the grown corpus of the other target is reused.
mkdir -p "$work/out/fuzz-corpus/boom"
echo BOOM >"$work/out/fuzz-corpus/boom/planted"
echo kept >"$work/out/fuzz-corpus/calm/grown"
out=$(run 1) && fail "a campaign with a crash exited 0: $out"
grep -q "^boom .*FOUND 1" <<<"$out" || fail "boom's finding is not named: $out"
grep -q "^fuzz: 2 targets, 1 crashes$" <<<"$out" || fail "wrong summary: $out"
grep -q "targets: boom" <<<"$out" || fail "the findings line does not name boom: $out"
[[ -f $work/out/fuzz-findings/boom/crash-0001 ]] || fail "the crashing input was not kept"
[[ -f $work/out/fuzz-corpus/calm/grown ]] || fail "the grown corpus was not kept"

# 3. Interrupted: every target ends and the summary still comes.
rm "$work/out/fuzz-corpus/boom/planted" "$work/out/fuzz-findings/boom/crash-0001"
chmod +x "$bin/slow/fuzz_slow"
# Job control on, so the background run takes Ctrl-C's INT as a terminal's
# foreground job would.
set -m
run 60 >"$work/interrupted.log" 2>&1 &
runner=$!
set +m
for _ in $(seq 600); do
  [[ -f $work/out/fuzz-logs/slow.log ]] && grep -q INITED "$work/out/fuzz-logs/slow.log" && break
  sleep 0.1
done
kill -INT -- -"$runner"
wait "$runner"
out=$(cat "$work/interrupted.log")
grep -q "^fuzz: interrupted" <<<"$out" || fail "no word of the interruption: $out"
grep -q "^fuzz: 3 targets, 0 crashes$" <<<"$out" || fail "no summary after Ctrl-C: $out"
pgrep -f "$bin/slow/fuzz_slow" >/dev/null && fail "the slow target still runs"

# 4. A target's status is kept though its process ID is taken again before
#    the campaign reads it (a busy machine runs through its IDs): in a PID
#    namespace of its own, one core so the campaign waits between targets,
#    the first target hands its ID to the next process made, which the
#    campaign makes itself. Needs root's unshare; said and left out without.
reuse=$work/reuse
mkdir -p "$reuse/a" "$reuse/b"
cat >"$reuse/a/fuzz_a" <<'STANDIN'
#!/usr/bin/env bash
echo "#300 DONE cov: 42 ft: 50 corp: 3/9b"
echo "stat::number_of_executed_units: 300"
echo $(($$ - 1)) >/proc/sys/kernel/ns_last_pid
exit 0
STANDIN
sed '/ns_last_pid/d' "$reuse/a/fuzz_a" >"$reuse/b/fuzz_b"
chmod +x "$reuse/a/fuzz_a" "$reuse/b/fuzz_b"
if unshare --pid --fork --mount-proc true 2>/dev/null && taskset -c 0 true 2>/dev/null; then
  out=$(VESK_FUZZ_BIN_DIR=$reuse VESK_FUZZ_WORK_DIR=$work/reuse-out \
    taskset -c 0 unshare --pid --fork --mount-proc bash "$script" 1 2>&1) ||
    fail "a clean campaign whose first target's process ID was taken again exited $?: $out"
  grep -q "^a .*executions 300 .*ok" <<<"$out" || fail "the first target's status was lost: $out"
  grep -q "^fuzz: 2 targets, 0 crashes$" <<<"$out" || fail "wrong summary: $out"
else
  echo "fuzz_script: the reused process ID case needs unshare --pid (root); left out"
fi

# 5. Bad arguments and an empty target folder.
out=$(run abc 2>&1) && fail "a bad SECONDS was taken"
mkdir -p "$work/empty"
out=$(VESK_FUZZ_BIN_DIR=$work/empty VESK_FUZZ_WORK_DIR=$work/out bash "$script" 1 2>&1) &&
  fail "no targets was taken as success"
echo "fuzz_script: all checks passed"
