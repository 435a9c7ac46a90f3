// The character frame step: glide timing by speed and frame step, the
// diagonal glide, the walking patterns, the 5-pattern thresholds, the jump
// arc, the shake, and the screen position with its wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "map_fixture.h"

namespace {

class map_animation : public MapFixture {
 protected:
  // Frames until the drawn position reaches the grid.
  static int FramesToArrive(Game_Character& c) {
    int frames = 0;
    while (Game_Character::IsMoving(c) && frames < 1000) {
      Game_Character::Update(c);
      ++frames;
    }
    return frames;
  }
  // The patterns of n frame steps of a character walking in place.
  static std::vector<int> Patterns(Game_Character& c, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
      Game_Character::Update(c);
      seen.push_back(c.pattern);
    }
    return seen;
  }
};

TEST_F(map_animation, AHalfTileStepGlidesBySpeedAndFrameStep) {
  UseGrid({"........", "........"});
  for (int step : {1, 2}) {
    gFrameStep = step;
    Game_Character c;
    c.id = 1;  // a map event: the second speed table
    Place(c, 2, 0);
    Game_Character::MoveRight(c, false);
    EXPECT_EQ(FramesToArrive(c), 8 / step) << step;
    EXPECT_EQ(c.drawX, 3 * 64);
  }
  // The tables: the party uses the first, the events the second.
  gFrameStep = 1;
  gGameInfo.settingValues[kSettingValueSpeedTables + 2 * 3] = 16;
  gGameInfo.settingValues[kSettingValueSpeedTables + 2 * 3 + 1] = 2;
  Place(gPlayer, 2, 0);
  Game_Character::MoveRight(gPlayer, false);
  EXPECT_EQ(FramesToArrive(gPlayer), 4);
  Game_Character c;
  c.id = 1;
  Place(c, 2, 0);
  Game_Character::MoveRight(c, false);
  EXPECT_EQ(FramesToArrive(c), 32);
  // Speeds outside 0-6 glide at the nearest table entry.
  c.moveSpeed = 40;
  gGameInfo.settingValues[kSettingValueSpeedTables + 2 * 6 + 1] = 64;
  Game_Character::MoveLeft(c, false);
  EXPECT_EQ(FramesToArrive(c), 1);
}

TEST_F(map_animation, DiagonalGlidesByThePercentages) {
  UseGrid({"........", "........", "........"});
  Game_Character c;
  c.id = 1;
  Place(c, 2, 0);
  Game_Character::MoveDownRight(c, false);
  gSystemState.systemValue129 = 0;
  gSystemState.systemValue130 = 0;
  Game_Character::Update(c);
  // At least one quarter pixel a frame on each axis.
  EXPECT_EQ(c.drawX, 2 * 64 + 1);
  EXPECT_EQ(c.drawY, 1);
  gSystemState.systemValue129 = 50;
  gSystemState.systemValue130 = 100;
  Game_Character::Update(c);
  EXPECT_EQ(c.drawX, 2 * 64 + 1 + 4);
  EXPECT_EQ(c.drawY, 1 + 8);
}

TEST_F(map_animation, PatternCycles) {
  UseGrid({"...."});
  Game_Character c;
  c.animSpeed = 0;  // threshold 0: a step every frame
  c.animateAlways = 1;
  EXPECT_EQ(Patterns(c, 8), (std::vector<int>{2, 1, 0, 1, 2, 1, 0, 1}));

  SetSettingByte(kSettingBytePatternCount, 5);
  Game_Character five;
  five.animSpeed = 0;
  five.animateAlways = 1;
  EXPECT_EQ(Patterns(five, 8), (std::vector<int>{3, 4, 3, 2, 1, 0, 1, 2}));

  SetSettingByte(kSettingBytePatternCount, 3);
  SetSettingByte(kSettingByteSimpleCycle, 1);
  Game_Character simple;
  simple.animSpeed = 0;
  simple.animateAlways = 1;
  EXPECT_EQ(Patterns(simple, 4), (std::vector<int>{2, 0, 1, 2}));

  // Standing without idle animation: back to the standing column once.
  SetSettingByte(kSettingByteSimpleCycle, 0);
  Game_Character still;
  still.animSpeed = 0;
  still.pattern = 0;
  still.framesSinceMove = 10;
  Game_Character::Update(still);
  EXPECT_EQ(still.pattern, still.stopPattern);
  EXPECT_EQ(still.animStep, 0);
  // A character already on its standing column accumulates nothing.
  Game_Character::Update(still);
  EXPECT_EQ(still.animAccumulator, 0.0);
  // The idle animation counts three quarters of a tick a frame.
  still.idleAnimation = 1;
  still.animSpeed = 2;
  Game_Character::Update(still);
  EXPECT_EQ(still.animAccumulator, 0.75);
}

