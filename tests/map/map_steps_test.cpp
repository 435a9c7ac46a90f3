// Steps, slides, random and toward/away steps with the game's random
// generator, jumps, turns, facing the player or a vector, and the pixel
// slide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_fixture.h"
#include "runtime/game_random.h"

namespace {

class map_steps : public MapFixture {
 protected:
  // The draw the next GameRandom call gives, without using it up.
  static int32_t PeekDraw(int32_t seed) {
    GameRandom(kGameRandomSet, seed);
    const int32_t r = GameRandom(kGameRandomDraw, 0);
    GameRandom(kGameRandomSet, seed);
    return r;
  }
  // A seed whose next draw is odd (or even).
  static int32_t SeedWithParity(bool odd) {
    for (int32_t seed = 1;; ++seed) {
      if (((PeekDraw(seed) & 1) != 0) == odd) return seed;
    }
  }
  static void SetDataVersion(int16_t version) { gGameInfo.settingValues[kSettingValueDataVersion] = version; }
};

const std::vector<std::string> kOpen(8, "........");

TEST_F(map_steps, StraightStepsMoveTurnAndClearOffsets) {
  UseGrid({"....", "..T.", "....", "...."}, 0xF);
  Game_Character c;
  c.id = 1;
  Place(c, 0, 2);
  c.framesSinceMove = 50;
  Game_Character::MoveRight(c, false);
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.facing, 6);
  EXPECT_EQ(c.lastStepDir, 6);
  EXPECT_EQ(c.framesSinceMove, 0);
  EXPECT_TRUE(Game_Character::IsMoving(c));
  // Blocked by the wall at tile (2, 1): no turn without the turn flag.
  Place(c, 2, 2);
  c.facing = 2;
  Game_Character::MoveRight(c, false);
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.facing, 2);
  Game_Character::MoveRight(c, true);
  EXPECT_EQ(c.facing, 6);
  // A fixed facing never turns.
  c.directionFix = 1;
  Game_Character::MoveDown(c, true);
  EXPECT_EQ(c.facing, 6);
  EXPECT_EQ(c.y, 3);
  c.directionFix = 0;
  // A blocked step left (up) drops the x (y) offset.
  Place(c, 0, 2);
  c.subX = 5;
  c.subY = 7;
  Game_Character::MoveLeft(c, false);
  EXPECT_EQ(c.subX, 0);
  Place(c, 0, 0);
  c.subY = 7;
  Game_Character::MoveUp(c, false);
  EXPECT_EQ(c.subY, 0);
  // After a step right, an offset that the next step right would push into
  // the wall is dropped.
  Place(c, 1, 2);
  c.subX = 4;
  Game_Character::MoveRight(c, false);
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.subX, 0);
}

TEST_F(map_steps, DiagonalsNeedAllFourTestsAndSlideVerticalFirst) {
  // The wall at tile (1, 1) blocks only the corner of a step down-right
  // from (0, 0).
  UseGrid({"....", ".T..", "....", "...."}, 0xF);
  Game_Character c;
  c.id = 1;
  Place(c, 0, 0);
  Game_Character::MoveDownRight(c, false);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  c.slideAllowed = 1;
  Game_Character::MoveDownRight(c, false);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 1);
  EXPECT_EQ(c.lastStepDir, 2);
  EXPECT_EQ(c.facing, 3);
  // The last step was already down: the horizontal part goes first.
  Place(c, 0, 0);
  Game_Character::MoveDownRight(c, false);
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 0);
  EXPECT_EQ(c.lastStepDir, 6);
  // A slide for the current step only.
  c.slideAllowed = 0;
  c.slideNow = 1;
  Place(c, 0, 0);
  c.lastStepDir = 0;
  Game_Character::MoveDownRight(c, false);
  EXPECT_EQ(c.y, 1);

  // An open diagonal moves both ways; a 4-direction character faces by
  // its current facing.
  UseGrid(kOpen);
  Place(c, 2, 2);
  Game_Character::MoveUpLeft(c, false);
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 1);
  EXPECT_EQ(c.facing, 7);
  EXPECT_EQ(c.lastStepDir, 7);
  c.eightDirections = 0;
  c.facing = 4;
  Game_Character::MoveDownRight(c, false);
  EXPECT_EQ(c.facing, 6);
  c.facing = 8;
  Game_Character::MoveDownRight(c, false);
  EXPECT_EQ(c.facing, 2);
}

