// The pictures' per-frame costs: the drawing of a busy frame and the
// frame update of a long list.
//
// draw: 200 pictures of layer 0 laid out and drawn
// with DrawPictureLayer after a clear of the back buffer (no per-frame
// update), single-threaded, CPU time:
//   120 unrotated 64 x 64 alpha images at zoom 100, 10 of them coloured
//       150/100/100 (a second, additive pass) and 10 at opacity 128;
//    50 turned (10 to 350 degrees) and zoomed (120 to 200 %) 64 x 64
//       images, half bilinear, half nearest;
//    20 unrotated 96 x 96 images, 10 additive and 10 multiplying;
//    10 text pictures of 24 characters, Latin and Japanese, glyphs cached.
// Eight image files made by ImageGen are shared through the picture image
// cache; positions are spread over the screen. The reference copies the
// bytes the passes write (4 x the destination area of every pass, from the
// laid-out geometry clipped to the screen; a text picture counts its
// measured box) once with memcpy between two buffers of that size.
//
// update 2000: see the frame update's section below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/png_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "figure_report.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_effect.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_update.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_layout.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

// Fontconfig keeps its configuration until the process ends; the leak
// checker is told so even when run without the project's suppression file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kImageFiles = 8;
constexpr int kBytesPerPixel = 4;
constexpr double kTargetMs = 3.0;
constexpr double kAimWideMs = 4.0;

FigureReport gFigures;

// A 64 x 64 (or 96 x 96) picture with a soft alpha edge: a checker of two
// tile colours inside a round mask.
ImageRgba SoftImage(int size, int seed) {
  ImageRgba img = MakeCheckerImage(size, size, size / 8, TileColour(seed), TileColour(seed + 3));
  const double centre = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double r = std::hypot(x - centre, y - centre) / (size / 2.0);
      const int a = std::clamp(static_cast<int>((1.0 - r) * 4 * 255), 0, 255);
      img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
          static_cast<uint8_t>(a);
    }
  }
  return img;
}

struct BenchGame {
  BenchGame() {
    gExeFolder = folder.Path() + "/";
    gPathPrefix = gExeFolder + "Data/";
    for (int i = 0; i < kImageFiles; ++i) {
      folder.WriteFile("Data/Picture/p" + std::to_string(i) + ".png",
                       PngWriter(1).Write(SoftImage(i < 6 ? 64 : 96, i * 5)));
    }
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    ResetGameInfo();
    gGameInfo.settingValues[kSettingValueDataVersion] = 306;
    gChipSize = 32;
    gSmoothingMode = 1;
    gSystemState.defaultFontSize = 22;
    ChooseFontFaces();
  }
  TempGameFolder folder{"vesk-bench-pictures"};
};

BenchGame& Game() {
  static BenchGame game;
  return game;
}

Picture Resting(int32_t number, double x, double y) {
  Picture p;
  p.number = number;
  p.xTarget = p.xStart = x;
  p.yTarget = p.yStart = y;
  p.opacity = p.opacityStart = 255;
  p.framesLeft = -1;
  p.duration = 1;
  return p;
}

Picture ImageAt(int32_t number, int file, double x, double y) {
  Picture p = Resting(number, x, y);
  LoadPictureImage(p, 1, 1, "Picture/p" + std::to_string(file) + ".png");
  p.graphicsReleased = 0;
  p.loadFailed = 0;
  return p;
}

