// A busy game frame and the unscaled alpha blit, single-threaded. Times are
// the program's CPU time (it draws on one thread), so other work on a
// shared machine does not inflate them; the wall-clock median is printed
// beside the frame figure. Each figure is printed once, from the final
// (longest) run, when the program ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"

namespace {

// CPU time of the process, which runs the drawing on one thread.
double ThreadSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The last run's report line per figure, printed once when the program ends.
struct FigureReport {
  std::map<std::string, std::string> lines;
  ~FigureReport() {
    for (const char* key : {"640", "1280", "blit", "blur640", "blur1280"}) {
      const auto it = lines.find(key);
      if (it != lines.end()) std::printf("%s\n", it->second.c_str());
    }
  }
};
FigureReport gFigures;

std::map<std::string, std::string>& Reports() { return gFigures.lines; }

// Images are loaded once per case; a light deflate keeps the set-up short.
constexpr int kImageDeflateLevel = 1;

// Half the pixels transparent with soft edges: a diagonal alpha ramp.
ImageRgba HalfTransparentTile(int seed) {
  ImageRgba t = MakeCheckerImage(32, 32, 8, TileColour(seed), TileColour(seed + 1));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int d = x + y - 31;
      const int a = std::clamp(128 + d * 32, 0, 255);
      t.pixels[(static_cast<size_t>(y) * 32 + x) * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  return t;
}

struct Scene {
  int ground, layer1, layer2, chip, window;
  int pictures[20];
};

Scene MakeScene() {
  Scene s;
  s.ground = LoadGeneratedImage(MakeNumberedTiles(32, 32, 1, 1), kImageDeflateLevel);
  s.layer1 = LoadGeneratedImage(HalfTransparentTile(3), kImageDeflateLevel);
  s.layer2 = LoadGeneratedImage(HalfTransparentTile(7), kImageDeflateLevel);
  ImageRgba chip = MakeAlphaRamp(32, 48, ColourRgba{200, 80, 40, 255});
  s.chip = LoadGeneratedImage(chip, kImageDeflateLevel);
  s.window = LoadGeneratedImage(
      MakeVerticalGradient(600, 150, ColourRgba{20, 40, 120, 230}, ColourRgba{10, 10, 60, 255}), kImageDeflateLevel);
  for (int i = 0; i < 20; ++i) {
    s.pictures[i] = LoadGeneratedImage(
        MakeCheckerImage(200, 200, 25, TileColour(i), ColourRgba{255, 255, 255, 128}), kImageDeflateLevel);
  }
  return s;
}

void DrawBusyFrame(const Scene& s, int w, int h) {
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetDrawTint(255, 255, 255);
  KitClearDrawTarget();
  KitSetBlendMode(0, 255);
  const int layers[3] = {s.ground, s.layer1, s.layer2};
  for (int layer : layers) {
    for (int y = 0; y < h; y += 32)
      for (int x = 0; x < w; x += 32) KitDrawImage(x, y, layer, 1);
  }
  for (int i = 0; i < 50; ++i) KitDrawImage((i * 97) % (w - 32), (i * 53) % (h - 48), s.chip, 1);
  KitSetBlendMode(1, 255);
  for (int i = 0; i < 10; ++i) {
    const int x = (i * 61) % (w - 200), y = (i * 37) % (h - 200);
    KitDrawImageStretched(x, y, x + 200, y + 200, s.pictures[i], 1);
  }
  KitSetSamplingMode(1);
  KitSetBlendMode(1, 200);
  for (int i = 0; i < 10; ++i) {
    const double angle = (10.0 + 10.0 * i) * M_PI / 180.0;
    KitDrawImageRotatedAtFast(100 + (i * 71) % (w - 200), 100 + (i * 43) % (h - 200), 100, 100, 1.5f, 1.5f,
                              static_cast<float>(angle), s.pictures[10 + i], 1, 0, 0);
  }
  KitSetSamplingMode(0);
  KitSetBlendMode(1, 230);
  KitDrawImage((w - 600) / 2, h - 160, s.window, 1);
  KitSetBlendMode(2, 255);
  KitDrawRectangle(0, 0, w, h, KitMakeColor(40, 20, 0), 1);
  KitSetBlendMode(0, 255);
}

void BusyFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  KitHandles().Clear();
  KitBackBuffer().Resize(w, h);
  const Scene scene = MakeScene();
  std::vector<double> ms, wallMs;
  for (auto _ : state) {
    const double c0 = ThreadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    DrawBusyFrame(scene, w, h);
    wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ms.push_back((ThreadSeconds() - c0) * 1000.0);
    benchmark::DoNotOptimize(KitBackBuffer().pixels.data());
  }
  std::sort(ms.begin(), ms.end());
  std::sort(wallMs.begin(), wallMs.end());
  const double median = ms.empty() ? 0 : ms[ms.size() / 2];
  const double wallMedian = wallMs.empty() ? 0 : wallMs[wallMs.size() / 2];
  // The same-run reference: one copy of the whole frame with memcpy (the
  // least any frame costs that writes every pixel), median of short rounds.
  const std::vector<uint8_t>& frame = KitBackBuffer().pixels;
  std::vector<uint8_t> copy(frame.size());
  std::vector<double> copyMs;
  for (int round = 0; round < 50; ++round) {
    const double c0 = ThreadSeconds();
    for (int k = 0; k < 20; ++k) {
      std::memcpy(copy.data(), frame.data(), frame.size());
      benchmark::DoNotOptimize(copy.data());
    }
    copyMs.push_back((ThreadSeconds() - c0) * 1000.0 / 20);
  }
  std::sort(copyMs.begin(), copyMs.end());
  const double copyMedian = copyMs[copyMs.size() / 2];
  const double limit = w <= 640 ? 1.5 : 8.0;
  char line[300];
  std::snprintf(line, sizeof line,
                "busy frame %dx%d: median %.3f ms (wall %.3f ms, %zu frames); reference, one memcpy of the frame: "
                "%.3f ms (frame = %.1f x the copy)%s",
                w, h, median, wallMedian, ms.size(), copyMedian, copyMedian > 0 ? median / copyMedian : 0.0,
                median <= limit ? "" : (w <= 640 ? "  (target: at most 1.5 ms)" : "  (target: at most 8 ms)"));
  Reports()[std::to_string(w)] = line;
  state.counters["median_ms"] = median;
  KitHandles().Clear();
}
BENCHMARK(BusyFrame)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

void UnscaledAlphaBlit(benchmark::State& state) {
  KitHandles().Clear();
  KitBackBuffer().Resize(640, 480);
  const int img = LoadGeneratedImage(MakeAlphaRamp(256, 256, ColourRgba{90, 160, 220, 255}), kImageDeflateLevel);
  KitSetBlendMode(1, 255);
  int64_t pixels = 0;
  const double c0 = ThreadSeconds();
  for (auto _ : state) {
    KitDrawImage(100, 100, img, 1);
    pixels += 256 * 256;
  }
  const double seconds = ThreadSeconds() - c0;
  const double gpx = seconds > 0 ? static_cast<double>(pixels) / seconds / 1e9 : 0;
  char line[120];
  std::snprintf(line, sizeof line, "unscaled alpha blit: %.2f Gpx/s%s", gpx, gpx >= 1.0 ? "" : "  (target: at least 1)");
  Reports()["blit"] = line;
  state.counters["Gpx/s"] = gpx;
  KitSetBlendMode(0, 255);
  KitHandles().Clear();
}
BENCHMARK(UnscaledAlphaBlit);

// The screen filters' blur, which a game with a filter saved in its state
// runs on the whole screen every frame: width 16, strength 1600.
void ScreenBlur(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  KitHandles().Clear();
  const int screen = KitCreateRenderTarget(w, h, 0);
  KitSetDrawTarget(screen);
  const int tiles = LoadGeneratedImage(MakeNumberedTiles(32, 32, 4, 4), kImageDeflateLevel);
  KitDrawImageTiled(0, 0, w, h, 0, 0, 1.0, 0.0, tiles, 1);
  KitSetDrawTarget(kKitBackBufferTarget);
  std::vector<double> ms;
  for (auto _ : state) {
    const double c0 = ThreadSeconds();
    KitFilterImage(screen, kKitFilterBlur, 16, 1600);
    ms.push_back((ThreadSeconds() - c0) * 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  char line[120];
  std::snprintf(line, sizeof line, "screen blur %dx%d: median %.3f ms", w, h, ms.empty() ? 0 : ms[ms.size() / 2]);
  Reports()["blur" + std::to_string(w)] = line;
  KitHandles().Clear();
}
BENCHMARK(ScreenBlur)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
