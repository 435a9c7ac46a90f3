// Figures that a drawing benchmark measures itself and prints beside a
// reference: the thread's CPU time in milliseconds, the median of a run's
// samples, the median time of a memcpy of the same number of bytes, and
// report lines kept by key (the last run of each) and printed once as the
// program ends, after Google Benchmark's own table.
#pragma once

#include <time.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// CPU time of the calling thread, in milliseconds.
inline double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The median of samples (0 for none).
inline double MedianOf(std::vector<double> samples) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// The median CPU time of copying bytes with memcpy between two buffers.
inline double MemcpyMedianMs(size_t bytes, int copies = 50) {
  std::vector<uint8_t> from(bytes, 1);
  std::vector<uint8_t> to(bytes, 0);
  std::vector<double> ms;
  for (int i = 0; i < copies; ++i) {
    const double c0 = ThreadMs();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    ms.push_back(ThreadMs() - c0);
  }
  return MedianOf(std::move(ms));
}

// Report lines by key; a key's lines are replaced by its next run, and all
// are printed in the order their keys first came when the program ends.
class FigureReport {
 public:
  FigureReport() = default;
  FigureReport(const FigureReport&) = delete;
  FigureReport& operator=(const FigureReport&) = delete;
  ~FigureReport() {
    for (const auto& [key, lines] : lines_) {
      for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    }
  }
  // Empties the key's lines and returns them to be filled.
  std::vector<std::string>& Lines(const std::string& key) {
    for (auto& [known, lines] : lines_) {
      if (known == key) {
        lines.clear();
        return lines;
      }
    }
    lines_.emplace_back(key, std::vector<std::string>{});
    return lines_.back().second;
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> lines_;
};