TEST_F(map_steps, ThePlayerRecordsItsSteps) {
  UseGrid(kOpen);
  Place(gPlayer, 4, 4);
  Game_Character::MoveRight(gPlayer, true);
  Game_Character::MoveDownLeft(gPlayer, true);
  EXPECT_EQ(gPlayer.stepHistory, (std::vector<int32_t>{1, 6}));
  EXPECT_EQ(gPlayer.historyRecorded, 1);
  gPlayer.singleStepMode = 1;
  Game_Character::MoveUp(gPlayer, true);
  EXPECT_EQ(gPlayer.lastSingleStep, 8);
  EXPECT_EQ(gPlayer.stepHistory.size(), 2u);
  // Other characters record nothing.
  Game_Character c;
  Game_Character::RecordStep(c, 2);
  EXPECT_EQ(c.historyRecorded, 0);
}

TEST_F(map_steps, RandomStepsDrawFromTheGamesGenerator) {
  UseGrid(kOpen);
  const int eight[] = {2, 4, 6, 8, 1, 3, 7, 9};
  const auto delta = [](int d) {
    return std::pair<int, int>{(d == 3 || d == 6 || d == 9) - (d == 1 || d == 4 || d == 7),
                               (d >= 1 && d <= 3) - (d >= 7 && d <= 9)};
  };
  for (int mode : {8, 4}) {
    SetSettingByte(kSettingByteMovementMode, static_cast<uint8_t>(mode));
    for (int32_t seed : {7, 99, 1234, 55555, 987654}) {
      Game_Character c;
      c.id = 1;
      Place(c, 6, 3);
      const int d = eight[PeekDraw(seed) & (mode == 8 ? 7 : 3)];
      Game_Character::MoveRandom(c);
      EXPECT_EQ(c.x - 6, delta(d).first) << mode << " " << seed;
      EXPECT_EQ(c.y - 3, delta(d).second) << mode << " " << seed;
    }
  }
  SetSettingByte(kSettingByteMovementMode, 0);
  Game_Character c;
  Place(c, 6, 3);
  GameRandom(kGameRandomSet, 5);
  Game_Character::MoveRandom(c);
  EXPECT_EQ(c.x, 6);
  EXPECT_EQ(c.y, 3);
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), 5);
}

TEST_F(map_steps, TowardThePlayer) {
  UseGrid(kOpen);
  Place(gPlayer, 6, 6);
  Game_Character c;
  c.id = 1;
  // Eight directions: the diagonal, and the slide allowed for this step.
  Place(c, 2, 2);
  Game_Character::MoveTowardPlayer(c);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, 3);
  EXPECT_EQ(c.slideNow, 1);
  Place(c, 6, 2);
  Game_Character::MoveTowardPlayer(c);
  EXPECT_EQ(c.y, 3);
  // Four directions: a tie is broken by one draw.
  SetSettingByte(kSettingByteMovementMode, 4);
  GameRandom(kGameRandomSet, SeedWithParity(true));
  Place(c, 2, 2);
  Game_Character::MoveTowardPlayer(c);
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.y, 3);
  GameRandom(kGameRandomSet, SeedWithParity(false));
  Place(c, 2, 2);
  Game_Character::MoveTowardPlayer(c);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, 2);
  // The longer axis first; blocked, the other one.
  UseGrid({"........", "........", ".T......", "........"}, 0xF);
  Place(gPlayer, 4, 7);
  Place(c, 2, 2);
  Game_Character::MoveTowardPlayer(c);  // down is blocked by the wall
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.y, 2);
  // On the player: nothing.
  Place(c, 4, 7);
  Game_Character::MoveTowardPlayer(c);
  EXPECT_EQ(c.x, 4);
  EXPECT_EQ(c.y, 7);
}

