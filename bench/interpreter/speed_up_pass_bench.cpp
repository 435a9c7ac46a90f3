// The speed-up pass over 2,000 generated common events of 500 lines each
// (loops, branches, labels, variable and database operations), against a
// copy of the same common events in the same run:
//   speed_up_pass       the pass (target: 4 x the copy or less, and well
//                       under a second for the million lines);
//   common_events_copy  the copy, the reference.
#include "speed_up_pass_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/records/common_event_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"

namespace {

int32_t V(int32_t n) { return 2'000'000 + n; }

// The speed-up pass's own figures: the pass over many generated common
// events against a copy of them (which the pass needs to make when a test
// play watches variables).
#ifdef NDEBUG
constexpr int kPassCommonEvents = 2000;
#else
constexpr int kPassCommonEvents = 100;
#endif
constexpr size_t kPassLinesPerEvent = 500;
constexpr const char* kPassName = "speed_up_pass";
constexpr const char* kCopyName = "common_events_copy";
constexpr double kPassTarget = 4.0;

// The mean time of the runs of one benchmark, in seconds.
struct MeanTime {
  double seconds = 0;
  int64_t runs = 0;
  void Add(std::chrono::steady_clock::duration d) {
    seconds += std::chrono::duration<double>(d).count();
    ++runs;
  }
  double Mean() const { return runs > 0 ? seconds / static_cast<double>(runs) : 0.0; }
};
MeanTime gPassSeconds;
MeanTime gCopySeconds;

// One common event of about 500 lines: counted and endless loops with
// breaks and continues, branches of one to three conditions with their
// cases, labels and jumps, variable operations and database operations.
std::vector<EventLine> GeneratedEvent(std::mt19937& random) {
  const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  EventScript script;
  int depth = 0;
  while (script.Body().size() < kPassLinesPerEvent) {
    switch (pick(10)) {
      case 0:
        if (depth < 4) {
          pick(2) == 0 ? script.LoopTimes(pick(5)) : script.Loop();
          ++depth;
        }
        break;
      case 1:
        if (depth > 0) {
          if (pick(3) == 0) script.Continue();
          if (pick(3) == 0) script.Break();
          script.EndLoop();
          --depth;
        }
        break;
      case 2: {
        std::vector<NumberCondition> conditions(static_cast<size_t>(1 + pick(3)));
        for (NumberCondition& c : conditions) c = {V(pick(10)), pick(100), pick(7), pick(4) == 0};
        script.BranchOnNumbers(conditions);
        for (size_t c = 0; c < conditions.size(); ++c) {
          script.Case(static_cast<int32_t>(c + 1)).OperateVariable(V(pick(10)), V(pick(10)), pick(9), VariableWord(1, 0));
        }
        script.Else().Comment("otherwise").EndBranch();
        break;
      }
      case 3: script.Label("L" + std::to_string(pick(8))); break;
      case 4: script.JumpToLabel("L" + std::to_string(pick(8))); break;
      case 5: script.Comment("a").Comment("b"); break;
      case 6: script.OperateDatabase({2, 0, pick(8), pick(3)}, V(pick(10)), pick(8), pick(2) == 0); break;
      case 7: script.OperateDatabase({0, 0, 0, 0, "", "", "Count"}, 1, 1); break;
      default: script.OperateVariable(V(pick(10)), V(pick(10)), V(pick(10)), VariableWord(pick(5), pick(3))); break;
    }
  }
  while (depth-- > 0) script.EndLoop();
  return script.Lines();
}

// The generated common events, made once; databases the operations name.
const CommonEventList& PassInput() {
  static CommonEventList events;
  if (!events.empty()) return events;
  // Ten normal variables, as the loop benchmarks have them.
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[14].entries.assign(10, DatabaseDataEntry());
  gVariableStore = VariableStore();
  gUserDb.contents.assign(1, DatabaseTypeContent());
  gUserDb.contents[0].fieldKinds = {1000, 1001, 1002};
  gUserDb.contents[0].entries.assign(8, DatabaseDataEntry{{0, 0, 0}, {}});
  gUserDb.types.assign(1, DatabaseType());
  gVariableDb.contents.assign(1, DatabaseTypeContent());
  gVariableDb.contents[0].fieldKinds = {1000};
  gVariableDb.contents[0].entries.assign(4, DatabaseDataEntry{{0}, {}});
  gVariableDb.types.assign(1, DatabaseType());
  gFieldNameIndex[kVariableDbSelector] = {{{"Count", 0}}};
  std::mt19937 random(2024);
  ResizeCommonEvents(events, kPassCommonEvents);
  for (CommonEventDef& event : events) event.lines = GeneratedEvent(random);
  return events;
}

int64_t LineCount(const CommonEventList& events) {
  int64_t lines = 0;
  for (const CommonEventDef& event : events) lines += static_cast<int64_t>(event.lines.size());
  return lines;
}

void SpeedUpPass(benchmark::State& state) {
  const CommonEventList& input = PassInput();
  const CommonEventList kept = gCommonEvents;
  int64_t rewritten = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gCommonEvents = input;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    SpeedUpCommonEvents();
    gPassSeconds.Add(std::chrono::steady_clock::now() - start);
  }
  for (const CommonEventDef& event : gCommonEvents) {
    for (const EventLine& line : event.lines) rewritten += line.jumpTargets.empty() ? 0 : 1;
  }
  state.counters["lines"] = static_cast<double>(LineCount(input));
  state.counters["prepared_lines"] = static_cast<double>(rewritten);
  gCommonEvents = kept;
}

void CommonEventsCopy(benchmark::State& state) {
  const CommonEventList& input = PassInput();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CommonEventList copy = input;
    benchmark::DoNotOptimize(copy);
    gCopySeconds.Add(std::chrono::steady_clock::now() - start);
    state.PauseTiming();
    copy.clear();
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(LineCount(input));
}

BENCHMARK(SpeedUpPass)->Name(kPassName)->Unit(benchmark::kMillisecond);
BENCHMARK(CommonEventsCopy)->Name(kCopyName)->Unit(benchmark::kMillisecond);

}  // namespace

void PrintSpeedUpPassSummary() {
  if (gPassSeconds.runs == 0 || gCopySeconds.runs == 0 || gCopySeconds.Mean() <= 0) return;
  std::printf("\nspeed-up pass over %d common events of about %zu lines: %.1f ms, copy %.1f ms = %.2f x the copy "
              "(target %.0f x or less)\n",
              kPassCommonEvents, kPassLinesPerEvent, gPassSeconds.Mean() * 1000, gCopySeconds.Mean() * 1000,
              gPassSeconds.Mean() / gCopySeconds.Mean(), kPassTarget);
}
