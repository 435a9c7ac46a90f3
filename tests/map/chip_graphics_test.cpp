// Keeping a view in step with its character's graphic: the sheet layouts,
// the loads counted through the cache (none for a change of pattern or
// facing), tile chips, shadows, the overlay chips with their checks, and
// the view shown again once a failed sheet is replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/map_game_builder.h"
#include "data/records/game_info.h"
#include "map/character_chip_view.h"
#include "runtime/runtime_state.h"
#include "support/map_draw_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The fixture gives one player view drawn on a four-cell map with three patterns and shadows on.
// Its view persists across Draw calls, so each test's load and report counts follow from what that
// view kept from earlier draws.
class map_chip_graphics : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    SetSettingByte(kSettingBytePatternCount, 3);
    SetSettingByte(kSettingByteShadows, 1);
    UseMap({"...."}, {{'.', {0, kEmptyCell, kEmptyCell}}}, std::vector<int32_t>(40, 0));
    gPlayer.eightDirections = 1;
    gPlayer.options = {255};
    gPlayer.drawX = 64;
    gPlayer.drawY = 64;
  }

  void Wear(const std::string& name, int16_t kind = kChipKindNormal) {
    gPlayer.graphicName = name;
    // An index of -1 makes the named sheet the graphic; the tile tests below set a non-negative
    // index to draw from the base tileset instead.
    gPlayer.graphicIndex = -1;
    gPlayer.chipKind = kind;
  }

  void Draw() { CharacterChipView::Draw(view); }

  // Built once per test, so a later Draw compares against what the earlier one loaded.
  CharacterChipView view = CharacterChipView::ForPlayer();
};

