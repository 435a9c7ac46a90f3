// Benchmark programs that end with a summary line of ratios: the console
// report as usual, the value of one counter kept for every run by its
// function name, then the program's summary over those values.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// With keepLargest, a benchmark run several times (Repetitions) keeps its
// largest value, so that on a busy machine the least disturbed runs are
// compared; otherwise the last. The mean, median and deviation rows of
// repetitions are never taken for a run.
class CounterSummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit CounterSummaryReporter(std::string counter, bool keepLargest = false)
      : counter_(std::move(counter)), keepLargest_(keepLargest) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
      const auto found = run.counters.find(counter_);
      if (found == run.counters.end()) continue;
      const auto [kept, fresh] = values_.try_emplace(run.run_name.function_name, found->second.value);
      if (!fresh && (!keepLargest_ || found->second.value > kept->second)) kept->second = found->second.value;
    }
  }

  // The counter of the benchmark of that name; 0 when it did not run.
  double Value(const std::string& name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? 0.0 : found->second;
  }

 private:
  std::string counter_;
  bool keepLargest_;
  std::map<std::string, double> values_;
};

// The whole main: runs the benchmarks the command line names, then the
// summary.
inline int RunBenchmarksWithSummary(int argc, char** argv, const std::string& counter,
                                    const std::function<void(const CounterSummaryReporter&)>& summary,
                                    bool keepLargest = false) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CounterSummaryReporter reporter(counter, keepLargest);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  summary(reporter);
  benchmark::Shutdown();
  return 0;
}
