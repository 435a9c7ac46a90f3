// Move routes: one case per code group, the argument rewriting for an
// event, the player and a follower, blocked moves with and without the skip
// flag, turns in an event's own route against a forced route, the forced
// route's end, opacity clamps, the validation reports and route indexes
// from outside the route.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/map_game_builder.h"
#include "catalogue/message_catalogue.h"
#include "interpreter/variable_store.h"
#include "map_fixture.h"

namespace {

constexpr uint8_t kRepeat = 0x01;
constexpr uint8_t kSkip = 0x02;

class map_routes : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    gVariableStore.selfVariables.clear();
    gVariableStore.numberSets.assign(1, std::vector<int32_t>(10, 0));
    UseGrid(std::vector<std::string>(10, std::string(10, '.')));
    SetSettingByte(kSettingByteMovementMode, 8);
  }
  void TearDown() override {
    gMessageLanguage = 1;
    gVariableStore.selfVariables.clear();
    gVariableStore.numberSets.clear();
    MapFixture::TearDown();
  }

  // A character standing at (8, 8) with a forced route of these commands.
  static Game_Character Forced(std::vector<MoveRouteCommand> commands, uint8_t flags = 0) {
    Game_Character c;
    c.id = 12;
    c.eightDirections = 1;
    Place(c, 8, 8);
    c.route.commands = std::move(commands);
    c.route.routeFlags = flags;
    c.routeForced = 1;
    return c;
  }
};

TEST_F(map_routes, OneCasePerCodeGroup) {
  gGameInfo.settingValues[kSettingValueDataVersion] = 306;
  struct Case {
    const char* name;
    MoveRouteCommand command;
    std::function<bool(const Game_Character&)> holds;
  };
  const Case cases[] = {
      {"step down", RouteCommand(0), [](const Game_Character& c) { return c.y == 9 && c.facing == 2; }},
      {"step up-right", RouteCommand(7), [](const Game_Character& c) { return c.x == 9 && c.y == 7; }},
      {"face down-left", RouteCommand(12), [](const Game_Character& c) { return c.facing == 1; }},
      {"turn clockwise", RouteCommand(22), [](const Game_Character& c) { return c.facing == 1; }},
      {"turn counter-clockwise", RouteCommand(23), [](const Game_Character& c) { return c.facing == 3; }},
      {"random step", RouteCommand(16), [](const Game_Character& c) { return c.x != 8 || c.y != 8; }},
      {"step forward", RouteCommand(19), [](const Game_Character& c) { return c.y == 9; }},
      {"step backward", RouteCommand(20), [](const Game_Character& c) { return c.y == 7 && c.facing == 2; }},
      {"jump", RouteCommand(21, {1, -1}), [](const Game_Character& c) { return c.x == 9 && c.jumpFrames > 0; }},
      {"toward a point", RouteCommand(54, {2, 5}), [](const Game_Character& c) { return c.x == 7 && c.y == 9; }},
      {"move speed", RouteCommand(29, {5}), [](const Game_Character& c) { return c.moveSpeed == 5; }},
      {"frequency", RouteCommand(30, {1}), [](const Game_Character& c) { return c.moveFrequency == 1; }},
      {"animation speed", RouteCommand(31, {0}), [](const Game_Character& c) { return c.animSpeed == 0; }},
      {"idle animation", RouteCommand(32), [](const Game_Character& c) { return c.idleAnimation == 1; }},
      {"walk animation off", RouteCommand(35), [](const Game_Character& c) { return c.walkAnimation == 0; }},
      {"direction fix", RouteCommand(36), [](const Game_Character& c) { return c.directionFix == 1; }},
      {"pass through", RouteCommand(38), [](const Game_Character& c) { return c.passThrough == 1; }},
      {"draw on top", RouteCommand(40), [](const Game_Character& c) { return c.drawOnTop == 1; }},
      {"opacity", RouteCommand(45, {300}), [](const Game_Character& c) { return c.opacity == 255; }},
      {"opacity below 0", RouteCommand(45, {-5}), [](const Game_Character& c) { return c.opacity == 0; }},
      {"wait", RouteCommand(47, {30}), [](const Game_Character& c) { return c.routeWait == 30; }},
      {"whole tiles", RouteCommand(49), [](const Game_Character& c) { return c.stepSize == 2; }},
      {"stop pattern 4", RouteCommand(57), [](const Game_Character& c) { return c.stopPattern == 4 && c.pattern == 4; }},
      {"height", RouteCommand(58, {12}), [](const Game_Character& c) { return c.heightOffset == 12; }},
      {"nothing (43)", RouteCommand(43, {1}), [](const Game_Character& c) { return c.x == 8 && c.facing == 2; }},
      {"ignored (200)", RouteCommand(200, {1}), [](const Game_Character& c) { return c.x == 8; }},
  };
  for (const Case& k : cases) {
    Game_Character c = Forced({k.command});
    Game_Character::StepMoveRoute(c);
    EXPECT_TRUE(k.holds(c)) << k.name;
  }
  // A 4-direction character facing right takes a down-left turn as left.
  Game_Character four = Forced({RouteCommand(12)});
  four.eightDirections = 0;
  four.facing = 6;
  Game_Character::StepMoveRoute(four);
  EXPECT_EQ(four.facing, 4);
  // Code 25 faces one of the four straight directions in mode 4.
  SetSettingByte(kSettingByteMovementMode, 4);
  Game_Character random = Forced({RouteCommand(25)});
  Game_Character::StepMoveRoute(random);
  EXPECT_TRUE(random.facing == 2 || random.facing == 4 || random.facing == 6 || random.facing == 8);
  // Below data version 306 a stop pattern leaves the shown pattern.
  gGameInfo.settingValues[kSettingValueDataVersion] = 305;
  Game_Character old = Forced({RouteCommand(52)});
  old.pattern = 0;
  Game_Character::StepMoveRoute(old);
  EXPECT_EQ(old.stopPattern, 2);
  EXPECT_EQ(old.pattern, 0);
}