TEST_F(map_steps, TowardATargetByIdOrPoint) {
  UseGrid(kOpen);
  gMapState.mapDef.events = {MakeMapEvent(4, "target", 0, 0)};
  Game_Event& target = AddEvent(4, 8, 2, true);
  target.passThrough = 1;
  Game_Character c;
  c.id = 1;
  Place(c, 2, 2);
  EXPECT_TRUE(Game_Character::MoveTowardTarget(c, true, 4, 0));
  EXPECT_EQ(c.x, 3);
  // A target a quarter tile into its cell counts half a tile further.
  Place(c, 8, 3);
  EXPECT_TRUE(Game_Character::MoveTowardTarget(c, true, 4, 0));
  EXPECT_EQ(c.y, 2);
  Place(c, 8, 2);
  EXPECT_FALSE(Game_Character::MoveTowardTarget(c, true, 4, 0));
  target.subX = 8;
  EXPECT_TRUE(Game_Character::MoveTowardTarget(c, true, 4, 0));
  EXPECT_EQ(c.x, 9);
  // The player, a follower, a tile point; nothing to go to.
  Place(gPlayer, 0, 0);
  Place(c, 2, 0);
  EXPECT_TRUE(Game_Character::MoveTowardTarget(c, true, -2, 0));
  EXPECT_EQ(c.x, 1);
  Place(gPlayer.followers[2], 4, 0);
  EXPECT_TRUE(Game_Character::MoveTowardTarget(c, true, -5, 0));
  EXPECT_EQ(c.x, 2);
  EXPECT_TRUE(Game_Character::MoveTowardTarget(c, false, 3, 0));
  EXPECT_EQ(c.x, 3);
  for (int32_t id : {-1, -8, 5, 100000}) EXPECT_FALSE(Game_Character::MoveTowardTarget(c, true, id, 0)) << id;
  EXPECT_EQ(c.x, 3);
}

TEST_F(map_steps, AwayFromThePlayerByDataVersion) {
  UseGrid(kOpen);
  Place(gPlayer, 4, 4);
  Game_Character c;
  c.id = 1;
  // Version 220, eight directions: the diagonal away.
  SetDataVersion(220);
  Place(c, 6, 6);
  Game_Character::MoveAwayFromPlayer(c);
  EXPECT_EQ(c.x, 7);
  EXPECT_EQ(c.y, 7);
  // Outside 3:1 the longer axis, vertical on a tie of the axes.
  Place(c, 12, 5);
  Game_Character::MoveAwayFromPlayer(c);
  EXPECT_EQ(c.x, 13);
  EXPECT_EQ(c.y, 5);
  // Version 219: the four-direction rule, with its tie draw.
  SetDataVersion(219);
  GameRandom(kGameRandomSet, SeedWithParity(true));
  Place(c, 6, 6);
  Game_Character::MoveAwayFromPlayer(c);
  EXPECT_EQ(c.x, 6);
  EXPECT_EQ(c.y, 7);
  GameRandom(kGameRandomSet, SeedWithParity(false));
  Place(c, 6, 6);
  Game_Character::MoveAwayFromPlayer(c);
  EXPECT_EQ(c.x, 7);
  EXPECT_EQ(c.y, 6);
}