// The 200 pictures spread over a w x h screen.
void BuildScene(int w, int h) {
  gPictureManager = PictureManager();
  std::vector<Picture>& list = gPictureManager.pictures;
  int32_t number = 0;
  const auto spread = [&](int i, int count, int size, double& x, double& y) {
    const int columns = 15;
    x = static_cast<double>((i % columns) * (w - size) / (columns - 1));
    y = static_cast<double>((i / columns) * (h - size) / std::max(1, (count - 1) / columns));
  };
  for (int i = 0; i < 120; ++i) {
    double x = 0;
    double y = 0;
    spread(i, 120, 64, x, y);
    Picture p = ImageAt(number++, i % 6, x, y);
    if (i % 12 == 0) p.tint[0] = p.tintStart[0] = 127;  // 150/100/100: a brighten pass
    if (i % 12 == 6) p.opacity = p.opacityStart = 128;
    list.push_back(p);
  }
  for (int i = 0; i < 50; ++i) {
    double x = 0;
    double y = 0;
    spread(i, 50, 160, x, y);
    Picture p = ImageAt(number++, i % 6, x + 80, y + 80);
    p.anchor = p.anchorStart = 1;
    p.angle = p.angleStart = 100 + i * 3400 / 49;
    p.zoomX = p.zoomXStart = p.zoomY = p.zoomYStart = 120.0 + i * 80.0 / 49;
    p.nearestSampling = i % 2;
    list.push_back(p);
  }
  for (int i = 0; i < 20; ++i) {
    double x = 0;
    double y = 0;
    spread(i, 20, 96, x, y);
    Picture p = ImageAt(number++, 6 + i % 2, x, y);
    p.blendMode = i < 10 ? 1 : 3;
    list.push_back(p);
  }
  const char* texts[] = {"Pictures drawn each frame", "絵は毎フレーム描かれますよ、ね", "The hero returns home...",
                         "宝箱の中には伝説の剣が眠る噂"};
  for (int i = 0; i < 10; ++i) {
    Picture p = Resting(number++, (i % 2) * (w / 2) + 16, (i / 2) * (h / 5) + 8);
    p.isText = 1;
    p.graphicsReleased = 0;
    p.layout.sourceText = texts[i % 4];
    p.layout.showAll = 1;
    MeasureText(p.layout, p.width, p.height);
    p.widthStart = p.width;
    p.heightStart = p.height;
    list.push_back(p);
  }
  gPictureManager.RebuildIndex();
}

// The bytes every pass writes, from the geometry the layout stored.
size_t DrawnBytes(int w, int h) {
  double pixels = 0;
  for (const Picture& p : gPictureManager.pictures) {
    const double left = std::max(0.0, std::min(p.drawLeft, p.drawRight));
    const double right = std::min(static_cast<double>(w), std::max(p.drawLeft, p.drawRight));
    const double top = std::max(0.0, std::min(p.drawTop, p.drawBottom));
    const double bottom = std::min(static_cast<double>(h), std::max(p.drawTop, p.drawBottom));
    if (right <= left || bottom <= top) continue;
    // A turned picture's stored box is its unturned one: the same area.
    const int passes = p.tint[0] > 0 ? 2 : 1;
    pixels += (right - left) * (bottom - top) * passes;
  }
  return static_cast<size_t>(pixels) * kBytesPerPixel;
}

void DrawFrame() {
  KitClearDrawTarget();
  DrawPictureLayer(0);
}

void PictureFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  Game();
  gScreenScale = 1;
  gScreenWidth = w;
  gScreenHeight = h;
  KitBackBuffer().Resize(w, h);
  KitSetDrawTarget(kKitBackBufferTarget);
  BuildScene(w, h);
  DrawFrame();  // warms the glyph cache
  std::vector<double> ms;
  for (auto _ : state) {
    const double c0 = ThreadMs();
    DrawFrame();
    ms.push_back(ThreadMs() - c0);
    benchmark::DoNotOptimize(KitBackBuffer().pixels.data());
  }
  const double median = MedianOf(ms);
  const size_t bytes = DrawnBytes(w, h);
  const double copy = MemcpyMedianMs(bytes);

  const bool narrow = w <= 640;
  const double limit = narrow ? kTargetMs : kAimWideMs;
  char line[200];
  std::vector<std::string>& out = gFigures.Lines(std::to_string(w));
  std::snprintf(line, sizeof line, "draw %dx%d: median %.3f ms (%zu frames)%s", w, h, median, ms.size(),
                median <= limit ? "" : (narrow ? "  (target: at most 3 ms)" : "  (aim: at most 4 ms)"));
  out.emplace_back(line);
  std::snprintf(line, sizeof line, "memcpy same bytes %dx%d (%.1f MB): %.3f ms", w, h, static_cast<double>(bytes) / 1e6,
                copy);
  out.emplace_back(line);
  std::snprintf(line, sizeof line, "pictures/memcpy %dx%d: %.1f", w, h, copy > 0 ? median / copy : 0.0);
  out.emplace_back(line);
  state.counters["median_ms"] = median;
  gPictureManager = PictureManager();
  gPictureImageCache.Clear();
}
BENCHMARK(PictureFrame)->Name("draw")->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// ---- The frame update ---------------------------------------------------
// 2,000 pictures of one shared 64 x 64 image: 500 moving, 500 with running
// effects (tone, shake, blink, pattern animation, extra zoom), 50 holding
// delayed commands, 20 text pictures typing on, the rest resting. One
// UpdatePictures per iteration, the list restored between iterations (not
// timed). The reference copies the list's records with memcpy.