TEST_F(map_routes, VariablesAndTheArgumentRewriting) {
  // 28: this event's self variable 3 of event 12 is 1,000,123.
  Game_Character c = Forced({RouteCommand(28, {1'100'003, 7}), RouteCommand(55, {1'100'003, 2'000'001})});
  gVariableStore.SetVariable(2'000'001, 5);
  Game_Character::StepMoveRoute(c);
  EXPECT_EQ(gVariableStore.GetVariable(1'000'123), 12);
  EXPECT_EQ(gMapState.refreshRequested, 1);
  // For the player and a follower "this event" is nothing: 0.
  gVariableStore.SetVariable(1'000'120, 55);   // what event 12 reads
  gVariableStore.SetVariable(1'000'200, 77);   // what the unrewritten ID reads
  const MoveRouteCommand opacity = RouteCommand(45, {1'100'200});
  Game_Character event = Forced({RouteCommand(45, {1'100'000})});
  Game_Character::StepMoveRoute(event);
  EXPECT_EQ(event.opacity, 55);
  for (Game_Character* party : {static_cast<Game_Character*>(&gPlayer), &gPlayer.followers[2]}) {
    Place(*party, 8, 8);
    party->route.commands = {opacity};
    party->routeForced = 1;
    party->routeIndex = 0;
    Game_Character::StepMoveRoute(*party);
    EXPECT_EQ(party->opacity, 0) << party->id;
  }
  // The event's own route reports a common self variable each time it
  // meets one, and reads it as 0.
  Game_Event own;
  own.id = 3;
  Place(own, 8, 8);
  own.route.commands = {RouteCommand(58, {1'600'001, 1'600'002})};
  Game_Event::StepMoveRoute(own);
  EXPECT_EQ(own.heightOffset, 0);
  EXPECT_EQ(reports.size(), 2u);
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports[0][1].find("route command 0 (code 58)"), std::string::npos);
}

TEST_F(map_routes, BlockedMovesWithAndWithoutTheSkipFlag) {
  // A wall right of the character.
  UseGrid({"....T.....", "....T....."}, 0xF);
  for (uint8_t flags : {uint8_t{0}, kSkip}) {
    Game_Character c = Forced({RouteCommand(2), RouteCommand(0)}, flags);
    Place(c, 6, 0);
    Game_Character::StepMoveRoute(c);
    EXPECT_EQ(c.x, 6);
    EXPECT_EQ(c.facing, 6);  // turned even though blocked
    EXPECT_EQ(c.routeIndex, flags == kSkip ? 1 : 0) << int{flags};
  }
}

