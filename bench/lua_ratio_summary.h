// What the benchmarks that measure themselves against Lua 5.4 share: the
// Lua script run as a benchmark of one iteration that the script times
// itself, and the summary of each form's rate as a ratio to its Lua
// reference with the ratio it should reach.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "counter_summary.h"
#include "lua_reference.h"

// Runs script through RunLuaReference as the benchmark's iteration (register
// it with UseManualTime) and leaves its iterations per second in the
// counter rateCounter; skipped with the reason when Lua did not run.
inline void RunLuaBenchmark(benchmark::State& state, const std::string& script, const std::vector<int64_t>& expected,
                            const char* rateCounter) {
  LuaReferenceResult result;
  for (auto _ : state) {
    result = RunLuaReference(script, expected);
    state.SetIterationTime(result.ran ? result.seconds : 0.0);
  }
  if (!result.ran) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  state.counters[rateCounter] = benchmark::Counter(result.IterationsPerSecond());
}

// One line of the summary: our form, its Lua reference, the least ratio.
struct LuaRatio {
  const char* name;
  const char* lua;
  double target;
};

// "<title> per second against Lua 5.4:", then a line per ratio.
inline void PrintLuaRatios(const CounterSummaryReporter& rates, const char* title, std::span<const LuaRatio> ratios) {
  std::printf("\n%s per second against Lua 5.4:\n", title);
  for (const LuaRatio& ratio : ratios) {
    const double ours = rates.Value(ratio.name);
    const double lua = rates.Value(ratio.lua);
    if (ours <= 0 || lua <= 0) {
      std::printf("  %-16s no ratio (did lua5.4 run?)\n", ratio.name);
      continue;
    }
    std::printf("  %-16s %.3g per second, Lua %.3g = %.2f x Lua (target %.2f or more)\n", ratio.name, ours, lua,
                ours / lua, ratio.target);
  }
}
