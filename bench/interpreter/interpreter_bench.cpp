// The dispatcher's speed: one common event, a counted loop whose body is
//   normal variable 0 += variable 1 x variable 2
//   variable 3 = variable 0 - variable 4
//   when variable 0 > 100,000: variable 0 -= 100,000
// run by the interpreter in two forms, and the same loop in Lua 5.4 in the
// same run, variables in a table:
//   fast        the lines as the speed-up pass makes them from the general
//               lines (the loop end 498001, the arithmetic 2100xx, the
//               branch 111000 with its prepared header);
//   plain_flow  the loop and branch lines in their general forms (179, 498,
//               111, 401, 499), the arithmetic still fast;
//   general     the fast loop and branch, the arithmetic as variable
//               operations (121) in their general form (range bit with a
//               count of 0, which the speed-up pass leaves alone);
//   prepared121 the same values from operations the pass prepares but
//               makes no fast code for, so they stay 121 lines:
//                 variable 0 max= variable 0 + variable 5 (= 3 x 7)
//                 variable 3 abs= variable 0 - variable 4
//                 variable 0 min= variable 0 - 100,000
//               (the sums only grow, and the difference stays positive);
//   lua54       the loop in lua5.4, timed by the script.
//   call        a counted loop whose body calls a common event with two int
//               arguments and a return value (the callee adds them);
//   lua54_call  the same calls of a Lua function with two arguments and a
//               result.
// Every form but plain_flow runs the lines the real pass makes from the
// general ones, checked against the forms prepared by hand before the
// timing. At the end the program prints the iterations per second of each form
// against Lua's (targets: fast 1.0 or more, plain_flow 0.5 or more,
// general 0.5 or more, prepared121 1.0 or more, call 0.25 or more of
// lua54_call).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_game.h"
#include "builder/event_script.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "lua_reference.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"
#include "speed_up_pass_bench.h"

