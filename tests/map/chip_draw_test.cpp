// Drawing a character: the cell from facing, pattern and chip kind, the
// blend by opacity and software mode, the translucent lower body on marked
// tiles (plain and stretched), the zoom, culling at each limit, the shadow,
// the colour effect and the tint left behind, read from the recorded kit
// calls.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/map_game_builder.h"
#include "data/records/game_info.h"
#include "map/character_chip_view.h"
#include "map/tile_rules.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"
#include "support/map_draw_fixture.h"

namespace {

using Strings = std::vector<std::string>;

constexpr int kBushChip = 1;

class map_chip_draw : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    SetSettingByte(kSettingBytePatternCount, 3);
    SetSettingByte(kSettingByteShadows, 1);
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[5][5] = 'b';
    std::vector<int32_t> flags(40, 0);
    flags[kBaseChipFirstIndex + kBushChip] = kTileTranslucentLower;
    UseMap(rows, {{'.', {0, kEmptyCell, kEmptyCell}}, {'b', {kBushChip, kEmptyCell, kEmptyCell}}}, flags);
    Dress("hero.png", 6);
  }

  // The player wears a sheet of 32 x 48 cells with that many columns.
  void Dress(const std::string& name, int columns, int cellHeight = 48) {
    WriteImage(name, MakeCharacterSheet(32, cellHeight, columns, 4));
    gPlayer.graphicName = name;
    gPlayer.graphicIndex = -1;
    gPlayer.chipKind = kChipKindNormal;
    gPlayer.eightDirections = 1;
    gPlayer.options = {255};
    gPlayer.pattern = 1;
    gPlayer.facing = kDirectionDown;
  }

  // Puts the player's bottom centre at screen pixel (x, y), on the bush
  // tile's half-tile point so the lower-body test finds the tile below.
  static void StandAt(int x, int y, bool onBush = false) {
    gPlayer.x = onBush ? 10 : 2;
    gPlayer.y = onBush ? 10 : 2;
    gPlayer.drawX = (x - 16) * 4;
    gPlayer.drawY = (y - 32) * 4;
  }

  // Draws the player twice (the first draw loads) and gives the second
  // draw's calls.
  Strings Draw() {
    CharacterChipView::Draw(view);
    ClearCalls();
    CharacterChipView::Draw(view);
    return Calls();
  }

  CharacterChipView view = CharacterChipView::ForPlayer();
};