TEST_F(map_steps, BackwardKeepsTheFacing) {
  UseGrid(kOpen);
  Game_Character c;
  c.id = 1;
  Place(c, 4, 4);
  c.facing = 6;
  Game_Character::MoveBackward(c);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(c.facing, 6);
  EXPECT_EQ(c.directionFix, 0);
  c.facing = 9;
  Game_Character::MoveBackward(c);
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.y, 5);
  c.facing = 5;
  Game_Character::MoveBackward(c);
  EXPECT_EQ(c.x, 2);
}

TEST_F(map_steps, JumpsTurnFirstAndLandOnlyWhereTheyMay) {
  UseGrid({"..T.....", "........"}, 0xF);
  Game_Character c;
  c.id = 1;
  Place(c, 0, 0);
  // Onto the wall: refused, but facing the jump.
  Game_Character::Jump(c, 4, 0);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.facing, 6);
  EXPECT_EQ(c.jumpFrames, 0);
  // Onto grass two half tiles down: L = 2, speed 3.
  c.pattern = 0;
  c.animAccumulator = 3;
  c.savedFacing = 4;
  Game_Character::Jump(c, 0, 2);
  EXPECT_EQ(c.y, 2);
  EXPECT_EQ(c.facing, 2);
  EXPECT_EQ(c.jumpPeak, 7);
  EXPECT_EQ(c.jumpFrames, 14);
  EXPECT_EQ(c.pattern, c.stopPattern);
  EXPECT_EQ(c.animAccumulator, 0.0);
  EXPECT_EQ(c.savedFacing, 0);
  // In place; far outside the map; past the int32 range.
  Game_Character::Jump(c, 0, 0);
  EXPECT_EQ(c.jumpFrames, 2 * ((0 - 3 + 15) / 2));
  Game_Character::Jump(c, 2147483647, 0);
  EXPECT_EQ(c.x, 0);
  c.stepSize = 2;
  Game_Character::Jump(c, -2147483647, 0);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.facing, 4);
}

TEST_F(map_steps, TurnsByDirectionCount) {
  Game_Character c;
  std::vector<int> seen;
  c.facing = 2;
  for (int i = 0; i < 8; ++i) {
    Game_Character::TurnClockwise(c);
    seen.push_back(c.facing);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 4, 7, 8, 9, 6, 3, 2}));
  seen.clear();
  for (int i = 0; i < 8; ++i) {
    Game_Character::TurnCounterclockwise(c);
    seen.push_back(c.facing);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 6, 9, 8, 7, 4, 1, 2}));
  c.eightDirections = 0;
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    Game_Character::TurnClockwise(c);
    seen.push_back(c.facing);
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 8, 6, 2}));
  Game_Character::TurnCounterclockwise(c);
  EXPECT_EQ(c.facing, 6);
  c.facing = 3;  // a diagonal stays with four directions
  Game_Character::TurnClockwise(c);
  EXPECT_EQ(c.facing, 3);
  c.facing = 2;
  c.directionFix = 1;
  Game_Character::TurnClockwise(c);
  EXPECT_EQ(c.facing, 2);
}

TEST_F(map_steps, FacingThePlayerAcrossALoopingEdge) {
  UseGrid({"..........", ".........."}, 0, 0, false, false);
  Game_Character c;
  Place(c, 1, 1);
  Place(gPlayer, 18, 1);
  Game_Character::FaceTowardPlayer(c);
  EXPECT_EQ(c.facing, 6);
  Game_Character::FaceAwayFromPlayer(c);
  EXPECT_EQ(c.facing, 4);
  gMapState.loopX = 1;  // the player is 3 half tiles to the left
  Game_Character::FaceTowardPlayer(c);
  EXPECT_EQ(c.facing, 4);
  // Within 3:1 both ways: a diagonal.
  Place(gPlayer, 4, 3);
  Game_Character::FaceTowardPlayer(c);
  EXPECT_EQ(c.facing, 3);
  SetDataVersion(219);
  Game_Character::FaceAwayFromPlayer(c);
  EXPECT_EQ(c.facing, 4);
  SetDataVersion(220);
  Game_Character::FaceAwayFromPlayer(c);
  EXPECT_EQ(c.facing, 7);
  // The player a quarter tile into its cell counts half a tile further.
  Place(gPlayer, 1, 0);
  Game_Character::FaceTowardPlayer(c);
  EXPECT_EQ(c.facing, 8);
  gPlayer.subY = 8;
  c.facing = 2;
  Game_Character::FaceTowardPlayer(c);
  EXPECT_EQ(c.facing, 2);
}

