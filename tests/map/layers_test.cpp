// The tile passes: the frame's draw range, the layers bottom-up with the
// passes stopping at tiles of a higher priority, the looping edge, the
// fatal negative cell, the autotile quarters and their animation, the zoom,
// the picture-tile mode with its range, skip list and priorities, and the
// hostile values that draw nothing.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/map_game_builder.h"
#include "map/map_drawer.h"
#include "map/tile_rules.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/map_draw_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using Range = std::vector<int32_t>;

constexpr int32_t E = kEmptyCell;
// Autotile 1 with every quarter in shape 0.
constexpr int32_t kWater = 2 * 100000;

class map_layers : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    WriteImage("base.png", MakeNumberedTiles(32, 32, 8, 2));
    WriteImage("water.png", MakeAutotileImage(32, 4));
    gMapState.baseTileImageName = "base.png";
    gMapState.autotileImageNames[0] = "water.png";
    flags.assign(48, 0);
  }

  void Use(const std::vector<std::string>& rows, const std::map<char, std::array<int32_t, 3>>& legend) {
    UseMap(rows, legend, flags);
  }

  // Pass 0 of a new frame (the range computed afresh), after the scene's
  // scroll.
  void Pass0(MapDrawer& drawer, int32_t scrollX = 0, int32_t scrollY = 0) {
    drawer.pixelScrollX = scrollX;
    drawer.pixelScrollY = scrollY;
    gRuntimeState.gMapDrawRange[0] = kMapDrawRangeUnset;
    MapDrawer::DrawLayers(drawer, 0, -1);
  }

  static Range DrawRange() { return Range(gRuntimeState.gMapDrawRange, gRuntimeState.gMapDrawRange + 6); }

  std::vector<int32_t> flags;
};

TEST_F(map_layers, TheRangeCoversTheScreenWithAMargin) {
  Use({"."}, {{'.', {0, E, E}}});
  struct Case {
    int chip;
    int width;
    int height;
    int scale;
    Range range;
  };
  const Case cases[] = {
      {32, 640, 480, 1, {-1, -1, 21, 16, 1, 2}},
      {16, 320, 240, 1, {-1, -1, 22, 17, 1, 2}},
      {16, 640, 480, 2, {-1, -1, 22, 17, 1, 2}},
  };
  for (const Case& c : cases) {
    gChipSize = c.chip;
    gScreenWidth = c.width;
    gScreenHeight = c.height;
    gScreenScale = c.scale;
    MapDrawer drawer;
    Pass0(drawer);
    EXPECT_EQ(DrawRange(), c.range) << c.chip << " " << c.scale;
    // Later passes of the frame keep it.
    gRuntimeState.gMapDrawRange[2] = 5;
    MapDrawer::DrawLayers(drawer, 2, -1);
    EXPECT_EQ(gRuntimeState.gMapDrawRange[2], 5);
  }
}

TEST_F(map_layers, PassesStopAtAHigherPriorityAndGoOnLater) {
  flags[kBaseChipFirstIndex + 1] = kTileAbove;           // chip 1: above everything
  flags[kBaseChipFirstIndex + 2] = kTileMiddlePriority;  // chip 2: by rows
  // Cell (0, 0): chip 1 under chip 0; cell (1, 0): chip 0 under chip 2;
  // row 1 plain.
  Use({"ab", ".."}, {{'a', {1, 0, E}}, {'b', {0, 2, 3}}, {'.', {4, E, E}}});
  MapDrawer drawer;
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw("), (Strings{"Draw(32,0,base.png[1],1)", "Draw(0,32,base.png[5],1)",
                                       "Draw(32,32,base.png[5],1)"}));
  ClearCalls();
  // Pass 1 for row 1 draws nothing left; for row 0 the by-row tile and
  // what lies above it.
  MapDrawer::DrawLayers(drawer, 1, 1);
  EXPECT_TRUE(CallsOf("Draw(").empty());
  MapDrawer::DrawLayers(drawer, 1, 0);
  EXPECT_EQ(CallsOf("Draw("), (Strings{"Draw(32,0,base.png[3],1)", "Draw(32,0,base.png[4],1)"}));
  ClearCalls();
  MapDrawer::DrawLayers(drawer, 2, -1);
  EXPECT_EQ(CallsOf("Draw("), (Strings{"Draw(0,0,base.png[2],1)", "Draw(0,0,base.png[1],1)"}));
}