namespace {

// Iterations of one run of the loop; a sanitizer Debug build (which CI
// runs once to see that it works) gets fewer.
#ifdef NDEBUG
constexpr int32_t kLoopIterations = 100'000;
constexpr int64_t kLuaIterations = 20'000'000;
#else
constexpr int32_t kLoopIterations = 10'000;
constexpr int64_t kLuaIterations = 1'000'000;
#endif
constexpr int32_t kWrapAt = 100'000;
constexpr int32_t kFactorA = 3;
constexpr int32_t kFactorB = 7;
constexpr int32_t kSubtrahend = 5;
constexpr const char* kRateCounter = "iterations_per_second";
constexpr const char* kFastName = "fast";
constexpr const char* kPlainName = "plain_flow";
constexpr const char* kGeneralName = "general";
constexpr const char* kPrepared121Name = "prepared121";
constexpr const char* kLuaName = "lua54";
constexpr const char* kCallName = "call";
constexpr const char* kLuaCallName = "lua54_call";
constexpr int32_t kCallerCommonEvent = 0;
constexpr int32_t kCalleeCommonEvent = 1;
// The callee's self variables 0 and 1 (its int arguments).
constexpr int32_t kCalleeSlot0 = 15'000'000 + kCalleeCommonEvent * 100;
constexpr int32_t kCalleeSlot1 = kCalleeSlot0 + 1;

int32_t V(int32_t n) { return 2'000'000 + n; }
CellRef Cell(int32_t id) { return gVariableStore.FindIntSlot(id, 0); }
CellRef Literal(int32_t value) { return MakeLiteralCellRef(value); }

// The loop's final variables 0 and 3 after n iterations, computed plainly.
std::vector<int64_t> ExpectedValues(int64_t n) {
  int64_t v0 = 0;
  int64_t v3 = 0;
  for (int64_t i = 0; i < n; ++i) {
    v0 += kFactorA * kFactorB;
    v3 = v0 - kSubtrahend;
    if (v0 > kWrapAt) v0 -= kWrapAt;
  }
  return {v0, v3};
}

// How the loop's three operations are written.
enum class Arithmetic { kFast, kGeneral, kPrepared121 };

// One operation: target t, A a, B b (a literal below 1,000,000), the
// assignment and calculation, in the given form.
void AddOperation(EventScript& script, Arithmetic form, int32_t t, int32_t a, int32_t b, int32_t assignment,
                  int32_t calculation) {
  const auto operand = [](int32_t id) { return id < 1'000'000 ? Literal(id) : Cell(id); };
  const std::vector<int32_t> values = {b == 0 && calculation <= 1 ? 2 : 1, assignment, calculation, 0, 0, 0, 0, 0};
  switch (form) {
    case Arithmetic::kFast:
      // With the general line's ints, as the speed-up pass leaves them.
      script.FastLine(210000 + 10 * assignment + calculation, values, {Cell(t), operand(a), operand(b)},
                      {t, a, b, VariableWord(assignment, calculation)});
      break;
    case Arithmetic::kGeneral:
      script.OperateVariable(t, a, b, VariableWord(assignment, calculation, kVarRange), {0});
      break;
    case Arithmetic::kPrepared121:
      script.FastLine(121, values, {Cell(t), operand(a), operand(b)}, {t, a, b, VariableWord(assignment, calculation)});
      break;
  }
}

// 0: 179 N, 1: 210012, 2: 210001, 3: 111 (V0 > 100,000), 4: 401 1,
// 5: 210020, 6: 499, 7: 498, 8: end.
std::vector<EventLine> LoopLines(bool fastFlow, Arithmetic form = Arithmetic::kFast) {
  EventScript script;
  script.LoopTimes(kLoopIterations);
  if (form == Arithmetic::kPrepared121) {
    AddOperation(script, form, V(0), V(0), V(5), kAssignMax, kCalcAdd);
    AddOperation(script, form, V(3), V(0), V(4), kAssignAbsolute, kCalcSubtract);
  } else {
    AddOperation(script, form, V(0), V(1), V(2), 1, 2);
    AddOperation(script, form, V(3), V(0), V(4), 0, 1);
  }
  script.BranchOnNumbers({{V(0), kWrapAt, kCompareGreater}}).Case(1);
  if (form == Arithmetic::kPrepared121) {
    AddOperation(script, form, V(0), V(0), kWrapAt, kAssignMin, kCalcSubtract);
  } else {
    AddOperation(script, form, V(0), kWrapAt, 0, 2, 0);
  }
  script.EndBranch().EndLoop();
  std::vector<EventLine> lines = script.Lines();
  if (fastFlow) {
    lines[3].args[0] = 111000 + kCompareGreater;
    lines[3].jumpTargets = {1, 1, kCompareGreater, 0, 0, 0, 4, 0, 0, 0, 6, 0};
    lines[3].valuePointers = {Cell(V(0)), Literal(kWrapAt)};
    lines[4].jumpTargets = {2, 6};
    lines[7].args[0] = 498001;
    lines[7].jumpTargets = {0};
  }
  return lines;
}

// The lines in their general forms, fast forms and prepared values taken
// out: what the speed-up pass starts from.
std::vector<EventLine> GeneralForms(std::vector<EventLine> lines) {
  for (EventLine& line : lines) {
    int32_t& code = line.args[0];
    if (code >= 210000 && code < 211000) code = 121;
    if (code >= 111000 && code < 112000) code = 111;
    if (code == 498001) code = 498;
    line.jumpTargets.clear();
    line.valuePointers.clear();
  }
  return lines;
}

void PrepareGame() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  SetUpBenchGame(2, 10);
}

