// The character record: the settings it takes from Game.dat, the moving
// test, placement on the map with its report, the graphic and overlay
// setters, the transfer's animation reset and copies without a view.
#include <gtest/gtest.h>

#include "map/character_chip_view.h"
#include "map_fixture.h"

namespace {

// Adds nothing to MapFixture: the tests below use its reports list and SetSettingByte as they are.
class map_character : public MapFixture {};

// The kind comes from markers found anywhere in the name, not only at its end, with the extension
// in either case. "xT.PNGy" still gives 1. "TX" outranks "T" even in "T.pngTX.png", where "T"
// comes first. "$.PNGT.png" gives -1, and a lowercase "t" is no marker.
TEST_F(map_character, SetGraphicMarksTheSheetLayoutByName) {
  const struct {
    const char* name;
    int16_t kind;
  } cases[] = {{"hero.png", 0}, {"a$.png", -1}, {"bT.png", 1}, {"cTX.PNG", 2}, {"xT.PNGy", 1}, {"T.pngTX.png", 2},
               {"$.PNGT.png", -1}, {"t.png", 0}};
  Game_Character c;
  for (const auto& k : cases) {
    // Cleared on each round, so the check below proves that this call raised it.
    gRuntimeState.refreshEventGraphics = 0;
    EXPECT_EQ(Game_Character::SetGraphic(c, k.name), -1) << k.name;
    EXPECT_EQ(c.graphicName, k.name);
    EXPECT_EQ(c.chipKind, k.kind) << k.name;
    EXPECT_EQ(gRuntimeState.refreshEventGraphics, 1);
  }
  // An erased map event keeps what it had; an erased player does not.
  Game_Event erased;
  erased.id = 3;
  erased.erased = 1;
  erased.graphicName = "old.png";
  gRuntimeState.refreshEventGraphics = 0;
  // The erased event's call returns 0 and requests no refresh, while the erased player's call
  // returns -1, as the successful calls above do.
  EXPECT_EQ(Game_Character::SetGraphic(erased, "bT.png"), 0);
  EXPECT_EQ(erased.graphicName, "old.png");
  EXPECT_EQ(gRuntimeState.refreshEventGraphics, 0);
  gPlayer.erased = 1;
  EXPECT_EQ(Game_Character::SetGraphic(gPlayer, "bT.png"), -1);
}

TEST_F(map_character, OverlayChipSlotsClampAndTrailingEmptyOnesGo) {
  Game_Character c;
  // Slots count from 1 to 5, are clamped into that range and are stored at slot − 1. Here 9
  // becomes slot 5, element 4, and the list is padded with empty names up to it.
  Game_Character::SetOverlayChip(c, "e", 9);
  EXPECT_EQ(c.overlayNames, (std::vector<std::string>{"", "", "", "", "e"}));
  EXPECT_EQ(c.overlayChanged, 1);
  Game_Character::SetOverlayChip(c, "a", 0);
  Game_Character::SetOverlayChip(c, "c", 3);
  // Clearing slot 5 empties element 4 and trims the empty tail, leaving three. Slot 0 above
  // clamped to element 0, and slot 3 went to element 2.
  Game_Character::SetOverlayChip(c, "", 5);
  EXPECT_EQ(c.overlayNames, (std::vector<std::string>{"a", "", "c"}));
  // Trimming drops every trailing empty name, so clearing element 2 takes the empty element 1 with
  // it.
  Game_Character::SetOverlayChip(c, "", 3);
  EXPECT_EQ(c.overlayNames, (std::vector<std::string>{"a"}));
  Game_Character::SetOverlayChip(c, "", 1);
  EXPECT_TRUE(c.overlayNames.empty());
  Game_Event erased;
  // An erased character with id 0 takes no overlay and leaves overlayChanged at 0.
  erased.erased = 1;
  erased.id = 0;
  Game_Character::SetOverlayChip(erased, "x", 2);
  EXPECT_TRUE(erased.overlayNames.empty());
  EXPECT_EQ(erased.overlayChanged, 0);
}

// The resting position is x × 64 plus sub × 4, here 128 + 12 = 140. IsMoving is true when the
// drawn position differs from it on either axis, and it also stores the answer in moving.
TEST_F(map_character, MovingComparesTheDrawnPositionWithTheGridAndOffset) {
  Game_Character c;
  c.x = 2;
  c.subX = 3;
  c.drawX = 2 * 64 + 12;
  EXPECT_FALSE(Game_Character::IsMoving(c));
  EXPECT_EQ(c.moving, 0);
  c.drawX = 2 * 64;
  EXPECT_TRUE(Game_Character::IsMoving(c));
  EXPECT_EQ(c.moving, 1);
  c.drawX = 2 * 64 + 12;
  c.y = 1;
  c.subY = 1;
  c.drawY = 64;
  // Only y differs here: 1 × 64 + 1 × 4 = 68 against 64.
  EXPECT_TRUE(Game_Character::IsMoving(c));
}

TEST_F(map_character, MoveToPlacesInTilesOrHalfTilesAndReportsPastTheEdges) {
  gMapState.mapDef.properties.width = 20;
  gMapState.mapDef.properties.height = 15;
  gMapState.mapNumber = 4;
  struct Case {
    int unit;
    int32_t px, py;
    int32_t x, y;
    bool reported;
  };
  // Unit 0 gives whole tiles, doubled to half tiles (3, 4 → 6, 8), and unit 1 takes half tiles as
  // they are. Past an edge the position clamps to the last whole tile, 2 × (20 − 1) = 38, although
  // 39 given directly stays. Negatives clamp to 0, and each clamp files one report. INT32_MAX
  // tiles still lands on 38.
  const Case cases[] = {
      {0, 3, 4, 6, 8, false},     {0, 20, 5, 38, 10, true},  {0, 5, 15, 10, 28, true},
      {0, -1, 0, 0, 0, true},     {1, 6, 14, 6, 14, false},  {1, 40, 3, 38, 3, true},
      {1, 39, 3, 39, 3, false},   {1, -3, 2, 0, 2, true},    {1, 7, 30, 7, 28, true},
      {0, 2147483647, 0, 38, 0, true},
  };
  for (const Case& c : cases) {
    reports.clear();
    Game_Character ch;
    ch.id = 7;
    ch.subX = 5;
    ch.savedFacing = 4;
    Game_Character::MoveTo(ch, c.px, c.py, c.unit);
    EXPECT_EQ(ch.x, c.x) << c.unit << " " << c.px << "," << c.py;
    EXPECT_EQ(ch.y, c.y) << c.unit << " " << c.px << "," << c.py;
    // The drawn position is set to the grid, and subX and savedFacing are cleared.
    EXPECT_EQ(ch.drawX, c.x * 64);
    EXPECT_EQ(ch.drawY, c.y * 64);
    EXPECT_EQ(ch.subX, 0);
    EXPECT_EQ(ch.savedFacing, 0);
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.unit << " " << c.px << "," << c.py;
  }
  reports.clear();
  Game_Character ch;
  ch.id = 7;
  Game_Character::MoveTo(ch, 20, 5, 0);
  ASSERT_EQ(reports.size(), 1u);
  // The first line names the character id, the tile position as given and the map number. The next
  // gives the largest tile position, and the last is the tag PLACE.
  EXPECT_EQ(reports[0][0], "Error: attempted to move character 7 outside the map [X20 Y5](Map4)");
  EXPECT_EQ(reports[0][1], "It is forced inside the map. The largest position of this map is [19,14]");
  EXPECT_EQ(reports[0][2], "PLACE");
}

TEST_F(map_character, SettingsComeFromGameDat) {
  // Pattern count 3: standing on column 1; 5: column 2 (and walking from
  // it); any other count leaves the base as it was.
  SetSettingByte(kSettingBytePatternCount, 5);
  Game_Character five;
  EXPECT_EQ(five.pattern, 2);
  EXPECT_EQ(five.patternBase, 2);
  EXPECT_EQ(five.stopPattern, 2);
  // A count of 4 leaves the pattern fields as they were.
  SetSettingByte(kSettingBytePatternCount, 4);
  Game_Character::ApplySettings(five);
  EXPECT_EQ(five.stopPattern, 2);
  SetSettingByte(kSettingBytePatternCount, 3);
  Game_Character::ApplySettings(five);
  EXPECT_EQ(five.patternBase, 1);
  EXPECT_EQ(five.stopPattern, 1);
  // ApplySettings moves the base and the standing column but not the current pattern.
  EXPECT_EQ(five.pattern, 2);
  Game_Character three;
  EXPECT_EQ(three.pattern, 1);

  EXPECT_EQ(three.stepSize, 1);
  EXPECT_EQ(three.tall, 0);
  EXPECT_EQ(three.eightDirections, 1);
  // Step-size byte 1 gives stepSize 2, and an eight-directions byte of 4 clears the flag that the
  // starting settings leave at 1.
  SetSettingByte(kSettingByteStepSize, 1);
  SetSettingByte(kSettingByteTall, 1);
  SetSettingByte(kSettingByteEightDirections, 4);
  Game_Character other;
  EXPECT_EQ(other.stepSize, 2);
  EXPECT_EQ(other.tall, 1);
  EXPECT_EQ(other.eightDirections, 0);
  // The player and its five followers.
  Game_Player player;
  EXPECT_EQ(player.isPlayer, 1);
  EXPECT_EQ(player.slideAllowed, 1);
  // Follower ids run -3, -4 and on down the list.
  for (size_t k = 0; k < player.followers.size(); ++k) {
    EXPECT_EQ(player.followers[k].id, -3 - static_cast<int>(k));
    EXPECT_EQ(player.followers[k].isFollower, 1);
    EXPECT_EQ(player.followers[k].passThrough, 1);
    EXPECT_EQ(player.followers[k].isPlayer, 0);
  }
}

TEST_F(map_character, TransferResetAndCopies) {
  Game_Character c;
  c.pattern = 0;
  c.stopPattern = 1;
  c.animAccumulator = 5.5;
  c.jumpFrames = 9;
  c.appliedShadow = 4;
  // ResetAnimation puts the pattern on stopPattern, zeroes the accumulator and the jump, and sets
  // appliedShadow to -1.
  Game_Character::ResetAnimation(c);
  EXPECT_EQ(c.pattern, 1);
  EXPECT_EQ(c.animAccumulator, 0.0);
  EXPECT_EQ(c.jumpFrames, 0);
  EXPECT_EQ(c.appliedShadow, -1);
  // Without walking or idle animation the pattern stays.
  c.pattern = 0;
  c.walkAnimation = 0;
  Game_Character::ResetAnimation(c);
  EXPECT_EQ(c.pattern, 0);

  // A copy never reaches the original's view.
  CharacterChipView view;
  c.chipView.view = &view;
  Game_Character copy = c;
  EXPECT_EQ(copy.chipView.view, nullptr);
  copy.chipView.view = &view;
  // Assignment clears the view too, even one the target already held, and leaves the source's view
  // in place.
  copy = c;
  EXPECT_EQ(copy.chipView.view, nullptr);
  EXPECT_EQ(c.chipView.view, &view);
}

}  // namespace
