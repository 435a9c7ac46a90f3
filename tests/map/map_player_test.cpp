// The player's frame step under scripted input: walking with followers at a
// spacing, single-step mode and gathering; the touch rules before and from
// data version 326; Confirm in front, across a counter and for a tall
// player; input permissions; the camera's thresholds and clamps; the loop
// wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_fixture.h"
#include "runtime/input_state.h"

namespace {

class map_player : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    // A fresh state, the directions a poll would derive included: an earlier
    // test may have left one held.
    gInput = InputState();
    SetSettingByte(kSettingByteMovementMode, 8);
    SetSettingByte(kSettingByteEightDirections, 8);
    gPlayer = Game_Player();
  }
  void TearDown() override {
    gInput = InputState();
    MapFixture::TearDown();
  }

  static void SetDataVersion(int version) {
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
  }

  // An open map of w x h tiles of grass.
  void OpenMap(int w, int h, bool loopX = false, bool loopY = false) {
    UseGrid(std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.')), 0xF, 0,
            loopX, loopY);
  }

  // One frame as the shell runs it for current data: the map, the update
  // half, then the input half.
  static void Frame() {
    MapState::Update(gMapState);
    Game_Player::Update(gPlayer, 0, 1);
    Game_Player::Update(gPlayer, 1, 0);
  }

  static void Hold(int direction, int frames) {
    gInput.eightWay = direction;
    for (int i = 0; i < frames; ++i) Frame();
    gInput.eightWay = 0;
  }

  // A page with lines (one comment) so that a start can be requested.
  static Game_Event& AddTriggerEvent(int32_t id, int32_t x, int32_t y, int trigger, bool graphic) {
    Game_Event& e = AddEvent(id, x, y, graphic);
    e.trigger = trigger;
    e.pageIndex = 0;
    EventLine comment;
    comment.args = {103};
    e.lines = {comment};
    return e;
  }
};

TEST_F(map_player, FollowersTrailTwoStepsEachAtSpacingTwo) {
  OpenMap(30, 10);
  gSystemState.systemValue37 = 2;
  Place(gPlayer, 10, 8);
  Game_Player::GatherFollowers(gPlayer);
  for (Game_Character& f : gPlayer.followers) Place(f, 10, 8);
  // Eight steps right, then everyone settles.
  Hold(kDirectionRight, 64);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(gPlayer.x, 18);
  std::vector<int32_t> xs;
  for (const Game_Character& f : gPlayer.followers) xs.push_back(f.x);
  EXPECT_EQ(xs, (std::vector<int32_t>{16, 14, 12, 10, 10}));
  for (const Game_Character& f : gPlayer.followers) EXPECT_FALSE(Game_Character::IsMoving(const_cast<Game_Character&>(f)));
  // The history keeps its length.
  EXPECT_EQ(gPlayer.stepHistory.size(), 100u);
}

TEST_F(map_player, FollowerThreeReadsHistoryEntrySixAndSingleStepModeTakesTheLastStep) {
  OpenMap(30, 10);
  gSystemState.systemValue37 = 2;
  Place(gPlayer, 10, 8);
  for (Game_Character& f : gPlayer.followers) Place(f, 10, 8);
  gPlayer.stepHistory = {6, 6, 6, 6, 6, 6, 2, 6, 6, 6, 8};
  gPlayer.historyRecorded = 1;
  Game_Player::UpdateFollowers(gPlayer);
  // Entries 2, 4, 6, 8 and 10: right, right, down, right, up.
  EXPECT_EQ(gPlayer.followers[0].x, 11);
  EXPECT_EQ(gPlayer.followers[2].x, 10);
  EXPECT_EQ(gPlayer.followers[2].y, 9);
  EXPECT_EQ(gPlayer.followers[4].y, 7);
  EXPECT_EQ(gPlayer.stepHistory.size(), 10u);  // the oldest entry went
  EXPECT_EQ(gPlayer.historyRecorded, 0);

  for (Game_Character& f : gPlayer.followers) Place(f, 10, 8);
  gPlayer.singleStepMode = 1;
  gPlayer.lastSingleStep = kDirectionLeft;
  gPlayer.historyRecorded = 1;
  Game_Player::UpdateFollowers(gPlayer);
  for (const Game_Character& f : gPlayer.followers) EXPECT_EQ(f.x, 9);
  EXPECT_EQ(gPlayer.stepHistory.size(), 10u);  // single steps keep the history

  // Gathering puts everyone on the player with a fresh history.
  Place(gPlayer, 4, 6);
  Game_Player::GatherFollowers(gPlayer);
  for (const Game_Character& f : gPlayer.followers) {
    EXPECT_EQ(f.x, 4);
    EXPECT_EQ(f.drawY, gPlayer.drawY);
  }
  EXPECT_EQ(gPlayer.stepHistory, std::vector<int32_t>(100, 0));
}