TEST_F(map_routes, TurnsTakeAFrameEachInAnEventsRouteAndNoneInAForcedOne) {
  const std::vector<MoveRouteCommand> turns = {RouteCommand(9), RouteCommand(10), RouteCommand(11),
                                               RouteCommand(29, {4}), RouteCommand(0)};
  Game_Event own;
  own.id = 1;
  own.eightDirections = 1;
  Place(own, 8, 2);
  own.route.commands = turns;
  std::vector<int> facings;
  for (int i = 0; i < 3; ++i) {
    Game_Event::StepMoveRoute(own);
    facings.push_back(own.facing);
  }
  EXPECT_EQ(facings, (std::vector<int>{4, 6, 8}));
  EXPECT_EQ(own.routeIndex, 3);
  // The setting and the move run in the same frame.
  Game_Event::StepMoveRoute(own);
  EXPECT_EQ(own.moveSpeed, 4);
  EXPECT_EQ(own.y, 3);

  Game_Character forced = Forced(turns);
  Game_Character::StepMoveRoute(forced);
  EXPECT_EQ(forced.moveSpeed, 4);
  EXPECT_EQ(forced.y, 9);
  EXPECT_EQ(forced.routeIndex, 5);
  // A turn that keeps the facing keeps the count since the last move; one
  // under direction fix only advances.
  Game_Character same = Forced({RouteCommand(8)}, kRepeat);
  same.framesSinceMove = 40;
  Game_Character::StepMoveRoute(same);
  EXPECT_EQ(same.framesSinceMove, 40);
  Game_Character fixed = Forced({RouteCommand(9), RouteCommand(0)});
  fixed.directionFix = 1;
  Game_Character::StepMoveRoute(fixed);
  EXPECT_EQ(fixed.facing, 2);
  EXPECT_EQ(fixed.y, 9);
  EXPECT_EQ(fixed.routeIndex, 2);
}

TEST_F(map_routes, AnEmptyForcedRouteRestoresThePageRouteInTheSameFrame) {
  Game_Character c = Forced({});
  c.savedRoute.commands = {RouteCommand(0), RouteCommand(2)};
  c.savedRoute.movementType = 1;
  c.savedRouteIndex = 1;
  c.framesSinceMove = 99;
  Game_Character::StepMoveRoute(c);
  EXPECT_EQ(c.routeForced, 0);
  EXPECT_EQ(c.route.commands.size(), 2u);
  EXPECT_EQ(c.routeIndex, 1);
  EXPECT_TRUE(c.savedRoute.commands.empty());
  EXPECT_EQ(c.framesSinceMove, 0);
  // A repeating route starts over instead.
  Game_Character repeat = Forced({RouteCommand(29, {2})}, kRepeat);
  Game_Character::StepMoveRoute(repeat);
  EXPECT_EQ(repeat.routeIndex, 0);
  EXPECT_EQ(repeat.routeForced, 1);
}

TEST_F(map_routes, IndexesOutsideTheRouteEndIt) {
  for (int32_t index : {-5, 2, 40000}) {
    Game_Character c = Forced({RouteCommand(0), RouteCommand(0)});
    c.routeIndex = index;
    Game_Character::StepMoveRoute(c);
    EXPECT_EQ(c.routeForced, 0) << index;
    EXPECT_EQ(c.y, 8) << index;
  }
  // Missing arguments read 0: a jump without arguments jumps in place.
  Game_Character jump = Forced({RouteCommand(21)});
  Game_Character::StepMoveRoute(jump);
  EXPECT_EQ(jump.x, 8);
  EXPECT_GT(jump.jumpFrames, 0);
  EXPECT_EQ(jump.routeIndex, 1);
}

TEST_F(map_routes, ValidationReports) {
  // The reports in the texts as written.
  gMessageLanguage = 0;
  Game_Character party = gPlayer;
  party.route.commands = {RouteCommand(45, {1'100'001}), RouteCommand(47, {1'600'001})};
  Game_Character::ValidateMoveRoute(party);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0][0], "[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。");
  EXPECT_EQ(reports[1][0], "[動作指定]ではコモンセルフ変数を利用できません。");
  EXPECT_EQ(reports[1][2], "PLACE");
  // An event may use its own self variables.
  reports.clear();
  Game_Character event = Forced({RouteCommand(45, {1'100'001})});
  Game_Character::ValidateMoveRoute(event);
  EXPECT_TRUE(reports.empty());
  // In test play a follower's move speed is reported once per run.
  gTestPlay = 1;
  Game_Character follower = gPlayer.followers[0];
  follower.route.commands = {RouteCommand(29, {4})};
  Game_Character::ValidateMoveRoute(follower);
  Game_Character::ValidateMoveRoute(follower);
  gTestPlay = 0;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0][0].find("隊列ON時"), std::string::npos);
}

}  // namespace