void RunLoop(benchmark::State& state, bool fastFlow, Arithmetic form = Arithmetic::kFast) {
  PrepareGame();
  if (fastFlow) {
    gCommonEvents[0].lines = GeneralForms(LoopLines(true, form));
    SpeedUpCommonEvents();
    if (!(gCommonEvents[0].lines == LoopLines(true, form))) {
      state.SkipWithError("the speed-up pass made other lines than the forms prepared by hand");
      return;
    }
  } else {
    gCommonEvents[0].lines = LoopLines(fastFlow, form);
  }
  const size_t linesPerIteration = fastFlow ? 6 : 7;
  int64_t lines = 0;
  for (auto _ : state) {
    gVariableStore.SetVariable(V(0), 0);
    gVariableStore.SetVariable(V(1), kFactorA);
    gVariableStore.SetVariable(V(2), kFactorB);
    gVariableStore.SetVariable(V(4), kSubtrahend);
    gVariableStore.SetVariable(V(5), kFactorA * kFactorB);
    // The loop stays well below the frame's line guard.
    RunCommonEventToEnd(0);
    lines += static_cast<int64_t>(kLoopIterations) * static_cast<int64_t>(linesPerIteration);
  }
  const std::vector<int64_t> expected = ExpectedValues(kLoopIterations);
  if (gVariableStore.GetVariable(V(0)) != expected[0] || gVariableStore.GetVariable(V(3)) != expected[1]) {
    state.SkipWithError("the loop ended with other values than the plain computation");
  }
  state.counters[kRateCounter] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLoopIterations, benchmark::Counter::kIsRate);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// 0: 179 N, 1: 210 common event 1 (V1, V2) -> V0, 2: 498001, 3: end; the
// callee: self 0 += self 1, then it returns self 0.
void Call(benchmark::State& state) {
  PrepareGame();
  EventScript callee;
  callee.FastLine(210010, {2, 1, 0, 0, 0, 0, 0, 0}, {Cell(kCalleeSlot0), Cell(kCalleeSlot1), Literal(0)});
  gCommonEvents[kCalleeCommonEvent].lines = callee.Lines();
  gCommonEvents[kCalleeCommonEvent].returnSelfVariable = 0;
  EventScript caller;
  CallArguments call = CallArguments::Ints({V(1), V(2)});
  call.hasReturnTarget = true;
  call.returnTarget = V(0);
  caller.LoopTimes(kLoopIterations).CallCommonEvent(kCalleeCommonEvent, call).EndLoop();
  std::vector<EventLine> lines = caller.Lines();
  lines[2].args[0] = 498001;
  lines[2].jumpTargets = {0};
  gCommonEvents[kCallerCommonEvent].lines = lines;
  for (auto _ : state) {
    gVariableStore.SetVariable(V(0), 0);
    gVariableStore.SetVariable(V(1), kFactorA);
    gVariableStore.SetVariable(V(2), kFactorB);
    RunCommonEventToEnd(kCallerCommonEvent);
  }
  if (gVariableStore.GetVariable(V(0)) != kFactorA + kFactorB) {
    state.SkipWithError("the calls returned another value than the sum of their arguments");
  }
  state.counters[kRateCounter] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLoopIterations, benchmark::Counter::kIsRate);
}

void Fast(benchmark::State& state) { RunLoop(state, true); }
void PlainFlow(benchmark::State& state) { RunLoop(state, false); }
void General(benchmark::State& state) { RunLoop(state, true, Arithmetic::kGeneral); }
void Prepared121(benchmark::State& state) { RunLoop(state, true, Arithmetic::kPrepared121); }

std::string LuaScript() {
  return "local v = {[0] = 0, " + std::to_string(kFactorA) + ", " + std::to_string(kFactorB) + ", 0, " +
         std::to_string(kSubtrahend) + "}\n" + "local n = " + std::to_string(kLuaIterations) +
         "\n"
         "local start = os.clock()\n"
         "for i = 1, n do\n"
         "  v[0] = v[0] + v[1] * v[2]\n"
         "  v[3] = v[0] - v[4]\n"
         "  if v[0] > " +
         std::to_string(kWrapAt) + " then v[0] = v[0] - " + std::to_string(kWrapAt) +
         " end\n"
         "end\n"
         "local seconds = os.clock() - start\n"
         "print(n, seconds, v[0], v[3])\n";
}