TEST_F(map_player, FollowerShadowsAndSpeed) {
  OpenMap(10, 10);
  gSystemState.systemValue36 = 3;
  gSystemState.partyValues = {-1, -2, 7, 0, -1};
  gPlayer.moveSpeed = 5;
  Game_Player::Update(gPlayer, 0, 1);
  EXPECT_EQ(gPlayer.options[0], 3);
  std::vector<int> shadows;
  for (const Game_Character& f : gPlayer.followers) {
    shadows.push_back(f.options[0]);
    EXPECT_EQ(f.moveSpeed, 5);
  }
  EXPECT_EQ(shadows, (std::vector<int>{3, 255, 7, 0, 3}));
}

TEST_F(map_player, FreeStepsTouchTheTargetOnlyBeforeVersion326) {
  // A touch event without graphic on a wall (so it is solid) two tiles to
  // the right, reaching 3 half tiles with its range X of 2.
  UseGrid({"....T....", "....T...."}, 0xF);
  for (int version : {325, 326}) {
    SetDataVersion(version);
    gMapState.events.clear();
    Game_Event& e = AddTriggerEvent(1, 8, 0, kTriggerPlayerTouch, false);
    e.page.pageOptions = {0, 2, 0};
    Place(gPlayer, 4, 0);
    gInput.eightWay = kDirectionRight;
    Game_Player::Update(gPlayer, 1, 0);
    gInput.eightWay = 0;
    EXPECT_EQ(gPlayer.x, 5) << version;
    EXPECT_EQ(gMapState.events[0].startRequest, version < 326 ? 1 : 0) << version;
  }
}

TEST_F(map_player, BlockedStepTouchesAndArrivalTriggersHere) {
  OpenMap(10, 4);
  Game_Event& wall = AddTriggerEvent(1, 6, 2, kTriggerPlayerTouch, true);
  Place(gPlayer, 4, 2);
  gInput.eightWay = kDirectionRight;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(gPlayer.x, 4);  // blocked by the solid event
  EXPECT_EQ(wall.startRequest, 1);

  // A pass-through touch event is started once the player arrives on it,
  // not while the step glides.
  gMapState.events.clear();
  Game_Event& mat = AddTriggerEvent(2, 6, 2, kTriggerPlayerTouch, true);
  mat.passThrough = 1;
  Place(gPlayer, 5, 2);
  gInput.eightWay = kDirectionRight;
  Game_Player::Update(gPlayer, 1, 0);
  gInput.eightWay = 0;
  ASSERT_EQ(gPlayer.x, 6);
  Frame();
  EXPECT_EQ(mat.startRequest, 0);
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_FALSE(Game_Character::IsMoving(gPlayer));
  EXPECT_EQ(mat.startRequest, 1);
}

TEST_F(map_player, ConfirmStartsTheEventAheadAcrossACounterAndForATallPlayer) {
  // Tile (2, 2) is a counter.
  UseGrid({"......", "......", "..T...", "......", "......", "......"}, 0x80 | 0xF);
  gInput.groupPlayerEnabled[kGroupConfirm] = 1;
  gInput.confirmPressed = 1;
  Game_Event& clerk = AddTriggerEvent(1, 4, 3, kTriggerConfirm, true);
  Place(gPlayer, 4, 6);
  gPlayer.facing = kDirectionUp;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(clerk.startRequest, 1);

  // No counter: the confirm key reaches one step only.
  clerk.startRequest = 0;
  gMapState.tileFlags[kTest] = 0xF;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(clerk.startRequest, 0);

  // A tall player facing up looks two half tiles ahead even at step size 1.
  gMapState.tileFlags[kTest] = 0;
  gMapState.events.clear();
  Game_Event& sign = AddTriggerEvent(2, 4, 8, kTriggerConfirm, true);
  Place(gPlayer, 4, 10);
  gPlayer.tall = 1;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(sign.startRequest, 1);
  sign.startRequest = 0;
  gPlayer.tall = 0;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(sign.startRequest, 0);

  // The Confirm group switched off for the player: nothing starts.
  gPlayer.tall = 1;
  gInput.groupPlayerEnabled[kGroupConfirm] = 0;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(sign.startRequest, 0);
}

