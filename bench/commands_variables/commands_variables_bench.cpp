// The string operation's speed on the two texts games build most, against
// the same work in Lua 5.4 in the same run:
//   append    122 appends a 16-byte literal to a string variable that
//             starts at 1 KB and is cut back to it every 1,000 appends;
//             Lua: s = s .. piece, cut back the same way (target 1.0 x);
//   replace   122 replaces every "a" by "bb" in a 1 KB text; Lua:
//             string.gsub (target 0.5 x).
// Lines per second as context. Beside them, the delete of every comma from
// a 189 KB text of 21,000 commas against the replace of the same commas in
// the same text (the delete's time at most 2 x the replace's).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_game.h"
#include "builder/event_script.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "lua_ratio_summary.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"

namespace {

#ifdef NDEBUG
constexpr int32_t kRounds = 100;
constexpr int64_t kLuaIterations = 2'000'000;
#else
constexpr int32_t kRounds = 5;
constexpr int64_t kLuaIterations = 50'000;
#endif
// Appends between two cuts, and replacements in one round.
constexpr int32_t kAppendsPerCut = 1000;
constexpr int32_t kReplacesPerRound = 100;
constexpr size_t kStartLength = 1024;
constexpr const char* kPiece = "0123456789abcdef";
constexpr int32_t kText = 3'000'001;
constexpr int32_t kSource = 3'000'002;
constexpr int32_t kOut = 3'000'003;
constexpr const char* kRateCounter = "iterations_per_second";

// 1 KB of text with an "a" in every fourth byte.
std::string ReplaceText() {
  std::string text;
  while (text.size() < kStartLength) text += "abcd";
  return text;
}

void PrepareGame() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  SetUpBenchGame(1, 0);
}

void Append(benchmark::State& state) {
  PrepareGame();
  EventScript script;
  script.LoopTimes(kAppendsPerCut).OperateString(kText, StringWord(0, 0x100), 0, kPiece).EndLoop();
  const std::vector<EventLine> lines = script.Lines();
  const std::string start(kStartLength, 'x');
  int64_t appends = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < kRounds; ++round) {
      gVariableStore.SetStringVariable(kText, nullptr, start);
      RunLinesToEnd(lines);
      appends += kAppendsPerCut;
    }
  }
  if (gVariableStore.GetStringVariable(kText).size() != kStartLength + kAppendsPerCut * 16) {
    state.SkipWithError("the text did not grow as expected");
  }
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(appends), benchmark::Counter::kIsRate);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(appends) * 2, benchmark::Counter::kIsRate);
}

void Replace(benchmark::State& state) {
  PrepareGame();
  const std::string replacement = "bb";
  EventScript script;
  script.LoopTimes(kReplacesPerRound)
      .OperateString(kOut, StringWord(1, 0x000), kText)
      .OperateString(kOut, StringWord(1, 0x900), kSource, "", &replacement)
      .EndLoop();
  const std::vector<EventLine> lines = script.Lines();
  gVariableStore.SetStringVariable(kText, nullptr, ReplaceText());
  gVariableStore.SetStringVariable(kSource, nullptr, "a");
  int64_t replaces = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < kRounds; ++round) {
      RunLinesToEnd(lines);
      replaces += kReplacesPerRound;
    }
  }
  if (gVariableStore.GetStringVariable(kOut).size() != kStartLength * 5 / 4) {
    state.SkipWithError("the replacement gave another length");
  }
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(replaces), benchmark::Counter::kIsRate);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(replaces) * 3, benchmark::Counter::kIsRate);
}

// 189 KB: 21,000 segments of eight digits and a comma.
constexpr int32_t kCommaSegments = 21'000;
constexpr const char* kCommaSegment = "12345678,";
constexpr size_t kCommaTextLength = kCommaSegments * 9;

std::string CommaText() {
  std::string text;
  text.reserve(kCommaTextLength);
  for (int32_t i = 0; i < kCommaSegments; ++i) text += kCommaSegment;
  return text;
}