TEST_F(map_steps, FaceVectorTurnsToTheNearestOfEight) {
  Game_Character c;
  const struct {
    int32_t dx, dy;
    int facing;
  } cases[] = {{0, -5, 8}, {5, -5, 9}, {5, 0, 6}, {5, 5, 3}, {0, 5, 2}, {-5, 5, 1}, {-5, 0, 4}, {-5, -5, 7},
               {-1, -10, 8}, {10, -4, 6}};
  for (const auto& k : cases) {
    c.facing = 5;
    Game_Character::FaceVector(c, k.dx, k.dy);
    EXPECT_EQ(c.facing, k.facing) << k.dx << "," << k.dy;
  }
  c.facing = 4;
  Game_Character::FaceVector(c, 0, 0);
  EXPECT_EQ(c.facing, 4);
  c.eightDirections = 0;
  Game_Character::FaceVector(c, 0, 5);
  EXPECT_EQ(c.facing, 4);
}

TEST_F(map_steps, PixelSlidesCrossCellsAndStopAtWalls) {
  struct Case {
    const char* what;
    int32_t subX, subY;
    int32_t dx, dy;
    int32_t x, y, endSubX, endSubY;
  };
  // h = 16 pixels a half tile; the character starts at (4, 2).
  const Case cases[] = {
      {"40 right: two cells and 8", 0, 0, 40, 0, 6, 2, 8, 0},
      {"10 right from 10: one cell and 4", 10, 0, 10, 0, 5, 2, 4, 0},
      {"10 left from 0: one cell back and 6", 0, 0, -10, 0, 3, 2, 6, 0},
      {"exactly a half tile", 4, 0, 16, 0, 5, 2, 4, 0},
      {"down 20", 0, 0, 0, 20, 4, 3, 0, 4},
      {"up 5 from 3", 0, 3, 0, -5, 4, 1, 0, 14},
      {"into the wall at column 10: the offset goes", 5, 0, 60, 0, 8, 2, 0, 0},
      {"left to the map edge", 3, 0, -200, 0, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    UseGrid({"........", ".....T..", "........", "........"}, 0xF);
    Game_Character ch;
    ch.id = 1;
    Place(ch, 4, 2);
    ch.subX = c.subX;
    ch.subY = c.subY;
    ch.drawX += 4 * c.subX;
    ch.drawY += 4 * c.subY;
    const int32_t drawX = ch.drawX;
    Game_Character::MoveByPixels(ch, c.dx, c.dy);
    EXPECT_EQ(ch.x, c.x) << c.what;
    EXPECT_EQ(ch.y, c.y) << c.what;
    EXPECT_EQ(ch.subX, c.endSubX) << c.what;
    EXPECT_EQ(ch.subY, c.endSubY) << c.what;
    // The drawn position goes with the grid and the offset.
    EXPECT_EQ(ch.drawX, ch.x * 64 + 4 * ch.subX) << c.what;
    EXPECT_EQ(ch.drawY, ch.y * 64 + 4 * ch.subY) << c.what;
    EXPECT_EQ(ch.pixelMovedX, (ch.drawX - drawX) / 4) << c.what;
    EXPECT_EQ(ch.pixelMoving, 1) << c.what;
    EXPECT_EQ(ch.pixelMoveX, c.dx) << c.what;
    EXPECT_EQ(ch.stepSize, 1);
  }
}

}  // namespace
