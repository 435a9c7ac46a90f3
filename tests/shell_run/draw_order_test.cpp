// The character draw order over synthetic characters, the draw row offset,
// the scene's use of both, and the scroll a transfer sets.
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "scene_fixture.h"
#include "shell/run/character_draw_order.h"
#include "shell/run/scene_manager.h"

namespace {

class shell_draw_order : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    gChipSize = 32;
    gSystemState = SystemState();
    gPlayer = Game_Player();
    gMapState.mapDef.properties.height = 20;
    order.rowUnit = RowUnitForChipSize(gChipSize);
  }
  void TearDown() override {
    gChipSize = 32;
    gSystemState = SystemState();
    gPlayer = Game_Player();
    SceneFixture::TearDown();
  }

  // Puts a character's base on a screen row: its chip's bottom lies one
  // tile (32 pixels) below its drawn position. Its chip is one tile tall.
  static void PlaceBase(Game_Character& c, int baseRow) {
    c.drawY = (baseRow - 32) * 4;
    c.cellHeight = 32;
  }
  static Game_Event Event(int baseRow, bool above) {
    Game_Event e;
    PlaceBase(e, baseRow);
    e.drawOnTop = above ? 1 : 0;
    return e;
  }
  void PlaceParty(int baseRow) {
    PlaceBase(gPlayer, baseRow);
    for (auto& f : gPlayer.followers) PlaceBase(f, baseRow);
  }
  // The whole walk at an offset, up to and including the end code.
  std::vector<int32_t> Walk(int32_t offset, bool withMarkers) {
    CharacterDrawOrder::Start(order);
    std::vector<int32_t> codes;
    for (int guard = 0; guard < 100000; ++guard) {
      const int32_t code = CharacterDrawOrder::Next(order, offset);
      if (withMarkers || code > kDrawCodeFirstRowMarker) codes.push_back(code);
      if (code == kDrawCodeEnd) break;
    }
    return codes;
  }
  std::vector<int32_t> Markers(int32_t offset, size_t count) {
    std::vector<int32_t> all = Walk(offset, true);
    std::vector<int32_t> markers;
    for (int32_t c : all) {
      if (c <= kDrawCodeFirstRowMarker && markers.size() < count) markers.push_back(c);
    }
    return markers;
  }

  CharacterDrawOrder order;
};

TEST_F(shell_draw_order, RowUnitByTileSize) {
  EXPECT_EQ(RowUnitForChipSize(16), 2);
  EXPECT_EQ(RowUnitForChipSize(32), 4);
  EXPECT_EQ(RowUnitForChipSize(40), 5);
  EXPECT_EQ(RowUnitForChipSize(48), 4);
}

TEST_F(shell_draw_order, LayersThenRowsFollowersBeforeThePlayer) {
  gMapState.events = {Event(64, true), Event(64, false), Event(64, false), Event(20, false)};
  PlaceParty(100);
  // The normal layer by rows (event 3 above events 1 and 2, the party lower
  // down), then the events drawn on top, then the end.
  EXPECT_EQ(Walk(0, false), (std::vector<int32_t>{3, 1, 2, -15, -14, -13, -12, -11, -10, 0, kDrawCodeEnd}));
  // A party drawn on top joins the top layer after its events' rows.
  gPlayer.drawOnTop = 1;
  EXPECT_EQ(Walk(0, false), (std::vector<int32_t>{3, 1, 2, 0, -15, -14, -13, -12, -11, -10, kDrawCodeEnd}));
  // The walk stays at its end.
  EXPECT_EQ(CharacterDrawOrder::Next(order, 0), kDrawCodeEnd);
}

TEST_F(shell_draw_order, ThePlayerIsNeverCulled) {
  // Bucket 150 lies past the 18 rows the screen walks (8 buckets each).
  gMapState.events = {Event(600, false), Event(560, false)};
  PlaceParty(600);
  PlaceBase(gPlayer.followers[0], 560);
  EXPECT_EQ(Walk(0, false), (std::vector<int32_t>{1, -11, -10, kDrawCodeEnd}));
  // A negative base row of the party counts as row 0; an event's is dropped.
  gMapState.events = {Event(-8, false)};
  PlaceParty(-40);
  EXPECT_EQ(Walk(0, false), (std::vector<int32_t>{-15, -14, -13, -12, -11, -10, kDrawCodeEnd}));
  EXPECT_EQ(order.buckets[1][0], (std::vector<int32_t>{-15, -14, -13, -12, -11, -10}));
}

