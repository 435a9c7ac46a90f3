// The screen effects of one 1280 × 720 frame: a negative tone's tint on a
// full-screen draw, the tone's additive fill, a flash and a plain-fade
// transition, against a memcpy of the back buffer's bytes measured in the
// same run (target: within 6 of them). Both screen filters fading (hue /
// saturation / brightness and a 16-pixel blur) are measured beside it.
// Each figure is printed once, when the program ends.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kTargetMemcpys = 6.0;

// Seconds per iteration of each figure's last (longest) run, printed when
// the program ends.
struct Report {
  std::map<std::string, double> seconds;
  ~Report() {
    const auto& s = seconds;
    if (!s.count("memcpy") || !s.count("effects")) return;
    const double copy = s.at("memcpy");
    std::printf("screen effects 1280x720: %.0f frames/s, %.2f memcpy-equivalents (target %.0f)\n",
                1.0 / s.at("effects"), s.at("effects") / copy, kTargetMemcpys);
    if (s.count("filters")) {
      std::printf("both filters fading 1280x720: %.0f frames/s, %.2f memcpy-equivalents (no target)\n",
                  1.0 / s.at("filters"), s.at("filters") / copy);
    }
  }
} gReport;

std::map<std::string, double>& Seconds() { return gReport.seconds; }

// Wall time per iteration of a run started at `start`; the last (longest)
// run of each figure is the one printed.
void Record(const char* name, benchmark::State& state, std::chrono::steady_clock::time_point start) {
  if (state.iterations() == 0) return;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Seconds()[name] = elapsed.count() / static_cast<double>(state.iterations());
}

void SetUpScreen() {
  static bool done = false;
  if (done) return;
  done = true;
  ResetKitDrawing(kWidth, kHeight);
  gScreenWidth = kWidth;
  gScreenHeight = kHeight;
  gScreenScale = 1;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(kWidth) * kHeight * 4, 7);
  std::vector<uint8_t> to(from.size());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  Record("memcpy", state, start);
}

void BM_EffectsFrame(benchmark::State& state) {
  SetUpScreen();
  const int scene = LoadGeneratedImage(MakeCheckerImage(kWidth, kHeight, 40, {200, 150, 90, 255}, {30, 60, 120, 255}), 1);
  gRuntimeState.CreateTransitionBuffers();
  gRuntimeState.LoadTransitionRule(-1, 20, 0);
  KitDrawImage(0, 0, scene, 0);
  KitCopyScreenToImage(0, 0, kWidth, kHeight, gRuntimeState.screenImage);
  SystemState& s = gSystemState;
  s.screenTone.toneCurrent[0] = 100;  // brightens red (the fill) ...
  s.screenTone.toneCurrent[1] = -50;  // ... and darkens green (the tint)
  s.screenFlash.flashColour[0] = s.screenFlash.flashColour[1] = s.screenFlash.flashColour[2] = 510;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gRuntimeState.StartTransition();
    gRuntimeState.transitionLeft = 10;
    s.screenFlash.flashLeft = s.screenFlash.flashDuration = 10;
    KitSetBlendMode(kKitBlendNone, 255);
    s.ApplyScreenTone(false, nullptr);
    KitDrawImage(0, 0, scene, 0);
    s.ApplyScreenTone(true, nullptr);
    KitSetDrawTint(255, 255, 255);
    KitSetBlendMode(kKitBlendAlpha, FlashAlpha(s.screenFlash));
    KitDrawRectangle(0, 0, kWidth, kHeight, KitMakeColor(255, 255, 255), 1);
    gRuntimeState.DrawTransition();
  }
  Record("effects", state, start);
  KitDeleteHandle(scene);
}

void BM_FiltersFading(benchmark::State& state) {
  SetUpScreen();
  const int scene = LoadGeneratedImage(MakeCheckerImage(kWidth, kHeight, 40, {200, 150, 90, 255}, {30, 60, 120, 255}), 1);
  SystemState& s = gSystemState;
  s.screenFilter.filterOn = 1;
  for (ScreenFilterSet& set : s.screenFilter.filterSets) {
    set.hsbFrom[0] = 90;
    set.hsbFrom[1] = -60;
    set.blurFrom = 12;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (ScreenFilterSet& set : s.screenFilter.filterSets) {
      set.hsbLeft = set.blurLeft = 5;
      set.hsbDuration = set.blurDuration = 10;
    }
    s.ApplyScreenFilters(0);
    KitSetBlendMode(kKitBlendNone, 255);
    KitDrawImage(0, 0, scene, 0);
    s.ApplyScreenFilters(1);
    s.ApplyScreenFilters(2);
  }
  Record("filters", state, start);
  s.screenFilter.filterOn = 0;
  KitDeleteHandle(scene);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiltersFading)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
