// Whole map scenes drawn by the scene's own routine (panorama, the three
// tile passes with the characters between them, fog) into the headless
// back buffer and compared byte for byte with PNG goldens in
// tests/map/golden/. The goldens were made by this renderer and checked by
// eye; VESK_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "builder/golden_image.h"
#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/map_game_builder.h"
#include "data/records/game_info.h"
#include "kit/render/kit_render.h"
#include "map/game_event.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "shell/run/scene_manager.h"
#include "support/map_draw_fixture.h"
#include "vesk_test_paths.h"

namespace {

constexpr int kChip = 16;
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 24;
constexpr int kSheetColumns = 6;  // 8 directions, 3 patterns
constexpr int kShadowType = 9;
constexpr int kScrollImageType = 13;
constexpr int32_t E = kEmptyCell;

// The base chips: grass, a brick wall, a round tree top drawn above the
// characters, a roof drawn by rows, a bush that shows a lower body
// through, and flowers on a transparent ground.
constexpr int kGrass = 0;
constexpr int kWall = 1;
constexpr int kTreeTop = 2;
constexpr int kRoof = 3;
constexpr int kBush = 4;
constexpr int kFlowers = 5;

// An autotile cell of slot 1 with its four quarter shapes.
constexpr int32_t Water(int shapes) { return 2 * kAutotileCellUnit + shapes; }

ColourRgba Shade(ColourRgba c, int percent) {
  const auto scale = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

ImageRgba BaseImage() {
  ImageRgba image = MakeSolidImage(8 * kChip, kChip, {0, 0, 0, 0});
  const ColourRgba grass{70, 150, 60, 255};
  const ColourRgba stone{140, 140, 150, 255};
  const ColourRgba leaves{30, 110, 40, 255};
  const ColourRgba roof{180, 50, 40, 255};
  for (int y = 0; y < kChip; ++y) {
    for (int x = 0; x < kChip; ++x) {
      SetPixel(image, kGrass * kChip + x, y, (x * 7 + y * 3) % 11 == 0 ? Shade(grass, 75) : grass);
      const bool mortar = y % 5 == 0 || (x + (y / 5) * 4) % 8 == 0;
      SetPixel(image, kWall * kChip + x, y, mortar ? Shade(stone, 70) : stone);
      const int dx = 2 * x - kChip + 1;
      const int dy = 2 * y - kChip + 1;
      if (dx * dx + dy * dy < kChip * kChip) {
        SetPixel(image, kTreeTop * kChip + x, y, (x + y) % 5 == 0 ? Shade(leaves, 70) : leaves);
      }
      SetPixel(image, kRoof * kChip + x, y, y % 5 < 2 ? Shade(roof, 70) : roof);
      if ((x / 3 + y / 3) % 3 != 0) {
        SetPixel(image, kBush * kChip + x, y, (x * y) % 7 == 0 ? Shade(leaves, 140) : leaves);
      }
      if ((x % 6 == 2 && y % 6 == 2) || (x % 6 == 3 && y % 6 == 3)) {
        SetPixel(image, kFlowers * kChip + x, y, ColourRgba{240, 220, 60, 255});
      }
    }
  }
  return image;
}

// A 20 x 15 map: grass with a wall, a river of mixed autotile quarters,
// a tree whose top stands over a character, a roof row with characters
// in front of and behind it, a bush, flowers on the upper layer and an
// open corner where the panorama shows.
const std::vector<std::string> kRows = {
    "      ##############",
    "      #...........f#",
    "  ....#..TT........#",
    "  ....#..tt..RRR...#",
    "......#......#.#...#",
    "~~~~~~=~~~~~~~~~~~~~",
    "~~~~~~=~~~~~~~~~~~~~",
    "..bb..........f.....",
    "..bb................",
    "....f...............",
    "....................",
    "....................",
    "..........TT........",
    "..........tt........",
    "....................",
};

const std::map<char, std::array<int32_t, 3>> kLegend = {
    {'.', {BaseChipCell(kGrass), E, E}},
    {'#', {BaseChipCell(kWall), E, E}},
    {'T', {BaseChipCell(kGrass), E, BaseChipCell(kTreeTop)}},
    {'t', {BaseChipCell(kGrass), E, E}},
    {'R', {BaseChipCell(kWall), BaseChipCell(kRoof), E}},
    {'b', {BaseChipCell(kGrass), BaseChipCell(kBush), E}},
    {'f', {BaseChipCell(kGrass), E, BaseChipCell(kFlowers)}},
    {'~', {Water(1234), E, E}},
    {'=', {Water(0), BaseChipCell(kWall), E}},
};

// A character standing on a tile, in its sheet, facing and pattern given.
void Stand(Game_Character& c, int tx, int ty, int16_t facing, int16_t pattern) {
  c.graphicName = "chara.png";
  c.graphicIndex = -1;
  c.eightDirections = 1;
  c.x = 2 * tx;
  c.y = 2 * ty;
  c.drawX = tx * kChip * 4;
  c.drawY = ty * kChip * 4;
  c.facing = facing;
  c.pattern = pattern;
  c.options = {0};
}

class map_draw_golden : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    SetSettingByte(kSettingBytePatternCount, 3);
    SetSettingByte(kSettingByteShadows, 1);
    gChipSize = kChip;
    WriteImage("base.png", BaseImage());
    WriteImage("water.png", MakeAutotileImage(kChip, 4));
    WriteImage("chara.png", MakeCharacterSheet(kCellWidth, kCellHeight, kSheetColumns, 4));
    WriteImage("shadow.png", MakeShadowSheet(kCellWidth, kCellHeight / 3, kSheetColumns, 4));
    WriteImage("sky.png", MakeVerticalGradient(320, 240, {40, 80, 200, 255}, {200, 220, 255, 255}));
    WriteImage("fog.png", MakeCheckerImage(320, 240, 12, {255, 255, 255, 160}, {120, 60, 200, 96}));
    SetSystemDbType(kShadowType, {"shadow.png"});
    SetSystemDbType(kScrollImageType, {"sky.png", "fog.png"}, {{0, 0, 0}, {0, 0, 0}});
  }

