// What the benchmarks that measure themselves against Lua 5.4 share: a Lua
// script run as a benchmark of one timed iteration, and a reporter that
// prints the usual table, then each form's rate as a ratio to its Lua
// reference with the target it should reach.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// The counter in which every form and every Lua reference leaves its rate.
inline constexpr const char* kRateCounter = "iterations_per_second";

// Runs script through RunLuaReference (lua_reference.h) as the
// benchmark's iteration, timed by the script itself (register it with
// UseManualTime); skipped with the reason when Lua did not run.
void RunLuaBenchmark(benchmark::State& state, const std::string& script, const std::vector<int64_t>& expected);

// One line of the summary: our form, its Lua reference, the least ratio.
struct LuaRatio {
  const char* name;
  const char* lua;
  double target;
};

// Keeps each benchmark's best rate over its repetitions, so that a run on
// a busy machine compares the least disturbed figures of both sides.
class LuaRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // "<title> per second against Lua 5.4:", then a line per ratio.
  void PrintSummary(const char* title, std::span<const LuaRatio> ratios) const;

 private:
  std::map<std::string, double> rates_;
};