TEST_F(shell_draw_order, AMapShorterThanTheScreenGetsTwoMoreRowsOfBuckets) {
  gMapState.mapDef.properties.height = 20;
  CharacterDrawOrder::Start(order);
  EXPECT_EQ(order.buckets[0].size(), 8u * 21 + 1);
  EXPECT_EQ(order.rowsToWalk, 480 / 32 + 2 + 1);
  gMapState.mapDef.properties.height = 10;  // 10 rows of a 15-row screen
  gMapState.events = {Event(400, false)};
  PlaceParty(0);
  CharacterDrawOrder::Start(order);
  ASSERT_EQ(order.buckets[1].size(), 8u * 11 + 16 + 1);
  // Base row 400 is bucket 100, inside the extra rows (no wrap to bucket 12).
  EXPECT_EQ(order.buckets[1][100], std::vector<int32_t>{0});
  // A map of height 0 still walks.
  gMapState.mapDef.properties.height = 0;
  EXPECT_EQ(Walk(0, false).back(), kDrawCodeEnd);
}

TEST_F(shell_draw_order, RowMarkersNameTheRowAboveAndFollowTheOffset) {
  PlaceParty(0);
  // Offset 0: a marker before every 8th bucket, the first for the row above.
  EXPECT_EQ(Markers(0, 3), (std::vector<int32_t>{-998, -1000, -1001}));
  // Offset 40 (10 buckets, 1 tile + 8 px): markers shift to buckets 6, 14...
  CharacterDrawOrder::Start(order);
  std::vector<int32_t> walk;
  int bucketOfFirstMarker = -1;
  for (int i = 0; i < 200; ++i) {
    const int32_t code = CharacterDrawOrder::Next(order, 40);
    if (code <= kDrawCodeFirstRowMarker) {
      if (bucketOfFirstMarker < 0) bucketOfFirstMarker = order.cursorBucket;
      walk.push_back(code);
      if (walk.size() == 2) break;
    }
  }
  EXPECT_EQ(bucketOfFirstMarker, 6);
  EXPECT_EQ(walk, (std::vector<int32_t>{-1001, -1002}));
  // The markers sit between the rows' characters.
  gMapState.events = {Event(0, false), Event(32, false)};
  const std::vector<int32_t> head = Walk(0, true);
  EXPECT_EQ(std::vector<int32_t>(head.begin(), head.begin() + 5),
            (std::vector<int32_t>{-998, 0, -15, -14, -13}));
  const auto at1000 = std::find(head.begin(), head.end(), -1000);
  ASSERT_NE(at1000, head.end());
  EXPECT_EQ(*(at1000 + 1), 1);
}

TEST_F(shell_draw_order, ALoopingMapRaisesTheRowAboveToItsLastRow) {
  PlaceParty(0);
  gMapState.loopY = true;
  EXPECT_EQ(Markers(0, 2), (std::vector<int32_t>{-1019, -1000}));
}

TEST_F(shell_draw_order, ZoomAddsRowsBeforeRowZeroAndStopsCulling) {
  PlaceParty(0);
  gSystemState.tileDrawValue = 1;
  gMapState.viewZoom = 50;
  gRuntimeState.gMapDrawRange[1] = 0;  // lowered to -1
  gMapState.events = {Event(600, false)};
  CharacterDrawOrder::Start(order);
  EXPECT_EQ(gRuntimeState.gMapDrawRange[1], -1);
  EXPECT_EQ(order.rowOffset, 8);
  EXPECT_EQ(order.rowsToWalk, std::max(17, 480 * 100 / 50 / 32 + 200 / 50) + 1);
  ASSERT_EQ(order.buckets[1].size(), 8u * 21 + 1 + 8);
  // 600 / 4 = 150, plus the offset: placed though past the culling rows.
  EXPECT_EQ(order.buckets[1][158], std::vector<int32_t>{0});
  // Rows before row 0 all mark the row above.
  EXPECT_EQ(Markers(0, 3), (std::vector<int32_t>{-998, -998, -1000}));

  // At 100 % the culling holds again.
  gMapState.viewZoom = 100;
  CharacterDrawOrder::Start(order);
  EXPECT_TRUE(order.buckets[1][158].empty());

  // View mode 1 with a zoom of 0 percent divides by 1.
  gSystemState.tileDrawValue = 0;
  gSystemState.systemValue121 = 1;
  gMapState.viewZoom = 0;
  gRuntimeState.gMapDrawRange[1] = -2;
  CharacterDrawOrder::Start(order);
  EXPECT_EQ(order.rowOffset, 16);
  EXPECT_EQ(order.rowsToWalk, 480 * 100 / 1 / 32 + 200 / 1 + 1);
}