TEST_F(map_layers, WithoutPass1TheByRowTilesComeInPass2) {
  flags[kBaseChipFirstIndex + 2] = kTileMiddlePriority;
  Use({"b"}, {{'b', {0, 2, E}}});
  MapDrawer drawer;
  Pass0(drawer);
  ClearCalls();
  MapDrawer::DrawLayers(drawer, 2, -1);
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(0,0,base.png[3],1)"});
}

TEST_F(map_layers, ALoopingMapShowsItsLastColumnLeftOfTheFirst) {
  Use({"0123"}, {{'0', {0, E, E}}, {'1', {1, E, E}}, {'2', {2, E, E}}, {'3', {3, E, E}}});
  MapDrawer drawer;
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw(").front(), "Draw(0,0,base.png[1],1)");
  gMapState.loopX = 1;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw(").front(), "Draw(-32,0,base.png[4],1)");
  // Scrolled 10 pixels left of the map's start, by 40 and far beyond the
  // int32 range of cells: always the right column at the right place.
  ClearCalls();
  Pass0(drawer, -10);
  EXPECT_EQ(CallsOf("Draw(")[1], "Draw(10,0,base.png[1],1)");
  ClearCalls();
  Pass0(drawer, -40);
  EXPECT_EQ(CallsOf("Draw(")[1], "Draw(8,0,base.png[4],1)");
  ClearCalls();
  Pass0(drawer, std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(CallsOf("Draw(").empty());
}

TEST_F(map_layers, ANegativeCellIsReportedAndEndsTheProgram) {
  Use({"..", ".x"}, {{'.', {0, E, E}}, {'x', {0, -5, E}}});
  MapDrawer drawer;
  Pass0(drawer);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Strings{"【エラー】", "存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください",
                                 "　=>　タイルID -5 　座標(レイヤー2 X:1 Y:1)"}));
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
  // The pass stopped there: the layers and cells after it were not drawn.
  EXPECT_EQ(CallsOf("Draw(").size(), 4u);
}

TEST_F(map_layers, AutotileQuartersAndTheirAnimation) {
  // Quarter shapes 1, 2, 3, 4 (top-left to bottom-right).
  Use({"w"}, {{'w', {kWater + 1234, E, E}}});
  MapDrawer drawer;
  struct Case {
    int32_t frame;
    Strings draws;
  };
  // 4 frames: 8 quarter columns; TL of shape 1 is quarter row 2 → element
  // 1 + 2 × 8 + 2m, TR of shape 2 row 4 → 2 + 4 × 8 + 2m, BL of shape 3
  // row 7 → 1 + 7 × 8 + 2m, BR of shape 4 row 9 → 2 + 9 × 8 + 2m.
  const Case cases[] = {
      {0, {"Draw(0,0,water.png[17],1)", "Draw(16,0,water.png[34],1)", "Draw(0,16,water.png[57],1)",
           "Draw(16,16,water.png[74],1)"}},
      {19, {"Draw(0,0,water.png[17],1)", "Draw(16,0,water.png[34],1)", "Draw(0,16,water.png[57],1)",
            "Draw(16,16,water.png[74],1)"}},
      {20, {"Draw(0,0,water.png[19],1)", "Draw(16,0,water.png[36],1)", "Draw(0,16,water.png[59],1)",
            "Draw(16,16,water.png[76],1)"}},
      {79, {"Draw(0,0,water.png[23],1)", "Draw(16,0,water.png[40],1)", "Draw(0,16,water.png[63],1)",
            "Draw(16,16,water.png[80],1)"}},
      {80, {"Draw(0,0,water.png[17],1)", "Draw(16,0,water.png[34],1)", "Draw(0,16,water.png[57],1)",
            "Draw(16,16,water.png[74],1)"}},
  };
  for (const Case& c : cases) {
    gMapState.animationFrame = c.frame;
    ClearCalls();
    Pass0(drawer);
    EXPECT_EQ(CallsOf("Draw("), c.draws) << c.frame;
  }
  // The pixels match the generated image's quarters.
  EXPECT_EQ(PixelAt(4, 4), Rgb(AutotileQuarterColour(0, 1, 0)));
  EXPECT_EQ(PixelAt(28, 28), Rgb(AutotileQuarterColour(0, 4, 3)));
}

TEST_F(map_layers, AutotileValuesThatDrawNothing) {
  WriteImage("short.png", MakeAutotileImage(32, 1));
  gMapState.autotileImageNames[1] = "short.png";
  gMapState.autotileImageNames[2] = "";
  // A digit above 4; the empty autotile; an absent slot; past autotile 31;
  // a frame the narrow image does not hold.
  Use({"abcde"}, {{'a', {kWater + 5000, E, E}},
                  {'b', {100000, E, E}},
                  {'c', {4 * 100000, E, E}},
                  {'d', {3'300'000, E, E}},
                  {'e', {3 * 100000 + 4444, E, E}}});
  gMapState.animationFrame = 20;
  MapDrawer drawer;
  drawer.autotileFrames[1] = 2;  // more frames than the image holds
  Pass0(drawer);
  const Strings draws = CallsOf("Draw(");
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0], "Draw(16,0,water.png[4],1)");
}