// The text copied into the target, then every comma deleted (0x800) or
// replaced by a semicolon (0x900) in it.
void CommaOperation(benchmark::State& state, int32_t operation, size_t expectedLength) {
  PrepareGame();
  const std::string semicolon = ";";
  EventScript script;
  script.OperateString(kOut, StringWord(1, 0x000), kText)
      .OperateString(kOut, StringWord(1, operation), kSource, "", operation == 0x900 ? &semicolon : nullptr);
  const std::vector<EventLine> lines = script.Lines();
  gVariableStore.SetStringVariable(kText, nullptr, CommaText());
  gVariableStore.SetStringVariable(kSource, nullptr, ",");
  int64_t done = 0;
  for (auto _ : state) {
    RunLinesToEnd(lines);
    ++done;
  }
  if (gVariableStore.GetStringVariable(kOut).size() != expectedLength) {
    state.SkipWithError("the operation gave another length");
  }
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

void DeleteCommas(benchmark::State& state) {
  CommaOperation(state, 0x800, kCommaTextLength - static_cast<size_t>(kCommaSegments));
}
void ReplaceCommas(benchmark::State& state) { CommaOperation(state, 0x900, kCommaTextLength); }

std::string LuaAppend() {
  return "local n = " + std::to_string(kLuaIterations) +
         "\n"
         "local start = string.rep('x', " + std::to_string(kStartLength) + ")\n"
         "local piece = '" + kPiece + "'\n"
         "local s = start\n"
         "local t0 = os.clock()\n"
         "for i = 1, n do\n"
         "  s = s .. piece\n"
         "  if i % " + std::to_string(kAppendsPerCut) + " == 0 then s = start end\n"
         "end\n"
         "print(n, os.clock() - t0, #s)\n";
}

std::string LuaReplace() {
  return "local n = " + std::to_string(kLuaIterations / 10) +
         "\n"
         "local text = string.rep('abcd', " + std::to_string(kStartLength / 4) + ")\n"
         "local out = ''\n"
         "local t0 = os.clock()\n"
         "for i = 1, n do\n"
         "  out = string.gsub(text, 'a', 'bb')\n"
         "end\n"
         "print(n, os.clock() - t0, #out)\n";
}

void LuaAppendBench(benchmark::State& state) {
  RunLuaBenchmark(state, LuaAppend(), {static_cast<int64_t>(kStartLength)}, kRateCounter);
}
void LuaReplaceBench(benchmark::State& state) {
  RunLuaBenchmark(state, LuaReplace(), {static_cast<int64_t>(kStartLength * 5 / 4)}, kRateCounter);
}

BENCHMARK(Append)->Name("append")->Unit(benchmark::kMillisecond);
BENCHMARK(LuaAppendBench)->Name("lua54_append")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Replace)->Name("replace")->Unit(benchmark::kMillisecond);
BENCHMARK(LuaReplaceBench)->Name("lua54_gsub")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteCommas)->Name("delete_commas_189k")->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceCommas)->Name("replace_commas_189k")->Unit(benchmark::kMillisecond);

}  // namespace

constexpr LuaRatio kRatios[] = {{"append", "lua54_append", 1.0}, {"replace", "lua54_gsub", 0.5}};

int main(int argc, char** argv) {
  return RunBenchmarksWithSummary(argc, argv, kRateCounter, [](const CounterSummaryReporter& rates) {
    PrintLuaRatios(rates, "string operations", kRatios);
    // The delete's time against the replace's time on the same text.
    const double deletes = rates.Value("delete_commas_189k");
    const double replaces = rates.Value("replace_commas_189k");
    if (deletes > 0 && replaces > 0) {
      std::printf("\ndelete of 21,000 commas from 189 KB: %.3g per second, replace of the same: %.3g per second;\n"
                  "  the delete takes %.2f x the replace's time (target 2.00 or less)\n",
                  deletes, replaces, replaces / deletes);
    }
  });
}