TEST_F(map_player, ADiagonalWithTheDownGroupOffMovesHorizontally) {
  OpenMap(10, 10);
  Place(gPlayer, 4, 4);
  gInput.groupPlayerEnabled[kGroupDown] = 0;
  gInput.eightWay = kDirectionDownRight;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(gPlayer.x, 5);
  EXPECT_EQ(gPlayer.y, 4);
  // Both parts forbidden: nothing happens.
  Place(gPlayer, 4, 4);
  gInput.groupPlayerEnabled[kGroupRight] = 0;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(gPlayer.x, 4);
  EXPECT_EQ(gPlayer.y, 4);
  // No control while a message is open.
  gInput.groupPlayerEnabled[kGroupRight] = 1;
  gRuntimeState.messageRequest.windowOpen = 1;
  Game_Player::Update(gPlayer, 1, 0);
  EXPECT_EQ(gPlayer.x, 4);
}

TEST_F(map_player, CameraThresholdsAndClamps) {
  // 640 x 480, 32-pixel tiles: the centre threshold is (640 - 32) x 2 =
  // 1216 quarter pixels across and (480 - 32) x 2 = 896 down. A 40 x 30
  // map scrolls at most (1280 - 640) x 4 = 2560 across.
  struct Case {
    bool loops;
    int32_t scroll;
    int32_t oldDrawX;
    int32_t newDrawX;
    int32_t expected;
  };
  const Case cases[] = {
      {false, 0, 1152, 1216, 0},       // not past the centre
      {false, 0, 1216, 1280, 64},      // past it: the camera follows
      {false, 2540, 3756, 3820, 2560},  // clamped at the far edge
      {false, 30, 1000, 936, 0},        // left of the centre, not below 0
      {true, 30, 1000, 936, 5120 - 34},  // wrapped on a looping map
      {true, 5000, 1152, 1216, 5064},    // 1216 - 5000 + 5120 is past the centre
  };
  for (const Case& c : cases) {
    OpenMap(40, 30, c.loops);
    gMapState.scrollX = c.scroll;
    gPlayer.drawX = c.newDrawX;
    gPlayer.drawY = 0;
    Game_Player::FollowCamera(gPlayer, c.oldDrawX, 0);
    EXPECT_EQ(gMapState.scrollX, c.expected) << c.scroll << " " << c.newDrawX;
  }
  // The centre correction of system value 132 moves the vertical threshold.
  OpenMap(40, 30);
  gMapState.scrollY = 0;
  gSystemState.systemValue132 = -100;  // threshold 896 - 400 = 496
  gPlayer.drawX = 0;
  gPlayer.drawY = 560;
  Game_Player::FollowCamera(gPlayer, 0, 496);
  EXPECT_EQ(gMapState.scrollY, 64);

  // A walk follows under the frame step, and not with the scroll flag on.
  for (int flag : {0, 1}) {
    OpenMap(40, 30);
    gSystemState.scrollFlag = flag;
    gMapState.scrollX = 0;
    Place(gPlayer, 20, 10);  // drawn at 1280: past the centre
    // The step starts at the end of the first frame and glides 8 a frame.
    Hold(kDirectionRight, 9);
    EXPECT_EQ(gMapState.scrollX, flag == 0 ? 64 : 0) << flag;
  }
}

TEST_F(map_player, TheLoopWrapCarriesTheCamera) {
  OpenMap(10, 10, true);
  Place(gPlayer, 0, 4);
  gMapState.scrollX = 100;
  gInput.eightWay = kDirectionLeft;
  Game_Player::Update(gPlayer, 1, 0);
  gInput.eightWay = 0;
  ASSERT_EQ(gPlayer.x, -1);
  for (int i = 0; i < 8; ++i) Frame();
  // The step arrived at -1 and wrapped to 19, with the camera: 20 half
  // tiles are 1280 quarter pixels.
  EXPECT_EQ(gPlayer.x, 19);
  EXPECT_EQ(gPlayer.drawX, 19 * 64);
  EXPECT_EQ(gMapState.scrollX, 100 - 64 + 1280);
}

}  // namespace
