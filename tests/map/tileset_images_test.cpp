// The map drawer's tileset images: the base image cut into chips with its
// width check and the flags grown to cover it, the autotiles cut into
// quarter chips with their frame counts and size check, the picture tiles
// of picture-tile mode, the draw priorities and the tile codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/map_game_builder.h"
#include "map/map_drawer.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "support/map_draw_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The second and third lines of every tileset size report.
const Strings kTilesetAdvice = {"このままでは強制終了の可能性があります。",
                                "「タイルセット設定」で適切なタイル用ファイルを選択してください"};

class map_tileset_images : public MapDrawTest {
 protected:
  // Every test starts from a 4 × 1 map with nothing on layers 1 and 2 and 40 zero flags.
  void SetUp() override {
    MapDrawTest::SetUp();
    UseMap({"...."}, {{'.', {0, kEmptyCell, kEmptyCell}}}, std::vector<int32_t>(40, 0));
  }
};

// Chips of 32 × 32 in 8 columns and 15 rows make a 256-pixel-wide image. The entry holds 8 × 15 =
// 120 chips plus the whole image, giving 121, and the flags grow from 40 to 32 + 120 = 152.
TEST_F(map_tileset_images, TheBaseImageIsCutIntoChipsAndItsFlagsGrow) {
  WriteImage("base.png", MakeNumberedTiles(32, 32, 8, 15));
  gMapState.baseTileImageName = "base.png";
  MapDrawer drawer;
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(CallsOf("Load("), Strings{"Load(32,32,1,base.png)"});
  EXPECT_EQ(drawer.baseEntry, gGraphicCache.Find("base.png"));
  EXPECT_EQ(gGraphicCache.entries[static_cast<size_t>(drawer.baseEntry)].size(), 121u);
  EXPECT_EQ(gMapState.tileFlags.size(), 32u + 8u * 15u);
  EXPECT_EQ(drawer.priorities.size(), 152u);
}

// 240 pixels is not 256: one report, but the image still gets an entry.
TEST_F(map_tileset_images, AWrongWidthIsReportedAndUsedAnyway) {
  WriteImage("wide.png", MakeSolidImage(240, 64, {1, 2, 3, 255}));
  gMapState.baseTileImageName = "wide.png";
  MapDrawer drawer;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Strings{"基本タイルセットの横サイズが256ピクセルになっていません！ => 横240ピクセル",
                                 kTilesetAdvice[0], kTilesetAdvice[1]}));
  EXPECT_GE(drawer.baseEntry, 0);
}

// Quarters are 16 pixels, so 6 × 10 quarters means a 96 × 160 image. The 128-pixel-tall stub is
// reported as smaller than the default but is still loaded.
TEST_F(map_tileset_images, AutotilesAreCutIntoQuartersWithTheirFrames) {
  WriteImage("water.png", MakeAutotileImage(32, 3));
  WriteImage("stub.png", MakeSolidImage(32, 128, {1, 2, 3, 255}));
  gMapState.autotileImageNames[0] = "water.png";
  gMapState.autotileImageNames[4] = "stub.png";
  MapDrawer drawer;
  EXPECT_EQ(drawer.autotilePresent[0], 1);
  EXPECT_EQ(drawer.autotilePresent[1], 0);
  EXPECT_EQ(drawer.autotileFrames[0], 3);
  // 6 × 10 quarters and the whole image.
  EXPECT_EQ(gGraphicCache.entries[static_cast<size_t>(drawer.autotileEntries[0])].size(), 61u);
  EXPECT_EQ(CallsOf("Load("), (Strings{"Load(16,16,1,water.png)", "Load(16,16,1,stub.png)"}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Strings{"オートタイル「stub.png」が既定値より小さいサイズです！ => 横32 x 縦128ピクセル(既定 32 x 160)",
                                 kTilesetAdvice[0], kTilesetAdvice[1]}));
}

// 0x10 gives 2 even when 0x100 is also set, 0x100 alone gives 1, and 0x40 gives 0. Reloading with
// one flag rewrites only index 0 and keeps the other four.
TEST_F(map_tileset_images, PrioritiesFromTheFlagsGrowButNeverShrink) {
  gMapState.tileFlags = {0, 0x10, 0x100, 0x110, 0x40};
  MapDrawer drawer;
  EXPECT_EQ(drawer.priorities, (std::vector<uint8_t>{0, 2, 1, 2, 0}));
  gMapState.tileFlags = {0x100};
  MapDrawer::Reload(drawer);
  EXPECT_EQ(drawer.priorities, (std::vector<uint8_t>{1, 2, 1, 2, 0}));
}