TEST_F(map_chip_graphics, SheetLayoutsAndCellSizes) {
  struct Case {
    const char* name;
    int16_t kind;
    uint8_t eight;
    int width;
    int height;
    int columns;
    int cellWidth;
    int cellHeight;
  };
  // Cell size is the image divided by its layout. For example, tall4 gives 128 ÷ 4 = 32 wide and
  // 192 ÷ 4 rows = 48 high, and normal8 gives 192 ÷ 6 = 32 by 128 ÷ 4 = 32. The single-frame sheet
  // is one whole 50 × 70 cell.
  const Case cases[] = {
      {"tall4.png", kChipKindTall, 0, 128, 192, 4, 32, 48},        // (2 × 3 + 2) ÷ 2 columns
      {"extended8.png", kChipKindTallExtended, 1, 384, 192, 12, 32, 48},  // 4 × 3
      {"normal8.png", kChipKindNormal, 1, 192, 128, 6, 32, 32},
      {"one$.png", kChipKindSingleFrame, 1, 50, 70, 1, 50, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteImage(c.name, MakeSolidImage(c.width, c.height, {10, 20, 30, 255}));
    Wear(c.name, c.kind);
    gPlayer.eightDirections = c.eight;
    Draw();
    EXPECT_EQ(view.columns, c.columns);
    EXPECT_EQ(view.cellWidth, c.cellWidth);
    EXPECT_EQ(view.cellHeight, c.cellHeight);
    EXPECT_EQ(view.anchorHalfWidth, c.cellWidth / 2);
    EXPECT_EQ(view.anchorHeight, c.cellHeight);
    // The character keeps the cell size for its own users.
    EXPECT_EQ(gPlayer.cellWidth, c.cellWidth);
    EXPECT_EQ(gPlayer.cellHeight, c.cellHeight);
  }
  // Each sheet load records its columns, its rows, a 0 (the tileset load records 1) and the name,
  // once per case.
  EXPECT_EQ(CallsOf("Load("), (Strings{"Load(4,4,0,tall4.png)", "Load(12,4,0,extended8.png)", "Load(6,4,0,normal8.png)",
                                       "Load(1,1,0,one$.png)"}));
}

TEST_F(map_chip_graphics, PatternOrFacingChangesLoadNothing) {
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  Draw();
  // ASSERT so the count after the loop measures only the pattern and facing changes.
  ASSERT_EQ(LoadsOf("hero.png"), 1);
  for (int16_t facing : {2, 4, 6, 8, 9}) {
    gPlayer.facing = facing;
    // facing % 3 keeps the pattern within the three patterns set in SetUp.
    gPlayer.pattern = static_cast<int16_t>(facing % 3);
    Draw();
  }
  EXPECT_EQ(LoadsOf("hero.png"), 1);
  // The frame's refresh request reloads every view once.
  gRuntimeState.refreshEventGraphics = 1;
  Draw();
  gRuntimeState.refreshEventGraphics = 0;
  EXPECT_EQ(LoadsOf("hero.png"), 2);
}

// Six columns of 32 match the three-pattern layout for eight directions (2 × 3), the same as the
// fixture's pattern count of 3.
TEST_F(map_chip_graphics, APatternCountOf0LaysSheetsOutAs3) {
  SetSettingByte(kSettingBytePatternCount, 0);
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  Draw();
  EXPECT_EQ(view.columns, 6);
  EXPECT_EQ(view.cellWidth, 32);
}

TEST_F(map_chip_graphics, AnEmptiedNameDrawsNothingAndHasNoShadow) {
  SetSystemDbType(9, {"shadow.png"});
  WriteImage("shadow.png", MakeShadowSheet(32, 16, 6, 4));
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  // Option 0 picks the first name of the shadow list, so a shadow entry exists before the name is
  // emptied.
  gPlayer.options = {0};
  Draw();
  EXPECT_NE(view.shadowEntry, -1);
  Wear("");
  ClearCalls();
  Draw();
  EXPECT_EQ(view.imageEntry, -1);
  EXPECT_EQ(view.shadowEntry, -1);
  EXPECT_TRUE(CallsOf("Draw(").empty());
  EXPECT_TRUE(CallsOf("Stretch(").empty());
}

TEST_F(map_chip_graphics, TheShadowReloadsOnlyWhenItsNumberOrTheSheetChanges) {
  // The first name is empty, so option 1 selects shadow1.png (40 wide, half 20) and option 2
  // selects shadow2.png (20 wide, half 10).
  SetSystemDbType(9, {"", "shadow1.png", "shadow2.png"});
  WriteImage("shadow1.png", MakeShadowSheet(40, 16, 6, 4));
  WriteImage("shadow2.png", MakeShadowSheet(20, 8, 6, 4));
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  gPlayer.options = {1};
  Draw();
  // A second draw with the same option and sheet must not load the shadow again.
  Draw();
  EXPECT_EQ(LoadsOf("shadow1.png"), 1);
  EXPECT_EQ(view.shadowHalfWidth, 20);
  EXPECT_EQ(view.shadowHeight, 16);
  EXPECT_EQ(view.shadowColumns, 6);
  gPlayer.options = {2};
  Draw();
  EXPECT_EQ(view.shadowHalfWidth, 10);
  EXPECT_EQ(gPlayer.appliedShadow, 2);
}

TEST_F(map_chip_graphics, TileChipsComeFromTheBaseTileset) {
  gMapState.baseTileImageName = "base.png";
  WriteImage("base.png", MakeNumberedTiles(32, 32, 8, 2));
  // Index 9 gives cell 10 of the 8 × 2 tileset, so tile chips count from one past the index. They
  // take no shadow.
  gPlayer.graphicIndex = 9;
  Draw();
  EXPECT_EQ(CallsOf("Load("), Strings{"Load(32,32,1,base.png)"});
  EXPECT_EQ(view.cell, 10);
  EXPECT_EQ(view.columns, 8);
  EXPECT_EQ(view.shadowEntry, -1);
  EXPECT_EQ(gPlayer.appliedShadow, -1);
  // Bottom centre at (32, 48): the chip's top-left at (16, 16).
  EXPECT_EQ(CallsOf("Draw("), Strings{"Draw(16,16,base.png[10],1)"});
}

TEST_F(map_chip_graphics, OverlaysLoadOnceAndAllAgainWhenTheKindChanges) {
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  WriteImage("hat.png", MakeCharacterSheet(32, 48, 6, 4));
  WriteImage("cape.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  Game_Character::SetOverlayChip(gPlayer, "hat.png", 1);
  Game_Character::SetOverlayChip(gPlayer, "cape.png", 2);
  // Overlay slots 1 and 2 are drawn after the body, in slot order, at the same spot and cell.
  // overlayChanged is back to 0 once they are loaded.
  Draw();
  EXPECT_EQ(gPlayer.overlayChanged, 0);
  EXPECT_EQ(LoadsOf("hat.png"), 1);
  // The overlays draw the body's cell over it.
  EXPECT_EQ(CallsOf("Draw("), (Strings{"Draw(16,0,hero.png[2],1)", "Draw(16,0,hat.png[2],1)", "Draw(16,0,cape.png[2],1)"}));
  // The same names again: nothing loads.
  Game_Character::SetOverlayChip(gPlayer, "hat.png", 1);
  Draw();
  EXPECT_EQ(LoadsOf("hat.png"), 1);
  EXPECT_EQ(LoadsOf("cape.png"), 1);
  // Another chip kind loads the sheet and every overlay again.
  WriteImage("heroT.png", MakeCharacterSheet(32, 48, 8, 4));
  WriteImage("hatT.png", MakeCharacterSheet(32, 48, 8, 4));
  // The chip kind changes, so cape.png reloads although its name is unchanged, bringing its count
  // to 2.
  Wear("heroT.png", kChipKindTall);
  Game_Character::SetOverlayChip(gPlayer, "hatT.png", 1);
  Draw();
  EXPECT_EQ(LoadsOf("hatT.png"), 1);
  EXPECT_EQ(LoadsOf("cape.png"), 2);
}

TEST_F(map_chip_graphics, AnOverlayOfAnotherSizeIsReportedAndRemoved) {
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  WriteImage("narrow.png", MakeSolidImage(190, 192, {1, 2, 3, 255}));
  Wear("hero.png");
  Game_Character::SetOverlayChip(gPlayer, "narrow.png", 1);
  // The base sheet is 6 × 32 by 4 × 48, which is 192 × 192, so the 190 × 192 overlay fails the
  // check. The report carries the message, the name and "PLACE".
  Draw();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Strings{"重ねキャラチップのサイズがベースと異なります！ > 横190 縦192 (ベース 192 x 192)",
                                 "narrow.png", "PLACE"}));
  // Either form counts as removed: no names at all, or an empty first slot.
  EXPECT_TRUE(gPlayer.overlayNames.empty() || gPlayer.overlayNames[0].empty());
  EXPECT_EQ(view.overlayEntries[0], -1);
  // With the overlay gone, the next draw has nothing to check and nothing new to report.
  Draw();
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(map_chip_graphics, SingleImageOverlaysMustMatchTheWholeImage) {
  WriteImage("statue$.png", MakeSolidImage(40, 60, {1, 2, 3, 255}));
  WriteImage("glow$.png", MakeSolidImage(40, 60, {9, 9, 9, 255}));
  WriteImage("small$.png", MakeSolidImage(40, 59, {9, 9, 9, 255}));
  Wear("statue$.png", kChipKindSingleFrame);
  Game_Character::SetOverlayChip(gPlayer, "glow$.png", 1);
  Game_Character::SetOverlayChip(gPlayer, "small$.png", 2);
  // A single-frame overlay is compared with the whole 40 × 60 image. The 40 × 59 one is emptied
  // while glow$.png in slot 1 stays.
  Draw();
  EXPECT_NE(view.overlayEntries[0], -1);
  EXPECT_EQ(view.overlayEntries[1], -1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0][0], "重ねキャラチップのサイズがベースと異なります！ > 横40 縦59 (ベース 40 x 60)");
  EXPECT_EQ(gPlayer.overlayNames, (Strings{"glow$.png", ""}));
}

