// The map's save parts: both passes (measuring, then writing) of the map
// part with its layers and events and of the player part with its
// followers, and reading them back into the map state, for a 200 x 200
// map with 1,000 events, each beside a memcpy of the same number of bytes
// in the same run. At the end the program prints writing and reading as
// multiples of that memcpy's time (targets: writing within 4x, reading
// within 6x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_map_game.h"
#include "counter_summary.h"
#include "data/save_stream.h"

namespace {

#ifdef NDEBUG
constexpr int kMapSize = 200;
constexpr int kEvents = 1000;
#else
constexpr int kMapSize = 40;
constexpr int kEvents = 100;
#endif
constexpr double kWriteTarget = 4.0;
constexpr double kReadTarget = 6.0;

const char* const kMemcpyName = "Memcpy";
const char* const kWriteName = "WriteBothPasses";
const char* const kReadName = "Read";
const char* const kSecondsPerIteration = "seconds_per_iteration";

void CountTime(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters[kSecondsPerIteration] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BenchMap& Map() {
  static BenchMap map(kMapSize, kMapSize, kEvents);
  return map;
}

void WriteParts() {
  MapState::WriteSaveData(gMapState);
  Game_Player::WriteSaveData(gPlayer);
}

const std::vector<uint8_t>& WrittenParts() {
  static const std::vector<uint8_t> bytes = [] {
    Map();
    gSaveStream.BeginPass(true);
    WriteParts();
    gSaveStream.BeginPass(false);
    WriteParts();
    const std::string_view written = gSaveStream.Written();
    std::vector<uint8_t> out(written.begin(), written.end());
    gSaveStream.Release();
    return out;
  }();
  return bytes;
}

void Memcpy(benchmark::State& state) {
  const std::vector<uint8_t>& source = WrittenParts();
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  CountTime(state, source.size());
}

void WriteBothPasses(benchmark::State& state) {
  const size_t size = WrittenParts().size();
  for (auto _ : state) {
    gSaveStream.BeginPass(true);
    WriteParts();
    gSaveStream.BeginPass(false);
    WriteParts();
    benchmark::DoNotOptimize(gSaveStream.buffer.data());
  }
  gSaveStream.Release();
  CountTime(state, size);
}

// Into a map state that holds the map's definition but no live events, as
// a load into a record does.
void Read(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = WrittenParts();
  const MapState live = gMapState;
  gSaveStream.LoadBytes(bytes);
  gSaveStream.version = kSaveDataVersion;
  gSaveStream.utf8 = 1;
  for (auto _ : state) {
    state.PauseTiming();
    MapState target;
    target.mapDef.properties = live.mapDef.properties;
    target.mapDef.events = live.mapDef.events;
    Game_Player player;
    gSaveStream.position = 0;
    state.ResumeTiming();
    if (!MapState::ReadSaveData(target, false) || !Game_Player::ReadSaveData(player)) {
      state.SkipWithError("the parts did not read back");
      break;
    }
    benchmark::DoNotOptimize(target.events.data());
    state.PauseTiming();
    target = MapState();
    state.ResumeTiming();
  }
  gSaveStream.Release();
  CountTime(state, bytes.size());
}

BENCHMARK(Memcpy)->Name(kMemcpyName)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteBothPasses)->Name(kWriteName)->Unit(benchmark::kMicrosecond);
BENCHMARK(Read)->Name(kReadName)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithSummary(argc, argv, kSecondsPerIteration, [](const CounterSummaryReporter& reporter) {
    const double memcpy = reporter.Value(kMemcpyName) * 1e6;
    if (memcpy <= 0) return;
    std::printf("\nmap, player and event parts of a %d x %d map with %d events, %zu bytes; memcpy %.1f us:\n",
                kMapSize, kMapSize, kEvents, WrittenParts().size(), memcpy);
    for (const auto& [name, target] : {std::pair{kWriteName, kWriteTarget}, std::pair{kReadName, kReadTarget}}) {
      const double us = reporter.Value(name) * 1e6;
      if (us <= 0) continue;
      const double times = us / memcpy;
      std::printf("  %-16s %10.1f us = %6.2fx memcpy (target: within %.0fx)%s\n", name, us, times, target,
                  times <= target ? "" : "  ** target missed **");
    }
  });
}