TEST_F(shell_draw_order, DrawRowOffsetByViewMode) {
  struct Case {
    int32_t scroll;
    int height;
    int viewMode;
    int32_t expected;
  };
  const Case cases[] = {
      {700, 20, 0, 60},    // past the map: brought back into it
      {-100, 20, 0, 540},  // above it: brought into it from below
      {600, 20, 1, -40},   // view mode 1: kept above the last screenful (160)
      {100, 20, 1, 100},
      {100, 0, 0, 0},      // no rows: nothing to divide by
      {100, 0, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawRowOffset(c.scroll, c.height, 32, 480, c.viewMode), c.expected)
        << c.scroll << " " << c.height << " " << c.viewMode;
  }
}

TEST_F(shell_draw_order, DrawSceneDrawsByTheOrder) {
  gMapState.events = {Event(40, false), Event(40, true)};
  PlaceParty(200);
  SceneManager scene;
  ASSERT_EQ(scene.eventViews.size(), 2u);
  gStepLog.steps.clear();
  scene.DrawScene();
  std::vector<std::string> calls;
  for (const std::string& c : gStepLog.steps) {
    if (c.rfind("CharacterChipView::Draw", 0) == 0 || c.rfind("DrawLayers", 0) == 0 || c == "DrawFog") {
      calls.push_back(c);
    }
  }
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls.front(), "DrawLayers(0,-1)");
  EXPECT_EQ(calls[1], "DrawLayers(1,-2)");
  const auto pos = [&](const std::string& name) { return std::find(calls.begin(), calls.end(), name) - calls.begin(); };
  EXPECT_LT(pos("CharacterChipView::Draw(0)"), pos("CharacterChipView::Draw(-15)"));
  EXPECT_LT(pos("CharacterChipView::Draw(-11)"), pos("CharacterChipView::Draw(-10)"));
  EXPECT_LT(pos("CharacterChipView::Draw(-10)"), pos("CharacterChipView::Draw(1)"));
  EXPECT_EQ(calls[calls.size() - 2], "DrawLayers(2,-1)");
  EXPECT_EQ(calls.back(), "DrawFog");
  gMapState.events.clear();
}

TEST_F(shell_draw_order, ResetStateMakesEveryDrawRecordAfreshAndDrawsItOnce) {
  gMapState.events = {Event(40, false), Event(40, true)};
  SceneManager scene;
  gStepLog.steps.clear();
  scene.ResetState();
  const std::vector<std::string> expected = {
      "SceneManager::ResetState",      "CharacterChipView::Draw(-10)", "CharacterChipView::Draw(-11)",
      "CharacterChipView::Draw(-12)",  "CharacterChipView::Draw(-13)", "CharacterChipView::Draw(-14)",
      "CharacterChipView::Draw(-15)",  "CharacterChipView::Draw(0)",   "CharacterChipView::Draw(1)"};
  EXPECT_EQ(gStepLog.steps, expected);
  EXPECT_EQ(scene.followerViews.size(), 5u);
  EXPECT_EQ(scene.eventViews.size(), 2u);
  EXPECT_EQ(scene.playerView.Character(), &gPlayer);
  EXPECT_EQ(scene.followerViews[4].Character(), &gPlayer.followers[4]);
  EXPECT_EQ(gRuntimeState.panoramaLayer, &scene.panorama);
  EXPECT_EQ(gRuntimeState.fogLayer, &scene.fog);
  gMapState.events.clear();
}

TEST_F(shell_draw_order, TransferScrollClampsUnlessTheMapLoops) {
  struct Case {
    int32_t target;
    int mapSize;
    int offset;
    bool loops;
    int32_t expected;
  };
  // 32-pixel tiles, a 640-pixel screen; the target in half tiles.
  const Case cases[] = {
      {20, 40, 0, false, 64},     // (42 * 32 - 1280)
      {20, 40, 5, false, 44},     // the screen offset, in quarter pixels x 4
      {0, 40, 0, false, 0},       // clamped at the top-left
      {78, 40, 0, false, 2560},   // clamped at (40 * 32 - 640) * 4
      {0, 40, 0, true, -1216},    // a looping map keeps it
      {10, 10, 0, false, 0},      // map narrower than the screen: 0
      {10, 10, 0, true, -576},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransferScroll(c.target, 32, 640, c.mapSize, c.offset, c.loops), c.expected)
        << c.target << " " << c.mapSize << " " << c.offset << " " << c.loops;
  }
}

}  // namespace