void Lua54(benchmark::State& state) {
  LuaReferenceResult result;
  for (auto _ : state) {
    result = RunLuaReference(LuaScript(), ExpectedValues(kLuaIterations));
    state.SetIterationTime(result.ran ? result.seconds : 0.0);
  }
  if (!result.ran) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  state.counters[kRateCounter] = benchmark::Counter(result.IterationsPerSecond());
}

std::string LuaCallScript() {
  return "local function add(a, b) return a + b end\n"
         "local v = {[0] = 0, " +
         std::to_string(kFactorA) + ", " + std::to_string(kFactorB) + "}\n" + "local n = " +
         std::to_string(kLuaIterations) +
         "\n"
         "local start = os.clock()\n"
         "for i = 1, n do\n"
         "  v[0] = add(v[1], v[2])\n"
         "end\n"
         "local seconds = os.clock() - start\n"
         "print(n, seconds, v[0])\n";
}

void LuaCall(benchmark::State& state) {
  LuaReferenceResult result;
  for (auto _ : state) {
    result = RunLuaReference(LuaCallScript(), {kFactorA + kFactorB});
    state.SetIterationTime(result.ran ? result.seconds : 0.0);
  }
  if (!result.ran) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  state.counters[kRateCounter] = benchmark::Counter(result.IterationsPerSecond());
}

BENCHMARK(Fast)->Name(kFastName)->Unit(benchmark::kMillisecond);
BENCHMARK(Call)->Name(kCallName)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaCall)->Name(kLuaCallName)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFlow)->Name(kPlainName)->Unit(benchmark::kMillisecond);
BENCHMARK(General)->Name(kGeneralName)->Unit(benchmark::kMillisecond);
BENCHMARK(Prepared121)->Name(kPrepared121Name)->Unit(benchmark::kMillisecond);
BENCHMARK(Lua54)->Name(kLuaName)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints the runs as usual and keeps the iteration rates for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const auto found = run.counters.find(kRateCounter);
      if (found != run.counters.end()) rates_[run.benchmark_name()] = found->second.value;
    }
  }

  void PrintCallSummary() const {
    const auto lua = rates_.find(std::string(kLuaCallName) + "/iterations:1/manual_time");
    const auto call = rates_.find(kCallName);
    if (lua == rates_.end() || lua->second <= 0 || call == rates_.end()) return;
    std::printf("\ncalls per second against Lua 5.4 calling a function (%.3g per second):\n", lua->second);
    std::printf("  %-11s %.3g per second = %.2f x Lua (target 0.25 or more)\n", kCallName, call->second,
                call->second / lua->second);
  }

  void PrintSummary() const {
    const auto lua = rates_.find(std::string(kLuaName) + "/iterations:1/manual_time");
    if (lua == rates_.end() || lua->second <= 0) {
      std::printf("\nlua5.4 did not run (is it on the PATH?): no ratios\n");
      return;
    }
    std::printf("\nloop iterations per second against Lua 5.4 (%.3g per second):\n", lua->second);
    const struct {
      const char* name;
      double target;
    } forms[] = {{kFastName, 1.0}, {kPlainName, 0.5}, {kGeneralName, 0.5}, {kPrepared121Name, 1.0}};
    for (const auto& form : forms) {
      const auto found = rates_.find(form.name);
      if (found == rates_.end()) continue;
      std::printf("  %-11s %.3g per second = %.2f x Lua (target %.1f or more)\n", form.name, found->second,
                  found->second / lua->second, form.target);
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  reporter.PrintCallSummary();
  PrintSpeedUpPassSummary();
  benchmark::Shutdown();
  return 0;
}
