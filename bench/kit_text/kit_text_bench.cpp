// Cached glyph drawing and measuring: a 40-character line of mixed Japanese
// and Latin at size 22 onto a 640 x 480 back buffer, alpha blend 255, one
// core, after one warm-up draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/utf8_reader.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// 40 characters: 18 Japanese, 22 Latin (spaces included).
const std::string kLine = "Vesk: テキストの描画 draws 日本語のゲーム画面です 1234 ok!";
constexpr int kFontSize = 22;

int CountCharacters(const std::string& text) {
  int n = 0;
  ForEachCodePoint(text, [&](uint32_t, size_t, size_t) { ++n; });
  return n;
}

void SetUpTarget() {
  KitBackBuffer().Resize(640, 480, 30, 30, 60);
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(kKitBlendAlpha, 255);
  KitSetDrawTint(255, 255, 255);
}

int MakeFont(int type, int edge) {
  static int fonts[64] = {};
  int& slot = fonts[(type & 63)];
  if (slot <= 0) slot = KitCreateFont("MS Gothic", kFontSize, 5, type, -1, edge);
  return slot;
}

void DrawLine(benchmark::State& state, int type, int edge) {
  SetUpTarget();
  const int font = MakeFont(type, edge);
  KitDrawTextWithFont(10, 10, kLine, 0xFFFFFF, font, 0x000000);  // warm-up: every glyph cached
  const int glyphs = CountCharacters(kLine);
  int y = 0;
  for (auto _ : state) {
    KitDrawTextWithFont(10, 10 + y, kLine, 0xFFFFFF, font, 0x000000);
    y = (y + 24) % 440;
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
}

void BM_CachedGlyphDraw(benchmark::State& state) { DrawLine(state, 34, 0); }
void BM_CachedGlyphDrawEdge2(benchmark::State& state) { DrawLine(state, 35, 2); }
void BM_MeasureText(benchmark::State& state) {
  const int font = MakeFont(34, 0);
  KitMeasureTextWithFont(kLine, font);
  const int glyphs = CountCharacters(kLine);
  for (auto _ : state) benchmark::DoNotOptimize(KitMeasureTextWithFont(kLine, font));
  state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_CachedGlyphDraw);
BENCHMARK(BM_CachedGlyphDrawEdge2);
BENCHMARK(BM_MeasureText);

// The summary lines: glyphs per second over a fixed share of time.
double GlyphsPerSecond(int type, int edge, bool measureOnly) {
  SetUpTarget();
  const int font = MakeFont(type, edge);
  KitDrawTextWithFont(10, 10, kLine, 0xFFFFFF, font, 0);
  const int glyphs = CountCharacters(kLine);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  long long drawn = 0;
  int y = 0;
  while (Clock::now() - start < std::chrono::milliseconds(200)) {
    for (int i = 0; i < 20; ++i) {
      if (measureOnly) {
        benchmark::DoNotOptimize(KitMeasureTextWithFont(kLine, font));
      } else {
        KitDrawTextWithFont(10, 10 + y, kLine, 0xFFFFFF, font, 0);
        y = (y + 24) % 440;
      }
      drawn += glyphs;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return static_cast<double>(drawn) / seconds;
}

// Prints the summary lines once, after the timed runs above.
void BM_Summary(benchmark::State& state) {
  for (auto _ : state) {
    std::printf("cached glyph draw: %.2f M glyphs/s (target >= 2)\n", GlyphsPerSecond(34, 0, false) / 1e6);
    std::printf("cached glyph draw, type 35 edge 2: %.2f M glyphs/s\n", GlyphsPerSecond(35, 2, false) / 1e6);
    std::printf("measure: %.2f M glyphs/s\n", GlyphsPerSecond(34, 0, true) / 1e6);
    std::fflush(stdout);
  }
}
BENCHMARK(BM_Summary)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