// The change happens once per program run: this test needs a process of its
// own, as ctest gives every test.
TEST_F(map_animation, FivePatternGamesShortenTheThresholdsOnce) {
  ASSERT_TRUE(std::equal(std::begin(kDefaultAnimationThresholds), std::end(kDefaultAnimationThresholds), gBasicSettings));
  SetSettingByte(kSettingBytePatternCount, 5);
  Game_Character c;
  Game_Character::Update(c);
  const int32_t shortened[] = {0, 3, 5, 8, 12, 40, 63};
  EXPECT_TRUE(std::equal(std::begin(shortened), std::end(shortened), gBasicSettings));
  Game_Character::Update(c);
  EXPECT_TRUE(std::equal(std::begin(shortened), std::end(shortened), gBasicSettings));
}

TEST_F(map_animation, JumpArc) {
  UseGrid({"........", "........", "........"});
  Game_Character c;
  c.id = 1;
  Place(c, 2, 0);
  Game_Character::Jump(c, 2, 0);
  ASSERT_EQ(c.jumpPeak, 7);
  ASSERT_EQ(c.jumpFrames, 14);
  const auto arc = [&] { return Game_Character::ScreenY(c, false) - Game_Character::ScreenBaseY(c); };
  EXPECT_EQ(arc(), 0);
  for (int i = 0; i < 7; ++i) Game_Character::Update(c);
  EXPECT_EQ(c.jumpFrames, 7);
  EXPECT_EQ(arc(), -29);
  for (int i = 0; i < 7; ++i) Game_Character::Update(c);
  EXPECT_EQ(c.jumpFrames, 0);
  EXPECT_EQ(arc(), 0);
  EXPECT_EQ(c.drawX, 4 * 64);
  EXPECT_FALSE(Game_Character::IsMoving(c));
}

// Jump values from saves reach the int32 limits: the arc is exact at any
// size, so a looping map's wrap of it is the same as for small values.
TEST_F(map_animation, JumpArcOfLargeSavedValues) {
  UseGrid(std::vector<std::string>(20, std::string(20, '.')));
  constexpr int32_t kMax = 2147483647;
  constexpr int32_t kMin = -kMax - 1;
  struct Case {
    int32_t frames, peak;
    bool loopY, wrap;
    int32_t sy;
  };
  // Tiles of 32 pixels, 20 rows: a looping map is 640 pixels high.
  const Case cases[] = {
      {1'500'000'000, 1'500'000'000, true, true, 32},
      {1'500'000'000, 1'500'000'000, false, false, kMin},
      {kMax, kMax, true, true, 467},
      {kMax, kMax, true, false, kMin},
      {kMax, kMin, true, true, kMax},
      {kMin, kMax, false, false, kMax},
  };
  Game_Character c;
  c.drawX = c.drawY = 0;
  for (const Case& k : cases) {
    c.jumpFrames = k.frames;
    c.jumpPeak = k.peak;
    gMapState.loopY = k.loopY ? 1 : 0;
    EXPECT_EQ(Game_Character::ScreenY(c, k.wrap), k.sy) << k.frames << " " << k.peak << " " << k.loopY << k.wrap;
  }
}

