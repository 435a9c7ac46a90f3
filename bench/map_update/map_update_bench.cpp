// One frame of the map as the shell runs it for current data: the map's
// frame step (scroll, shake, every event's step with its autonomous
// movement) and both halves of the player's step (its followers and the
// camera), on a 100 x 100 map with 1,000 events: a third wandering at
// random, a third walking toward the player, a third on custom routes. The
// player walks a square under held arrow keys. Single-threaded CPU time;
// the figure is printed beside its target of 0.25 ms a frame (no reference
// exists for it in the run).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_map_game.h"
#include "counter_summary.h"
#include "runtime/input_state.h"

namespace {

// The map in optimised builds; a sanitizer Debug build (which runs
// the program once to see that it works) gets a smaller one.
#ifdef NDEBUG
constexpr int kMapSize = 100;
constexpr int kEvents = 1000;
#else
constexpr int kMapSize = 40;
constexpr int kEvents = 100;
#endif
constexpr double kTargetMs = 0.25;
// The player's walk: this many frames per side of the square.
constexpr int kFramesPerSide = 96;
constexpr int kWalk[] = {6, 2, 4, 8};
const char* const kSecondsPerFrame = "seconds_per_frame";

BenchMap& Map() {
  static BenchMap map(kMapSize, kMapSize, kEvents);
  return map;
}

void MapFrame(benchmark::State& state) {
  Map();
  gInput.Reset();
  int frame = 0;
  for (auto _ : state) {
    gInput.eightWay = kWalk[(frame / kFramesPerSide) % 4];
    MapState::Update(gMapState);
    Game_Player::Update(gPlayer, 0, 1);
    Game_Player::Update(gPlayer, 1, 0);
    ++frame;
    benchmark::DoNotOptimize(gMapState.scrollX);
  }
  state.counters["events"] = static_cast<double>(gMapState.events.size());
  state.counters[kSecondsPerFrame] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(MapFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithSummary(argc, argv, kSecondsPerFrame, [](const CounterSummaryReporter& reporter) {
    const double ms = reporter.Value("MapFrame") * 1000.0;
    std::printf("\nmap frame, %d x %d map, %d events, 5 followers: %.4f ms per frame (target: at most %.2f ms)%s\n",
                kMapSize, kMapSize, kEvents, ms, kTargetMs, ms <= kTargetMs ? "" : "  ** target missed **");
  });
}
