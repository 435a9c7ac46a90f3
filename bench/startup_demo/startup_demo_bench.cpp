// Start-up of the start-up game on the headless kit up to the first presented
// frame (VESK_FRAMES=1), plain and from Data.vesk. Each run is a fresh
// process (start-up enters the game folder once and fills process-wide
// state), timed from the fork to the child's exit, so the figure includes
// the fork and the shutdown as well.
//
// The demo game as its tool writes it (the title over the town, its sounds
// and the synthesizer) is timed to its first presented frame and to the
// first presented frame that shows the map: the child notes the monotonic
// clock at each present and hands both times back through a pipe, so
// these figures hold neither the shutdown nor the exit. The folder is
// written once and read again by every run, so the file cache is warm.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "figure_report.h"
#include "map/map_state.h"
#include "player_child.h"

namespace {

void NoteNothing() {}

void RunStartupOnce(const std::string& folder) { RunPlayerInBenchChild(folder, 1, NoteNothing, nullptr); }

void StartupDemo(benchmark::State& state, GameFolderForm form) {
  TempGameFolder folder("vesk-bench-startup");
  BuildStartupGame(folder, {}, form);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RunStartupOnce(folder.Path());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
  }
}

void BM_StartupDemoPlain(benchmark::State& state) { StartupDemo(state, GameFolderForm::kPlain); }
void BM_StartupDemoArchive(benchmark::State& state) { StartupDemo(state, GameFolderForm::kArchive); }

// --- The demo game to its first map frame ------------------------------------

constexpr double kTargetMapFrameMs = 200.0;

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double gStartMs = 0;
double gTimes[2] = {-1.0, -1.0};  // the child's: first frame, first map frame

// At every present: the first one is the first frame; the first one after
// a pass that had a map current (the pass enters the start map, then draws
// it) shows the map, and the child ends there.
void NotePresent() {
  const double now = MonotonicMs() - gStartMs;
  if (gTimes[0] < 0) gTimes[0] = now;
  if (gMapState.mapNumber >= 0) {
    gTimes[1] = now;
    EndBenchChild(0);
  }
}
void SendTimes() { SendToBench(gTimes, sizeof gTimes); }

// The times from the fork to the first frame and to the first map frame;
// false when the run ended before its map showed.
bool TimeDemoStart(const std::string& folder, double* firstFrameMs, double* mapFrameMs) {
  gTimes[0] = gTimes[1] = -1.0;
  gStartMs = MonotonicMs();
  // A bound, should the map never show.
  constexpr int kFrameBound = 600;
  const BenchChildResult child = RunPlayerInBenchChild(folder, kFrameBound, NotePresent, SendTimes);
  double times[2] = {-1.0, -1.0};
  if (child.bytes.size() != sizeof times) return false;
  std::memcpy(times, child.bytes.data(), sizeof times);
  if (times[0] < 0 || times[1] < 0) return false;
  *firstFrameMs = times[0];
  *mapFrameMs = times[1];
  return true;
}

FigureReport gFigures;

void BM_StartupDemoFirstMapFrame(benchmark::State& state) {
  TempGameFolder folder("vesk-bench-startup-demo");
  const std::string command = std::string(VESK_DEMO_GAME_TOOL) + " '" + folder.Path() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("vesk-demo-game failed");
    return;
  }
  std::vector<double> first;
  std::vector<double> map;
  for (auto _ : state) {
    double firstMs = 0;
    double mapMs = 0;
    if (!TimeDemoStart(folder.Path(), &firstMs, &mapMs)) {
      state.SkipWithError("the demo ended before it showed its map");
      return;
    }
    first.push_back(firstMs);
    map.push_back(mapMs);
    state.SetIterationTime(mapMs / 1000.0);
  }
  const double firstMedian = MedianOf(first);
  const double mapMedian = MedianOf(map);
  char line[200];
  std::vector<std::string>& out = gFigures.Lines("demo");
  std::snprintf(line, sizeof line, "demo game, process start to the first frame: median %.1f ms", firstMedian);
  out.emplace_back(line);
  std::snprintf(line, sizeof line, "demo game, process start to the first drawn map frame: median %.1f ms%s",
                mapMedian,
                mapMedian <= kTargetMapFrameMs ? "  (target <= 200 ms, met)" : "  (target <= 200 ms, missed)");
  out.emplace_back(line);
  state.counters["first_frame_ms"] = firstMedian;
  state.counters["map_frame_ms"] = mapMedian;
}

BENCHMARK(BM_StartupDemoPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupDemoArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupDemoFirstMapFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
