// A full map frame drawn by SceneManager::DrawScene, single-threaded, CPU
// time: the screen-sized panorama, tile pass 0, then row by row the by-row
// tiles and the characters standing on that row, pass 2 and an alpha fog
// at opacity 128. The map (80 x 60 tiles, larger than either screen)
// holds a base chip in every layer-0 cell, a 4-frame autotile in every
// layer-1 cell and, on a third of the cells, a layer-2 chip with alpha, a
// tenth of those drawn by rows and a tenth above the characters. Fifty
// characters of 32 x 48 with shadows stand spread over the screen, ten of
// them on tiles that draw their lower body translucent. At 640 x 480 and
// 1280 x 720.
//
// The reference copies, with memcpy, as many bytes as the frame's draws
// wrote: every draw's destination rectangle clipped to the screen, times
// 4, counted once through the drawing's kit table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/image_gen.h"
#include "builder/map_game_builder.h"
#include "builder/png_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "figure_report.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "map/game_event.h"
#include "map/map_draw_kit.h"
#include "map/map_drawer.h"
#include "map/map_state.h"
#include "map/scroll_layer.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/run/scene_manager.h"

namespace {

constexpr int kChip = 32;
constexpr int kMapWidth = 80;
constexpr int kMapHeight = 60;
constexpr int kCharacters = 50;
constexpr int kTranslucentCharacters = 10;
constexpr int kBaseChips = 16;
// Base chips 0-7 opaque ground; 8-15 with alpha: 8-13 below, 14 by rows,
// 15 above (and the translucent-body mark on chip 7).
constexpr int kAlphaChip = 8;
constexpr int kByRowChip = 14;
constexpr int kAboveChip = 15;
constexpr int kMarkedChip = 7;
constexpr int kShadowType = 9;
constexpr int kScrollImageType = 13;
constexpr double kTargetMs = 2.0;
constexpr double kTargetRatio = 4.0;

FigureReport gFigures;

// Ground chips opaque; the upper half of the sheet's chips a round blot of
// leaves with a soft edge on a transparent ground.
ImageRgba BaseImage() {
  ImageRgba image = MakeNumberedTiles(kChip, kChip, 8, kBaseChips / 8);
  for (int chip = kAlphaChip; chip < kBaseChips; ++chip) {
    const int left = (chip % 8) * kChip;
    const int top = (chip / 8) * kChip;
    for (int y = 0; y < kChip; ++y) {
      for (int x = 0; x < kChip; ++x) {
        const int dx = 2 * x - kChip + 1;
        const int dy = 2 * y - kChip + 1;
        const int d = dx * dx + dy * dy;
        ColourRgba c = TileColour(chip);
        c.a = d < kChip * kChip / 2 ? 255 : d < kChip * kChip ? 128 : 0;
        SetPixel(image, left + x, top + y, c);
      }
    }
  }
  return image;
}

struct BenchGame {
  BenchGame() {
    gExeFolder = folder.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    const PngWriter png(1);
    folder.WriteFile("Data/base.png", png.Write(BaseImage()));
    folder.WriteFile("Data/water.png", png.Write(MakeAutotileImage(kChip, 4)));
    folder.WriteFile("Data/chara.png", png.Write(MakeCharacterSheet(kChip, kChip * 3 / 2, 6, 4)));
    folder.WriteFile("Data/shadow.png", png.Write(MakeShadowSheet(kChip, kChip / 2, 6, 4)));
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1280, 720}}) {
      const std::string size = std::to_string(w);
      folder.WriteFile("Data/sky" + size + ".png",
                       png.Write(MakeVerticalGradient(w, h, {40, 80, 200, 255}, {200, 220, 255, 255})));
      folder.WriteFile("Data/fog" + size + ".png", png.Write(MakeCheckerImage(w, h, 24, {255, 255, 255, 160},
                                                                            {200, 200, 220, 96})));
    }
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    ResetGameInfo();
    gGameInfo.settingBytes[kSettingByteShadows] = 1;
    gChipSize = kChip;
    gFrameStep = 1;
    gScreenScale = 1;
    gSystemDb = Database();
    gSystemDb.contents.resize(kScrollImageType + 1);
    gSystemDb.contents[kShadowType] = MakeNamedRowsContent({"shadow.png"});
    gSystemDb.contents[kScrollImageType] = MakeNamedRowsContent(
        {"sky640.png", "fog640.png", "sky1280.png", "fog1280.png"}, {{8, 0, 2}, {-8, 4, 0}, {8, 0, 2}, {-8, 4, 0}});
  }
  TempGameFolder folder{"vesk-bench-map-draw"};
};

