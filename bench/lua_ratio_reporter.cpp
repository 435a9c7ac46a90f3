/*
 * Runs Lua reference scripts as benchmarks and keeps, for each benchmark function, the best rate
 * it left in kRateCounter; PrintSummary then divides each form's best rate by its Lua reference's.
 * ReportRuns has to have seen the runs before PrintSummary is called, or every line reads "no
 * ratio".
 */
#include "lua_ratio_reporter.h"

#include <algorithm>
#include <cstdio>

#include "lua_reference.h"

void RunLuaBenchmark(benchmark::State& state, const std::string& script, const std::vector<int64_t>& expected) {
  LuaReferenceResult result;
  for (auto _ : state) {
    result = RunLuaReference(script, expected);
    // Only the last iteration's result is kept; a run that failed records zero time, and the error
    // is reported once after the loop.
    state.SetIterationTime(result.ran ? result.seconds : 0.0);
  }
  if (!result.ran) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  state.counters[kRateCounter] = benchmark::Counter(result.IterationsPerSecond());
}

void LuaRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Errored runs and aggregate rows (mean, median and the like) are skipped, so only single
    // repetitions compete for the best rate.
    if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
    const auto found = run.counters.find(kRateCounter);
    if (found == run.counters.end()) continue;
    // operator[] starts a new name at 0, so the first positive rate always wins the max.
    double& best = rates_[run.run_name.function_name];
    best = std::max(best, found->second.value);
  }
}

void LuaRatioReporter::PrintSummary(const char* title, std::span<const LuaRatio> ratios) const {
  std::printf("\n%s per second against Lua 5.4:\n", title);
  for (const LuaRatio& ratio : ratios) {
    const auto ours = rates_.find(ratio.name);
    const auto lua = rates_.find(ratio.lua);
    // A missing side or a Lua rate of zero prints "no ratio" instead of dividing by zero.
    if (ours == rates_.end() || lua == rates_.end() || lua->second <= 0) {
      std::printf("  %-16s no ratio (did lua5.4 run?)\n", ratio.name);
      continue;
    }
    // For example, ours 3e6 and Lua 1.5e6 prints "2.00 x Lua".
    std::printf("  %-16s %.3g per second, Lua %.3g = %.2f x Lua (target %.2f or more)\n", ratio.name, ours->second,
                lua->second, ours->second / lua->second, ratio.target);
  }
}