  // The map with its flags and characters: three events and the player.
  static void UseTheMap() {
    std::vector<int32_t> flags(kBaseChipFirstIndex + 8, 0);
    flags[kBaseChipFirstIndex + kWall] = 0xF;
    flags[kBaseChipFirstIndex + kTreeTop] = kTileAbove;
    flags[kBaseChipFirstIndex + kRoof] = kTileMiddlePriority;
    flags[kBaseChipFirstIndex + kBush] = kTileTranslucentLower;
    UseMap(kRows, kLegend, flags);
    gMapState.baseTileImageName = "base.png";
    gMapState.autotileImageNames[0] = "water.png";
    gMapState.events.assign(3, Game_Event());
    // Under the tree top: its head hidden.
    Stand(gMapState.events[0], 9, 3, 2, 0);
    // Below the roof, its head over the roof's row; beside the roof.
    Stand(gMapState.events[1], 14, 4, 8, 1);
    Stand(gMapState.events[2], 16, 3, 4, 2);
    // In the bush.
    Stand(gPlayer, 2, 7, 2, 1);
  }

  // The screen (game pixels times the scale), a fresh kit and cache, the
  // panorama behind and the fog as given.
  static void UseScreen(int width, int height, int scale) {
    gScreenWidth = width * scale;
    gScreenHeight = height * scale;
    gScreenScale = static_cast<int16_t>(scale);
    ResetKitDrawing(gScreenWidth, gScreenHeight);
    gGraphicCache = GraphicCache();
    gSystemState.panoramaSettings[0] = 0;
  }

  // The scene drawn twice (the first draw loads the images): the back
  // buffer.
  static ImageRgba DrawTwice() {
    SceneManager scene;
    scene.DrawScene();
    KitClearDrawTarget();
    scene.DrawScene();
    return BackBufferImage();
  }

  static void DrawAndMatch(const std::string& name) { Match(name, DrawTwice()); }

  // A panel pasted into a strip at column `left`.
  static void Paste(ImageRgba& strip, const ImageRgba& panel, int left) {
    for (int y = 0; y < panel.height; ++y) {
      for (int x = 0; x < panel.width; ++x) SetPixel(strip, left + x, y, ::PixelAt(panel, x, y));
    }
  }

  static void Match(const std::string& name, const ImageRgba& drawn) {
    const std::string path = std::string(VESK_SOURCE_DIR) + "/tests/map/golden/" + name + ".png";
    EXPECT_EQ(CompareWithGolden(path, drawn), "");
  }
};

TEST_F(map_draw_golden, SmallMapAtScaleOne) {
  UseScreen(272, 160, 1);
  UseTheMap();
  DrawAndMatch("small_map");
}

TEST_F(map_draw_golden, ZoomedByHalfWithSmoothScaling) {
  UseScreen(272, 160, 1);
  UseTheMap();
  gMapState.viewZoom = 150;
  gMapState.viewZoomX = 136;
  gMapState.viewZoomY = 80;
  gSystemState.systemValue122 = 1;
  DrawAndMatch("small_map_zoom150_smooth");
}

TEST_F(map_draw_golden, SmallGameDrawnDoubled) {
  UseScreen(320, 240, 2);
  UseTheMap();
  DrawAndMatch("doubled_320x240");
}

TEST_F(map_draw_golden, TranslucentBush) {
  // The plain draw at scale 1 and the stretched one at scale 2, side by
  // side.
  constexpr int kSide = 48;
  ImageRgba strip = MakeSolidImage(3 * kSide, 2 * kSide, {0, 0, 0, 255});
  for (int scale = 1; scale <= 2; ++scale) {
    UseScreen(kSide, kSide, scale);
    std::vector<int32_t> flags(kBaseChipFirstIndex + 8, 0);
    flags[kBaseChipFirstIndex + kBush] = kTileTranslucentLower;
    UseMap({"...", ".b.", "..."}, kLegend, flags);
    gMapState.baseTileImageName = "base.png";
    Stand(gPlayer, 1, 1, 2, 1);
    Paste(strip, DrawTwice(), scale == 1 ? 0 : kSide);
  }
  Match("bush", strip);
}

TEST_F(map_draw_golden, EachFogBlend) {
  // Four panels side by side: alpha, additive, subtractive, multiply.
  constexpr int kPanelW = 64;
  constexpr int kPanelH = 48;
  ImageRgba strip = MakeSolidImage(4 * kPanelW, kPanelH, {0, 0, 0, 255});
  for (int blend = 0; blend < 4; ++blend) {
    UseScreen(kPanelW, kPanelH, 1);
    UseMap({"~~~~", ".#f.", "...."}, kLegend);
    gMapState.baseTileImageName = "base.png";
    gMapState.autotileImageNames[0] = "water.png";
    gSystemState.fogSettings[0] = 1;
    gSystemState.fogSettings[3] = blend;
    gSystemState.fogSettings[4] = 160;
    Paste(strip, DrawTwice(), blend * kPanelW);
  }
  Match("fog_blends", strip);
}

}  // namespace