constexpr int kUpdatePictures = 2000;
constexpr double kUpdateTargetMs = 0.2;
// Longer than any run: nothing finishes while the benchmark runs.
constexpr int32_t kEndless = 1000000;

void BuildUpdateList() {
  gPictureManager = PictureManager();
  std::vector<Picture>& list = gPictureManager.pictures;
  for (int32_t i = 0; i < kUpdatePictures; ++i) {
    Picture p = ImageAt(i, i % 6, (i % 40) * 16.0, (i / 40) * 9.0);
    p.pattern = 1;
    if (i < 500) {
      MovePicture(p, {.x = 600, .y = 400, .duration = kEndless, .zoomX = 150, .angle = 900});
    } else if (i < 1000) {
      const int32_t kinds[] = {kEffectTone, kEffectShake, kEffectPulseBlink, kEffectAnimateLoop, kEffectExtraZoom};
      const int32_t kind = kinds[i % 5];
      ApplyPictureEffect(p, kind, kind == kEffectAnimateLoop ? 1 : 50, kind == kEffectAnimateLoop ? 1 : 20,
                         kind == kEffectShake ? kEndless : 0, kind == kEffectShake ? 4 : 30);
    } else if (i < 1050) {
      MovePicture(p, {.x = 10, .delay = kEndless});
    } else if (i < 1070) {
      p.isText = 1;
      p.layout.sourceText = "A text that types on";
      p.layout.speed = 1.0;
    }
    list.push_back(p);
  }
  gPictureManager.RebuildIndex();
}

void PictureUpdate(benchmark::State& state) {
  Game();
  BuildUpdateList();
  const std::vector<Picture> saved = gPictureManager.pictures;
  std::vector<double> ms;
  for (auto _ : state) {
    const double c0 = ThreadMs();
    UpdatePictures();
    ms.push_back(ThreadMs() - c0);
    benchmark::DoNotOptimize(gPictureManager.pictures.data());
    state.PauseTiming();
    gPictureManager.pictures = saved;
    state.ResumeTiming();
  }
  const double median = MedianOf(ms);
  const size_t bytes = sizeof(Picture) * saved.size();
  const double copy = MemcpyMedianMs(bytes);

  char line[200];
  std::vector<std::string>& out = gFigures.Lines("update");
  std::snprintf(line, sizeof line, "update %d: median %.3f ms (%zu frames)  (target: at most %.1f ms%s)",
                kUpdatePictures, median, ms.size(), kUpdateTargetMs, median <= kUpdateTargetMs ? "" : ", missed");
  out.emplace_back(line);
  std::snprintf(line, sizeof line, "memcpy of the %d records (%.1f MB): %.3f ms", kUpdatePictures,
                static_cast<double>(bytes) / 1e6, copy);
  out.emplace_back(line);
  state.counters["median_ms"] = median;
  gPictureManager = PictureManager();
  gPictureImageCache.Clear();
}
BENCHMARK(PictureUpdate)->Name("update 2000")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