TEST_F(map_layers, BaseChipsBeyondTheImageOrTheirFlagsDrawOrCountAsPriority0) {
  // Chip 15 is past the priorities (priority 0); chip 16 past the image.
  Use({"ab"}, {{'a', {15, E, E}}, {'b', {16, E, E}}});
  MapDrawer drawer;
  drawer.priorities.resize(33);
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(0,0,base.png[16],1)"});
}

TEST_F(map_layers, ZoomStretchesAboutItsCentre) {
  Use({"..", ".."}, {{'.', {3, E, E}}});
  gMapState.viewZoom = 200;
  MapDrawer drawer;
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Stretch(")[3], "Stretch(64,64,128,128,base.png[4],1)");
  gSystemState.systemValue122 = 1;
  gMapState.viewZoomX = 10;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("StretchF(")[3], "StretchF(54,64,118,128,base.png[4],1)");
  // Doubled at zoom 100: stretched by the scale.
  gSystemState.systemValue122 = 0;
  gMapState.viewZoom = 100;
  gScreenScale = 2;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Stretch(")[3], "Stretch(64,64,128,128,base.png[4],1)");
}

TEST_F(map_layers, NoZoomNoDrawingInEitherMode) {
  Use({"."}, {{'.', {0, E, E}}});
  MapDrawer drawer;
  for (int32_t zoom : {0, -100}) {
    for (int32_t mode : {0, 1}) {
      gMapState.viewZoom = zoom;
      gSystemState.systemValue121 = mode;
      ClearCalls();
      Pass0(drawer);
      EXPECT_TRUE(Calls().empty()) << zoom << " " << mode;
    }
  }
}

TEST_F(map_layers, TheMaskFollowsTheLayerSetting) {
  Use({"."}, {{'.', {0, E, E}}});
  MapDrawer drawer;
  gMaskScreen.on = 1;
  for (const auto& [value, expected] : std::vector<std::pair<int32_t, Strings>>{
           {-1, {"Mask(0)"}}, {0, {"Mask(0)"}}, {1, {"Mask(1)"}}, {2, {}}}) {
    gSystemState.layerDrawValue = value;
    ClearCalls();
    Pass0(drawer);
    EXPECT_EQ(CallsOf("Mask("), expected) << value;
  }
  gMaskScreen.on = 0;
}

class map_layers_pictures : public map_layers {
 protected:
  void SetUp() override {
    map_layers::SetUp();
    WriteImage("door.png", MakeNumberedTiles(40, 20, 1, 2));
    gSystemState.systemValue121 = 1;
    gSystemState.tilesetOverrides.imageNames = {"", "", "door.png"};
    gSystemState.tilesetOverrides.offsetsX = {0, 0, 3};
    gSystemState.tilesetOverrides.offsetsY = {0, 0, -4};
    gSystemState.tileOverrideLists.frameCounts = {1, 1, 2};
    gSystemState.tileOverrideLists.frameIntervals = {1, 1, 10};
  }
};

// Picture tile 2 is any value 200000-299999. (Values 100000-199999 would
// name tile 1, but the skip list takes them for empty cells.)
constexpr int32_t kDoor = 200001;

TEST_F(map_layers_pictures, RangeOffsetsAndFrames) {
  Use({"d....."}, {{'d', {kDoor, E, E}}});
  MapDrawer drawer;
  Pass0(drawer);
  EXPECT_EQ(DrawRange(), (Range{-1, -11, 23, 18, 1, 11}));
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(3,-4,door.png[1],1)"});
  gMapState.animationFrame = 10;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(3,-4,door.png[2],1)"});
  // A count or interval of 0 from a save counts as 1; a frame the image
  // does not hold draws nothing.
  gSystemState.tileOverrideLists.frameIntervals = {1, 1, 0};
  gSystemState.tileOverrideLists.frameCounts = {1, 1, 5};
  gMapState.animationFrame = 3;
  ClearCalls();
  Pass0(drawer);
  EXPECT_TRUE(CallsOf("Draw(").empty());
  // Stretched: the offsets are added after the scale.
  gSystemState.tileOverrideLists.frameCounts = {1, 1, 1};
  gScreenScale = 2;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("StretchF("), Strings{"StretchF(3,-4,83,36,door.png[1],1)"});
}

