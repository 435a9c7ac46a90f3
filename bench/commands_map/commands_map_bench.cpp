// The map commands' speed against references measured in the same run:
//   plus_player_x  124 reads the player's half-tile x into a variable, the
//                  body of a loop; Lua 5.4: v[1] = player.x (target at
//                  least 0.5 x);
//   chips          242 writes a 100 x 100 autotile rectangle into a
//                  200 x 200 layer; reference: a plain loop storing the
//                  same 10,000 values and computing the 404 ring codes with
//                  ComputeAutotileCode (target at most 3 x its time).
// Lines per second and cells per second as context.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_game.h"
#include "builder/event_script.h"
#include "data/records/common_event_def.h"
#include "interpreter/commands/map_chips.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "lua_ratio_summary.h"
#include "map/map_state.h"
#include "runtime/start_globals.h"

namespace {

#ifdef NDEBUG
constexpr int32_t kRounds = 100;
constexpr int64_t kLuaIterations = 20'000'000;
#else
constexpr int32_t kRounds = 5;
constexpr int64_t kLuaIterations = 500'000;
#endif
constexpr int32_t kReadsPerRound = 1000;
constexpr int32_t kLayerSize = 200;
constexpr int32_t kRectangle = 100;
constexpr int32_t kRectangleAt = 50;
constexpr int32_t kRingCells = 4 * (kRectangle + 1);
constexpr int32_t kPlayerX = 7;
constexpr int32_t kTarget = 2'000'001;
constexpr const char* kRateCounter = "iterations_per_second";

void PrepareGame() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  SetUpBenchGame(1, 10);
  gMapState.mapNumber = 0;
  gMapState.mapDef.properties.width = kLayerSize;
  gMapState.mapDef.properties.height = kLayerSize;
  gMapState.mapDef.ResizeLayers();
  gMapState.tileFlags.assign(64, 0);
  gPlayer.x = kPlayerX;
}

void PlusPlayerX(benchmark::State& state) {
  PrepareGame();
  EventScript script;
  script.LoopTimes(kReadsPerRound).VariablePlus(kTarget, 1 << 12, -2, 2).EndLoop();
  // Prepared as the game prepares its common events when it loads them.
  gCommonEvents[0].lines = script.Lines();
  SpeedUpCommonEvents();
  int64_t reads = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < kRounds; ++round) {
      RunCommonEventToEnd(0);
      reads += kReadsPerRound;
    }
  }
  if (gVariableStore.GetVariable(kTarget) != kPlayerX) state.SkipWithError("the read gave another value");
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kIsRate);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(reads) * 2, benchmark::Counter::kIsRate);
}

std::string LuaPlayerX() {
  return "local n = " + std::to_string(kLuaIterations) +
         "\n"
         "local player = {x = " + std::to_string(kPlayerX) + "}\n"
         "local v = {0}\n"
         "local t0 = os.clock()\n"
         "for i = 1, n do\n"
         "  v[1] = player.x\n"
         "end\n"
         "print(n, os.clock() - t0, v[1])\n";
}

void LuaPlayerXBench(benchmark::State& state) { RunLuaBenchmark(state, LuaPlayerX(), {kPlayerX}, kRateCounter); }

// Slot 1 written over the rectangle, alternating with slot 2 so that every
// write changes the cells.
void Chips(benchmark::State& state) {
  PrepareGame();
  const std::vector<EventLine> lines =
      EventScript().MapChips(1, kRectangleAt, kRectangleAt, kRectangle, kRectangle, 1)
          .MapChips(1, kRectangleAt, kRectangleAt, kRectangle, kRectangle, 2)
          .Lines();
  int64_t writes = 0;
  for (auto _ : state) {
    RunLinesToEnd(lines);
    writes += 2;
  }
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate);
  state.counters["cells_per_second"] =
      benchmark::Counter(static_cast<double>(writes) * kRectangle * kRectangle, benchmark::Counter::kIsRate);
}

// The same work as a plain loop: the values stored, the ring's codes.
void ChipsReference(benchmark::State& state) {
  std::vector<std::vector<int32_t>> layer(kLayerSize, std::vector<int32_t>(kLayerSize, 104444));
  int64_t writes = 0;
  int32_t value = 204444;
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      value = value == 204444 ? 304444 : 204444;
      for (int32_t x = kRectangleAt; x < kRectangleAt + kRectangle; ++x) {
        for (int32_t y = kRectangleAt; y < kRectangleAt + kRectangle; ++y) layer[x][y] = value;
      }
      std::array<uint8_t, 9> same{1, 1, 1, 1, 1, 1, 0, 0, 0};
      for (int32_t k = 0; k < kRingCells; ++k) {
        same[static_cast<size_t>(k % 9)] ^= 1;
        layer[static_cast<size_t>(k % kLayerSize)][0] = ComputeAutotileCode(same);
      }
      benchmark::DoNotOptimize(layer.data());
      ++writes;
    }
  }
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate);
}

BENCHMARK(PlusPlayerX)->Name("plus_player_x")->Unit(benchmark::kMillisecond);
BENCHMARK(LuaPlayerXBench)->Name("lua54_player_x")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Chips)->Name("chips")->Unit(benchmark::kMicrosecond);
BENCHMARK(ChipsReference)->Name("chips_plain_loop")->Unit(benchmark::kMicrosecond);

}  // namespace

constexpr LuaRatio kRatios[] = {{"plus_player_x", "lua54_player_x", 0.5}};

int main(int argc, char** argv) {
  return RunBenchmarksWithSummary(argc, argv, kRateCounter, [](const CounterSummaryReporter& rates) {
    PrintLuaRatios(rates, "variable operation+ reads", kRatios);
    const double ours = rates.Value("chips");
    const double plain = rates.Value("chips_plain_loop");
    if (ours > 0 && plain > 0) {
      std::printf("\nmap chips: %.2f x the plain loop's time (target at most 3.00)\n", plain / ours);
    }
  });
}