BenchGame& Game() {
  static BenchGame game;
  return game;
}

// The map and its flags: every cell of layer 0 a ground chip, of layer 1
// the autotile, a third of layer 2 an alpha chip.
void BuildMap() {
  MapGameMap map;
  map.legend = {{'g', {BaseChipCell(0), AutotileCell(1), kEmptyCell}},
                {'a', {BaseChipCell(1), AutotileCell(1), BaseChipCell(kAlphaChip)}},
                {'r', {BaseChipCell(2), AutotileCell(1), BaseChipCell(kByRowChip)}},
                {'t', {BaseChipCell(3), AutotileCell(1), BaseChipCell(kAboveChip)}},
                {'m', {BaseChipCell(4), AutotileCell(1), BaseChipCell(kMarkedChip)}}};
  for (int y = 0; y < kMapHeight; ++y) {
    std::string row;
    for (int x = 0; x < kMapWidth; ++x) {
      const int n = x + y * kMapWidth;
      row += n % 3 != 0 ? 'g' : n % 30 == 0 ? 'r' : n % 30 == 15 ? 't' : 'a';
    }
    map.rows.push_back(row);
  }
  // Ten cells whose lower-body mark the translucent characters stand on.
  for (int i = 0; i < kTranslucentCharacters; ++i) {
    map.rows[static_cast<size_t>(3 + i)][static_cast<size_t>(2 + i)] = 'm';
    map.rows[static_cast<size_t>(3 + i)][static_cast<size_t>(3 + i)] = 'm';
  }
  gMapState = MapState();
  gMapState.mapDef = BuildMapDef(map);
  // A map is current: without one no character is drawn.
  gMapState.mapNumber = 0;
  gMapState.tileFlags.assign(32 + kBaseChips, 0);
  gMapState.tileFlags[32 + kByRowChip] = 0x100;
  gMapState.tileFlags[32 + kAboveChip] = 0x10;
  gMapState.tileFlags[32 + kMarkedChip] = 0x40;
  gMapState.tileTags.assign(gMapState.tileFlags.size(), 0);
  gMapState.baseTileImageName = "base.png";
  gMapState.autotileImageNames[0] = "water.png";
  gMapState.animationFrame = 0;
}

// Fifty events spread over a w x h screen, the first ten on the marked
// cells.
void PlaceCharacters(int w, int h) {
  gMapState.events.assign(kCharacters, Game_Event());
  for (int i = 0; i < kCharacters; ++i) {
    Game_Event& e = gMapState.events[static_cast<size_t>(i)];
    int tx = 0;
    int ty = 0;
    if (i < kTranslucentCharacters) {
      tx = 2 + i;
      ty = 2 + i;
    } else {
      const int k = i - kTranslucentCharacters;
      tx = 1 + (k % 8) * (w / kChip - 2) / 8;
      ty = 2 + (k / 8) * (h / kChip - 3) / 5;
    }
    e.graphicName = "chara.png";
    e.eightDirections = 1;
    e.x = 2 * tx;
    e.y = 2 * ty;
    e.drawX = tx * kChip * 4;
    e.drawY = ty * kChip * 4;
    e.facing = static_cast<int16_t>(2 + 2 * (i % 4));
    e.pattern = static_cast<int16_t>(i % 3);
    e.options = {0};
  }
}

// One frame: the scene's own drawing, then the frame's drift of the
// panorama and fog and one tick of the map animation.
void DrawFrame(SceneManager& scene) {
  KitClearDrawTarget();
  scene.DrawScene();
  scene.UpdateScrollLayers();
  ++gMapState.animationFrame;
}

// The bytes a frame's draws write, counted through the kit table.
int64_t gCountedBytes = 0;
int gScreenW = 0;
int gScreenH = 0;