TEST_F(map_layers_pictures, ThePriorityByteSitsOneAfterTheTile) {
  Use({"d"}, {{'d', {kDoor, E, E}}});
  flags[3] = kTileAbove;
  gMapState.tileFlags = flags;
  MapDrawer drawer;
  Pass0(drawer);
  EXPECT_TRUE(CallsOf("Draw(").empty());
  MapDrawer::DrawLayers(drawer, 2, -1);
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(3,-4,door.png[1],1)"});
}

TEST_F(map_layers_pictures, TheSkipListIsRebuiltOnRequestAndOnANewTopLeftCell) {
  Use({"d....."}, {{'d', {kDoor, E, E}}, {'.', {E, E, E}}});
  MapDrawer drawer;
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw(").size(), 1u);
  // A cell changed without the request: the old list walks past it.
  gMapState.mapDef.layers[1][3][0] = kDoor;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw(").size(), 1u);
  gRuntimeState.gLayerCacheDirty = 1;
  ClearCalls();
  Pass0(drawer);
  EXPECT_EQ(CallsOf("Draw(").size(), 2u);
  EXPECT_EQ(gRuntimeState.gLayerCacheDirty, 0);
  gMapState.mapDef.layers[2][5][0] = kDoor;
  ClearCalls();
  Pass0(drawer, 32);
  EXPECT_EQ(CallsOf("Draw("), (Strings{"Draw(-29,-4,door.png[1],1)", "Draw(67,-4,door.png[1],1)",
                                       "Draw(131,-4,door.png[1],1)"}));
}

// The skip list holds range-relative columns at slots the range places, so
// a new range over the same top-left cell needs a new list: zoomed back in
// from 200 % the range is wider and the old list's end mark jumps over the
// column at its old width (13); zoomed about another centre with the
// scroll a chip to the left, the top-left cell sits one slot further in and
// the old list's jumps land a cell late, past the door at column 0.
TEST_F(map_layers_pictures, TheSkipListFollowsANewRangeOverTheSameTopLeftCell) {
  struct View {
    int32_t zoom;
    int32_t centreX;
    int32_t scrollX;
  };
  struct Case {
    View before;
    View after;
    Strings draws;
  };
  const Case cases[] = {
      {{200, 0, 0},
       {100, 0, 0},
       {"Draw(3,-4,door.png[1],1)", "Draw(163,-4,door.png[1],1)", "Draw(419,-4,door.png[1],1)"}},
      // This range ends before column 13.
      {{100, 0, 0},
       {200, 64, -32},
       {"StretchF(6,-8,86,32,door.png[1],1)", "StretchF(326,-8,406,32,door.png[1],1)"}},
  };
  for (const Case& c : cases) {
    Use({"d....d.......d"}, {{'d', {kDoor, E, E}}, {'.', {E, E, E}}});
    MapDrawer drawer;
    for (const View& view : {c.before, c.after}) {
      gMapState.viewZoom = view.zoom;
      gMapState.viewZoomX = view.centreX;
      ClearCalls();
      Pass0(drawer, view.scrollX);
    }
    Strings draws = CallsOf("Draw(");
    for (const std::string& draw : CallsOf("StretchF(")) draws.push_back(draw);
    EXPECT_EQ(draws, c.draws) << c.after.zoom;
  }
}

TEST_F(map_layers_pictures, FarZoomKeepsToTheArrays) {
  Use({"d.", ".d"}, {{'d', {kDoor, E, E}}, {'.', {-7, 0, E}}});
  gMapState.loopX = 1;
  gMapState.loopY = 1;
  MapDrawer drawer;
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (int32_t zoom : {1, 10, 50, 10000, kMax}) {
    for (int32_t centre : {0, 100000, -100000, kMin, kMax}) {
      gMapState.viewZoom = zoom;
      gMapState.viewZoomX = centre;
      gMapState.viewZoomY = centre;
      Pass0(drawer);
      // Rows far outside the range, as well as row 0, draw nothing or what
      // the range holds.
      for (int32_t row : {0, kMin, kMax}) MapDrawer::DrawLayers(drawer, 1, row);
      MapDrawer::DrawLayers(drawer, 2, -1);
      const Range r = DrawRange();
      EXPECT_LE(r[2] - r[0], 149);
      EXPECT_LE(r[3] - r[1], 149);
    }
  }
  EXPECT_TRUE(reports.empty());
}

// Zoomed out to 40 % about a centre far right, the visible cells of a
// looping map lie left of the int range before the zoom moves them onto
// the screen: each still goes to its own place, one chip's zoomed width
// (12.8 pixels) right of the one before, and the first cell of the range,
// which ends left of the screen, stays off it.
TEST_F(map_layers_pictures, CellsPastTheIntRangeKeepTheirPlacesUnderZoom) {
  Use({"d"}, {{'d', {kDoor, E, E}}});
  gMapState.loopX = 1;
  gMapState.viewZoom = 40;
  gMapState.viewZoomX = 1'431'656'265;
  MapDrawer drawer;
  Pass0(drawer);
  const Strings draws = CallsOf("StretchF(");
  ASSERT_GT(draws.size(), 50u);
  std::vector<double> lefts;
  for (const std::string& draw : draws) lefts.push_back(std::stod(draw.substr(draw.find('(') + 1)));
  for (size_t i = 1; i < lefts.size(); ++i) EXPECT_NEAR(lefts[i] - lefts[i - 1], 12.8, 0.01) << draws[i];
  // The door is 40 wide: 16 at 40 %.
  EXPECT_LT(lefts.front() + 16, 0.0) << draws.front();
  EXPECT_GT(lefts.back(), 640.0) << draws.back();
}

}  // namespace