TEST_F(map_animation, ShakesAndTimers) {
  Game_Character c;
  c.shakeCount = 2;
  c.shakePeriod = 2;
  c.shakePhase = 4;
  c.shakeAmpX = 10;
  Game_Character::Update(c);
  // o = 4 >= m: amp - (o - m) x amp / m = 0, negated for an even count.
  EXPECT_EQ(c.shakeOffsetX, 0);
  Game_Character::Update(c);  // o = 3: 10 - 5 = 5
  EXPECT_EQ(c.shakeOffsetX, -5);
  for (int i = 0; i < 2; ++i) Game_Character::Update(c);
  EXPECT_EQ(c.shakeCount, 1);
  EXPECT_EQ(c.shakePhase, 4);
  // Counts of 100,000 and more alternate for ever.
  c.shakeCount = 100000;
  c.shakePhase = 1;
  for (int i = 0; i < 1000; ++i) Game_Character::Update(c);
  EXPECT_GE(c.shakeCount, 100000);
  // A period of 0 does not divide by zero.
  c.shakePeriod = 0;
  Game_Character::Update(c);
  c.shakeCount = 0;
  Game_Character::Update(c);
  EXPECT_EQ(c.shakeOffsetX, 0);
  // Flash and opacity fall by one a frame whatever the frame step; the
  // colour cycle wraps.
  gFrameStep = 3;
  c.flashFramesLeft = 2;
  c.opacityFramesLeft = 1;
  c.colorCyclePeriod = 2;
  c.colorCyclePhase = 3;
  c.routeWait = 5;
  Game_Character::Update(c);
  EXPECT_EQ(c.flashFramesLeft, 1);
  EXPECT_EQ(c.opacityFramesLeft, 0);
  EXPECT_EQ(c.colorCyclePhase, 0);
  EXPECT_EQ(c.routeWait, 2);
  c.colorCycleMode = 1;
  c.colorCyclePhase = 1;
  Game_Character::Update(c);
  EXPECT_EQ(c.colorCyclePhase, 0);
}

TEST_F(map_animation, ScreenPositions) {
  UseGrid(std::vector<std::string>(15, std::string(20, '.')));
  Game_Character c;
  struct Case {
    int32_t drawX, drawY, scrollX, scrollY;
    bool loopX, loopY, wrap;
    int32_t sx, sy, baseY;
  };
  // Tiles of 32 pixels on a 20 x 15 map (640 x 480), a 640-pixel screen.
  const Case cases[] = {
      {400, 400, 0, 0, false, false, false, 116, 132, 132},
      {5, 5, 0, 0, false, false, false, 18, 34, 34},       // ceil(5 / 4) = 2
      {-5, -5, 0, 0, false, false, false, 15, 31, 31},     // ceil(-5 / 4) = -1
      {0, 0, 400, 400, false, false, false, -84, -68, -68},
      {0, 0, 400, 400, true, true, true, 556, 412, 412},
      {0, 0, 400, 400, true, true, false, -84, 412, 412},
      {2600, 1960, 0, 0, true, true, false, 26, 522 - 480, 42},
  };
  for (const Case& k : cases) {
    c.drawX = k.drawX;
    c.drawY = k.drawY;
    gMapState.scrollX = k.scrollX;
    gMapState.scrollY = k.scrollY;
    gMapState.loopX = k.loopX ? 1 : 0;
    gMapState.loopY = k.loopY ? 1 : 0;
    EXPECT_EQ(Game_Character::ScreenX(c, k.wrap), k.sx) << k.drawX << " " << k.scrollX;
    EXPECT_EQ(Game_Character::ScreenY(c, k.wrap), k.sy) << k.drawY << " " << k.scrollY;
    EXPECT_EQ(Game_Character::ScreenBaseY(c), k.baseY) << k.drawY << " " << k.scrollY;
  }
  // The height offset and the character's shake.
  c.drawX = c.drawY = 0;
  gMapState.scrollX = gMapState.scrollY = 0;
  gMapState.loopX = gMapState.loopY = 0;
  c.heightOffset = 6;
  c.shakeOffsetX = 2;
  c.shakeOffsetY = -3;
  EXPECT_EQ(Game_Character::ScreenX(c, false), 18);
  EXPECT_EQ(Game_Character::ScreenY(c, false), 32 - 6 - 3);
  EXPECT_EQ(Game_Character::ScreenBaseY(c), 32 - 3);
}

}  // namespace