void Count(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t left = std::max<int64_t>(0, std::min(x1, x2));
  const int64_t right = std::min<int64_t>(gScreenW, std::max(x1, x2));
  const int64_t top = std::max<int64_t>(0, std::min(y1, y2));
  const int64_t bottom = std::min<int64_t>(gScreenH, std::max(y1, y2));
  if (right > left && bottom > top) gCountedBytes += (right - left) * (bottom - top) * 4;
}

MapDrawKit CountingKit() {
  MapDrawKit kit = KitMapDrawKit();
  kit.drawImage = [](int x, int y, int image, int transparent) {
    int w = 0;
    int h = 0;
    KitGetImageSize(image, &w, &h);
    Count(x, y, int64_t{x} + w, int64_t{y} + h);
    return KitDrawImage(x, y, image, transparent);
  };
  kit.drawImageRegion = [](int dx, int dy, int sx, int sy, int w, int h, int image, int transparent, int flipX,
                           int flipY) {
    Count(dx, dy, int64_t{dx} + w, int64_t{dy} + h);
    return KitDrawImageRegion(dx, dy, sx, sy, w, h, image, transparent, flipX, flipY);
  };
  kit.drawImageStretched = [](int x1, int y1, int x2, int y2, int image, int transparent) {
    Count(x1, y1, x2, y2);
    return KitDrawImageStretched(x1, y1, x2, y2, image, transparent);
  };
  kit.drawImageStretchedF = [](float x1, float y1, float x2, float y2, int image, int transparent) {
    Count(static_cast<int64_t>(x1), static_cast<int64_t>(y1), static_cast<int64_t>(x2), static_cast<int64_t>(y2));
    return KitDrawImageStretchedF(x1, y1, x2, y2, image, transparent);
  };
  return kit;
}

void MapFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  Game();
  gScreenWidth = gScreenW = w;
  gScreenHeight = gScreenH = h;
  KitBackBuffer().Resize(w, h);
  KitSetDrawTarget(kKitBackBufferTarget);
  gGraphicCache = GraphicCache();
  gSystemState = SystemState();
  const int skyRow = w <= 640 ? 0 : 2;
  gSystemState.panoramaSettings[0] = skyRow;
  gSystemState.fogSettings[0] = skyRow + 1;
  gSystemState.fogSettings[3] = 0;
  gSystemState.fogSettings[4] = 128;
  BuildMap();
  PlaceCharacters(w, h);
  {
    SceneManager scene;
    // The first frame loads every image; the second is counted.
    DrawFrame(scene);
    gMapDrawKit = CountingKit();
    gCountedBytes = 0;
    DrawFrame(scene);
    gMapDrawKit = KitMapDrawKit();
    const int64_t bytes = gCountedBytes;

    std::vector<double> ms;
    for (auto _ : state) {
      const double c0 = ThreadMs();
      DrawFrame(scene);
      ms.push_back(ThreadMs() - c0);
      benchmark::DoNotOptimize(KitBackBuffer().pixels.data());
    }
    const double median = MedianOf(ms);
    const double copy = MemcpyMedianMs(static_cast<size_t>(bytes));
    const double ratio = copy > 0 ? median / copy : 0.0;
    const bool narrow = w <= 640;
    const bool missed = ratio > kTargetRatio || (narrow && median > kTargetMs);
    char line[240];
    std::vector<std::string>& out = gFigures.Lines(std::to_string(w));
    std::snprintf(line, sizeof line, "map frame %dx%d: median %.3f ms (%zu frames)", w, h, median, ms.size());
    out.emplace_back(line);
    std::snprintf(line, sizeof line, "memcpy of the %lld bytes the draws wrote (%.1f MB): %.3f ms",
                  static_cast<long long>(bytes), static_cast<double>(bytes) / 1e6, copy);
    out.emplace_back(line);
    std::snprintf(line, sizeof line, "map frame/memcpy %dx%d: %.1f%s", w, h, ratio,
                  !missed ? ""
                  : narrow ? "  (target: within 4x of memcpy and under 2 ms, missed)"
                           : "  (aim: within 4x of memcpy, missed)");
    out.emplace_back(line);
    state.counters["median_ms"] = median;
    state.counters["ratio"] = ratio;
  }
  gMapState = MapState();
  gGraphicCache = GraphicCache();
}
BENCHMARK(MapFrame)->Name("map frame")->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