TEST_F(map_chip_draw, CellsByFacingPatternAndKind) {
  struct Case {
    const char* what;
    int16_t kind;
    uint8_t eight;
    int16_t facing;
    int16_t pattern;
    bool moving;
    int columns;
    int cell;
  };
  const Case cases[] = {
      // 8 directions, kind 0, P = 3: six columns; 9 is row 3 of the right half.
      {"diagonal up-right", kChipKindNormal, 1, 9, 1, false, 6, 3 * 6 + 3 + 1 + 1},
      {"straight left", kChipKindNormal, 1, 4, 2, false, 6, 6 + 2 + 1},
      // 4 directions, kind 1: (2P + 2) / 2 = 4 columns; standing is column 0.
      {"tall standing", kChipKindTall, 0, 2, 2, false, 4, 1},
      {"tall moving", kChipKindTall, 0, 2, 2, true, 4, 4},
      {"tall facing 7 reads row 2", kChipKindTall, 0, 7, 0, true, 4, 2 * 4 + 1 + 1},
      // 8 directions, kind 2: 4P = 12 columns; moving takes the second group.
      {"extended standing", kChipKindTallExtended, 1, 2, 1, false, 12, 2},
      {"extended moving", kChipKindTallExtended, 1, 2, 1, true, 12, 3 + 1 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view = CharacterChipView::ForPlayer();
    Dress("sheet" + std::to_string(c.kind) + std::to_string(c.eight) + ".png", c.columns);
    gPlayer.chipKind = c.kind;
    gPlayer.eightDirections = c.eight;
    gPlayer.facing = c.facing;
    gPlayer.pattern = c.pattern;
    gPlayer.moving = c.moving ? 1 : 0;
    StandAt(176, 192);
    Draw();
    EXPECT_EQ(view.columns, c.columns);
    EXPECT_EQ(view.cell, c.cell);
  }
}

TEST_F(map_chip_draw, TheOtherMotionFlagsAnimateToo) {
  view = CharacterChipView::ForPlayer();
  Dress("tall.png", 4);
  gPlayer.chipKind = kChipKindTall;
  gPlayer.eightDirections = 0;
  gPlayer.pattern = 2;
  StandAt(176, 192);
  for (auto flag : {&Game_Character::wasMoving, &Game_Character::wasMoving2}) {
    gPlayer.*flag = 1;
    Draw();
    EXPECT_EQ(view.cell, 4);
    gPlayer.*flag = 0;
  }
  gPlayer.animateAlways = 1;
  Draw();
  EXPECT_EQ(view.cell, 4);
}

TEST_F(map_chip_draw, FrameOverrideOnlyBelowTheElementCount) {
  StandAt(176, 192);
  gPlayer.frameOverride = 24;  // 24 cells: elements 0-24, so 24 is the last
  Draw();
  EXPECT_EQ(view.cell, 24);
  gPlayer.frameOverride = 25;
  Draw();
  EXPECT_EQ(view.cell, 2);
}

TEST_F(map_chip_draw, PlainDrawAtOpacity255) {
  StandAt(176, 192);
  EXPECT_EQ(Draw(), (Strings{"Blend(0,255)", "Draw(160,144,hero.png[2],1)", "Tint(255,255,255)"}));
}

TEST_F(map_chip_draw, LowerBodyOnAMarkedTileAtAThirdOfTheOpacity) {
  StandAt(176, 192, true);
  // Cell 2 is column 1 of row 0; the lower 16 of 48 rows at 255 / 3.
  EXPECT_EQ(Draw(), (Strings{"Blend(1,85)", "Region(160,176,32,32,32,16,hero.png[0],1)", "Blend(1,255)",
                             "Region(160,144,32,0,32,32,hero.png[0],1)", "Tint(255,255,255)"}));
  // Raised (or jumping), the body is whole again.
  gPlayer.heightOffset = 1;
  Draw();
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(160,143,hero.png[2],1)"});
}

TEST_F(map_chip_draw, StretchedLowerBodyCutsAndFreesSubImages) {
  gScreenScale = 2;
  StandAt(176, 192, true);
  EXPECT_EQ(Draw(), (Strings{"Blend(1,85)", "Sub(32,32,32,16,hero.png[0])=sub0", "Stretch(320,352,384,384,sub0,1)",
                             "Delete(sub0)", "Blend(1,255)", "Sub(32,0,32,32,hero.png[0])=sub1",
                             "Stretch(320,288,384,352,sub1,1)", "Delete(sub1)", "Tint(255,255,255)"}));
}

TEST_F(map_chip_draw, BlendSettingsAndSoftwareMode) {
  StandAt(176, 192);
  struct Case {
    int16_t blend;
    int16_t opacity;
    int soft;
    const char* expected;
  };
  const Case cases[] = {
      {0, 255, 1, "Blend(1,254)"}, {0, 200, 0, "Blend(1,200)"}, {1, 255, 0, "Blend(2,255)"},
      {2, 100, 0, "Blend(3,100)"}, {3, 90, 0, "Blend(11,90)"},
  };
  for (const Case& c : cases) {
    gPlayer.blendMode = c.blend;
    gPlayer.opacity = c.opacity;
    gSoftMode = c.soft;
    EXPECT_EQ(Draw().front(), c.expected) << c.blend << " " << c.opacity;
  }
  gSoftMode = 0;
}

TEST_F(map_chip_draw, NoOpacityDrawsNothingNotEvenTheShadow) {
  SetSystemDbType(9, {"shadow.png"});
  WriteImage("shadow.png", MakeShadowSheet(32, 16, 6, 4));
  gPlayer.options = {0};
  StandAt(176, 192);
  Draw();
  EXPECT_EQ(CallsOf("Stretch("), Strings{"Stretch(160,176,192,192,shadow.png[2],1)"});
  EXPECT_EQ(CallsOf("Draw(").size(), 1u);
  gPlayer.opacity = 0;
  EXPECT_TRUE(Draw().empty());
  // An opacity change below the opacity itself.
  gPlayer.opacity = 100;
  gPlayer.opacityTarget = -150;
  gPlayer.opacityStart = -150;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(map_chip_draw, ZoomMovesAndScalesAboutItsCentre) {
  gMapState.viewZoom = 200;
  gMapState.viewZoomX = 160;
  gMapState.viewZoomY = 120;
  StandAt(200, 100);
  Draw();
  EXPECT_EQ(CallsOf("Stretch("), Strings{"Stretch(208,-16,272,80,hero.png[2],1)"});
}

// A save may hold any zoom and centre, and a character's own shake any
// offset: at the far ends of all three the zoomed position still comes out
// whole (far left of or above the screen), and nothing is drawn.
TEST_F(map_chip_draw, FarZoomOfAFarCharacterDrawsNothing) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  StandAt(176, 192);
  gMapState.viewZoom = kMin;
  for (const bool vertical : {false, true}) {
    gMapState.viewZoomX = vertical ? 0 : kMin;
    gMapState.viewZoomY = vertical ? kMin : 0;
    gPlayer.shakeOffsetX = vertical ? 0 : kMax;
    gPlayer.shakeOffsetY = vertical ? kMax : 0;
    Draw();
    EXPECT_TRUE(CallsOf("Draw(").empty()) << vertical;
    EXPECT_TRUE(CallsOf("Stretch(").empty()) << vertical;
  }
}

TEST_F(map_chip_draw, ShadowShrinksAsTheCharacterRises) {
  SetSystemDbType(9, {"", "shadow.png"});
  WriteImage("shadow.png", MakeShadowSheet(32, 16, 6, 4));
  gPlayer.options = {1};
  StandAt(176, 192);
  gPlayer.heightOffset = 40;
  const Strings calls = Draw();
  ASSERT_GE(calls.size(), 3u);
  // Half width 16: 10 off each side, 5 off top and bottom; the base stays
  // at 192 while the body rises by 40.
  EXPECT_EQ(calls[1], "Stretch(170,181,182,187,shadow.png[2],1)");
  EXPECT_EQ(calls[2], "Draw(160,104,hero.png[2],1)");
}

TEST_F(map_chip_draw, NoShadowWithoutTheSettingOrForRow255) {
  SetSystemDbType(9, {"shadow.png"});
  WriteImage("shadow.png", MakeShadowSheet(32, 16, 6, 4));
  gPlayer.options = {0};
  SetSettingByte(kSettingByteShadows, 0);
  StandAt(176, 192);
  Draw();
  EXPECT_EQ(view.shadowEntry, -1);
  EXPECT_TRUE(CallsOf("Stretch(").empty());
  SetSettingByte(kSettingByteShadows, 1);
  gPlayer.options = {255};
  gPlayer.appliedShadow = -1;
  Draw();
  EXPECT_EQ(view.shadowEntry, -1);
  EXPECT_EQ(LoadsOf("shadow.png"), 0);
}

TEST_F(map_chip_draw, ColourEffectDrawsTwiceAndNegativeDarkensOnlyTheFirst) {
  StandAt(176, 192);
  gPlayer.flashFramesLeft = 10;
  gPlayer.flashDuration = 10;
  gPlayer.flashColor = (200 << 16) | (100 << 8) | 100;
  // +100 % is 100 × 2.55 in double, a little below 255: 254 after the cut.
  EXPECT_EQ(Draw(), (Strings{"Blend(0,255)", "Tint(255,255,255)", "Draw(160,144,hero.png[2],1)", "Blend(2,255)",
                             "Tint(254,0,0)", "Draw(160,144,hero.png[2],1)", "Tint(255,255,255)"}));
  gPlayer.flashColor = (0 << 16) | (100 << 8) | 100;
  EXPECT_EQ(Draw(), (Strings{"Blend(0,255)", "Tint(1,255,255)", "Draw(160,144,hero.png[2],1)", "Blend(2,255)",
                             "Tint(-254,0,0)", "Draw(160,144,hero.png[2],1)", "Tint(255,255,255)"}));
}

TEST_F(map_chip_draw, ColourCycleAddsToTheFlash) {
  StandAt(176, 192);
  // Mode 1 at phase 2 of 4: half the cycle colour; green 160 is +60 % at
  // full strength, so 30 % → 76 levels.
  gPlayer.colorCyclePeriod = 4;
  gPlayer.colorCyclePhase = 2;
  gPlayer.colorCycleMode = 1;
  gPlayer.colorCycleColor = (100 << 16) | (160 << 8) | 100;
  const Strings calls = Draw();
  EXPECT_EQ(calls[1], "Tint(255,255,255)");
  EXPECT_EQ(calls[4], "Tint(0,76,0)");
}

TEST_F(map_chip_draw, TheToneTintIsRestoredAndTheBlendIsNot) {
  StandAt(176, 192);
  gSystemState.screenTone.toneCurrent[0] = -55;
  gSystemState.screenTone.toneCurrent[1] = 10;
  gSystemState.screenTone.toneCurrent[2] = 0;
  EXPECT_EQ(Draw(), (Strings{"Blend(0,255)", "Draw(160,144,hero.png[2],1)", "Tint(200,255,255)"}));
}

TEST_F(map_chip_draw, CullingAtEachLimit) {
  struct Case {
    int x;
    int y;
    bool drawn;
  };
  const Case cases[] = {
      {-64, 192, true}, {-65, 192, false},  // X + 32 < -32
      {704, 192, true}, {705, 192, false},  // X - 32 > 640 + 32
      {176, -128, true}, {176, -129, false},  // the base above -4 chips
      {176, 560, true}, {176, 561, false},  // Y - 48 > 480 + 32
  };
  for (const Case& c : cases) {
    StandAt(c.x, c.y);
    Draw();
    EXPECT_EQ(CallsOf("Draw(").size(), c.drawn ? 1u : 0u) << c.x << "," << c.y;
  }
}

TEST_F(map_chip_draw, SystemValue49MovesTheBodyAndTheShadowDown) {
  SetSystemDbType(9, {"shadow.png"});
  WriteImage("shadow.png", MakeShadowSheet(32, 16, 6, 4));
  gPlayer.options = {0};
  gSystemState.systemValue49 = 7;
  StandAt(176, 192);
  EXPECT_EQ(Draw(), (Strings{"Blend(0,255)", "Stretch(160,183,192,199,shadow.png[2],1)",
                             "Draw(160,151,hero.png[2],1)", "Tint(255,255,255)"}));
}

TEST_F(map_chip_draw, TheViewNamesItsCharacter) {
  UseMap({"...."}, {{'.', {0, kEmptyCell, kEmptyCell}}}, std::vector<int32_t>(40, 0));
  gMapState.events.resize(1);
  gMapState.events[0].graphicName = "hero.png";
  gMapState.events[0].options = {255};
  CharacterChipView eventView = CharacterChipView::ForMapEvent(0);
  CharacterChipView::Draw(eventView);
  EXPECT_EQ(gMapState.events[0].chipView.view, &eventView);
  EXPECT_FALSE(CallsOf("Draw(").empty());
  // The list was rebuilt without the event: the view draws nothing.
  gMapState.events.clear();
  ClearCalls();
  CharacterChipView::Draw(eventView);
  EXPECT_TRUE(Calls().empty());
  // No map: nothing.
  gMapState.mapNumber = -1;
  CharacterChipView::Draw(view);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