TEST_F(map_chip_graphics, TileChipsCarryNoOverlays) {
  gMapState.baseTileImageName = "base.png";
  WriteImage("base.png", MakeNumberedTiles(32, 32, 8, 2));
  gPlayer.graphicIndex = 3;
  Game_Character::SetOverlayChip(gPlayer, "hat.png", 1);
  // The overlay is refused before any load, so hat.png is never read. Its name is cleared and the
  // report names no file.
  Draw();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Strings{"タイル画像には重ねキャラチップは使えません！", "", "PLACE"}));
  EXPECT_TRUE(gPlayer.overlayNames[0].empty());
  EXPECT_EQ(LoadsOf("hat.png"), 0);
}

TEST_F(map_chip_graphics, AMissingOverlayIsReportedOnceAndTheCharacterStays) {
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  Game_Character::SetOverlayChip(gPlayer, "gone.png", 1);
  // Three draws give one report. Each draw still draws the body alone, so there is one Draw call
  // per frame.
  Draw();
  Draw();
  Draw();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(view.hidden, 0);
  EXPECT_EQ(gPlayer.overlayChanged, 0);
  EXPECT_EQ(CallsOf("Draw(").size(), 3u);
}

TEST_F(map_chip_graphics, ALaterGoodSheetShowsTheCharacterAgain) {
  Wear("gone.png");
  // A sheet that fails to load hides the view and reports once.
  Draw();
  EXPECT_EQ(view.hidden, 1);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_TRUE(CallsOf("Draw(").empty());
  WriteImage("hero.png", MakeCharacterSheet(32, 48, 6, 4));
  Wear("hero.png");
  // A good sheet clears hidden on the next draw, with no further report.
  Draw();
  EXPECT_EQ(view.hidden, 0);
  EXPECT_EQ(CallsOf("Draw(").size(), 1u);
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