// The 'w' cell is autotile 3 with shape digits 1234, and it is read at (2, 2). The counter 7 and 3
// frames drive the frame case, and 77 is passed as the index.
TEST_F(map_tileset_images, TileCodes) {
  UseMap({"..", ".w"}, {{'.', {0, kEmptyCell, kEmptyCell}}, {'w', {3 * 100000 + 1234, kEmptyCell, kEmptyCell}}},
         std::vector<int32_t>(40, 0));
  MapDrawer drawer;
  drawer.autotileFrames[1] = 3;
  drawer.animationCounter = 7;
  struct Case {
    int kind;
    int32_t x;
    int32_t y;
    bool quarter;
    int32_t expected;
  };
  const Case cases[] = {
      {kTileCodeShapes, 3, 2, true, 3},      // quarter 1: the hundreds digit 2, plus 1
      {kTileCodeShapes, 3, 2, false, 2345},  // every digit plus 1
      {kTileCodeFrame, 2, 2, false, 2},      // 7 mod 3, plus 1
      {kTileCodeFrameCount, 2, 2, false, 3},
      {kTileCodeElement, 3, 3, true, 58},    // 2 × (1 + 3 × (2 × 4 + 1)) + 1 + 1
      {kTileCodeElement, 3, 3, false, -1},
      {kTileCodeCycleTicks, 2, 2, false, 60},
      {kTileCodeIndex, 2, 2, false, 77},
      {9, 2, 2, false, 9},
      {kTileCodeFrameCount, 40, 2, false, 0},  // outside the map
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapDrawer::TileCodeAt(drawer, c.kind, 77, c.x, c.y, 0, c.quarter), c.expected) << c.kind << " " << c.x;
  }
  // Cells outside autotiles 1-31 have no frame count: g counts as 1.
  for (int32_t cell : {99999, 100000, 3'300'000, 2'000'000'000}) {
    // Layer 0 at [1][1] is the cell read at (2, 2).
    gMapState.mapDef.layers[0][1][1] = cell;
    EXPECT_EQ(MapDrawer::TileCodeAt(drawer, kTileCodeFrameCount, 0, 2, 2, 0, false), 0) << cell;
    EXPECT_EQ(MapDrawer::TileCodeAt(drawer, kTileCodeFrame, 0, 2, 2, 0, false), 1) << cell;
  }
}

// Each picture is loaded as 1 column by its frame count of rows with size mode 0. An empty name is
// skipped, and a missing file is still requested but gets handle 0 and no cells. A name past the
// end of the frame-count list, or a count of 0, gets one frame. Cell sizes are width × 10000 +
// height, so 40 × 20 gives 400020.
TEST_F(map_tileset_images, PictureTilesLoadOneRowPerFrame) {
  WriteImage("door.png", MakeNumberedTiles(40, 20, 1, 3));
  WriteImage("lamp.png", MakeNumberedTiles(16, 16, 1, 1));
  gSystemState.systemValue121 = 1;
  TilesetOverrides& overrides = gSystemState.tilesetOverrides;
  overrides.imageNames = {"door.png", "", "gone.png", "lamp.png"};
  // Lists shorter than the names, and a count of 0: one frame.
  gSystemState.tileOverrideLists.frameCounts = {3, 5, 0};
  gMapState.baseTileImageName = "base.png";
  MapDrawer drawer;
  EXPECT_EQ(CallsOf("Load("), (Strings{"Load(1,3,0,door.png)", "Load(1,1,0,gone.png)", "Load(1,1,0,lamp.png)"}));
  ASSERT_EQ(drawer.pictureImages.size(), 4u);
  EXPECT_EQ(drawer.pictureImages[0], Handle("door.png", 0));
  EXPECT_EQ(drawer.pictureCells[0], (std::vector<int32_t>{Handle("door.png", 1), Handle("door.png", 2),
                                                          Handle("door.png", 3)}));
  EXPECT_EQ(drawer.pictureImages[1], 0);
  EXPECT_EQ(drawer.pictureImages[2], 0);
  EXPECT_TRUE(drawer.pictureCells[2].empty());
  EXPECT_EQ(overrides.cellSizes, (std::vector<int32_t>{40 * 10000 + 20, 0, 0, 16 * 10000 + 16}));
  // The tileset itself is not loaded in this mode.
  EXPECT_EQ(LoadsOf("base.png"), 0);
}

}  // namespace
