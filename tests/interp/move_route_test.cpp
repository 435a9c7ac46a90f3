// The move-route command: which character a route goes to, what it keeps
// of the character's own route, how the route passes the interpreter's
// resolution by data version, the immediate steps and the wait for the
// route's end, with the map's route interpreter running the routes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/game_info.h"
#include "map/game_character.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "support/interpreter_fixture.h"

namespace {

// Route commands: a step down, turns to face down, left and right, a wait
// and the height offset, both read from a variable. Turns and settings run within one
// step; a route made of them ends at its first step.
constexpr uint8_t kStepDownCode = 0;
constexpr uint8_t kFaceDownCode = 8;
constexpr uint8_t kFaceLeftCode = 9;
constexpr uint8_t kFaceRightCode = 10;
constexpr uint8_t kRouteWaitCode = 47;
constexpr uint8_t kHeightOffsetCode = 58;
// Route flag: a blocked move is skipped.
constexpr uint8_t kSkipBlockedMoves = 2;
// This common event's self variable 3.
constexpr int32_t kThisCommonSelf3 = 1'600'003;
constexpr int32_t kCommonSelf0Slot3 = 15'000'003;

MoveRoute RouteOf(std::vector<int32_t> arguments, uint8_t code = kFaceDownCode) {
  MoveRoute route;
  route.commands.push_back({code, std::move(arguments), ""});
  return route;
}

class interp_move_route : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gPlayer = Game_Player();
  }
  void TearDown() override {
    gPlayer = Game_Player();
    gSystemState.systemValue50 = 0;
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(kDefaultDataVersionWord);
    InterpreterTest::TearDown();
  }
  // Runs the script as common event 0 until it ends or 10 frames passed;
  // only the interpreter runs, so a route moves on only by the command's
  // own steps.
  static EventInterpreter Run(const EventScript& script, int32_t mapEventId = -1) {
    EventInterpreter interpreter;
    StartOn(interpreter, script);
    interpreter.mapEventId = mapEventId;
    for (int frame = 0; frame < 10 && !interpreter.lines.IsNone(); ++frame) RunFrames(interpreter);
    return interpreter;
  }
};

TEST_F(interp_move_route, CharactersThatDoNotExistGetNothing) {
  EventScript script;
  script.SetMoveRoute(-1, RouteOf({}), true).SetMoveRoute(-8, RouteOf({})).SetMoveRoute(5, RouteOf({}), true);
  AddTo(script, V(1));
  const EventInterpreter done = Run(script);
  EXPECT_TRUE(done.lines.IsNone()) << "a wait on a missing character ends at once";
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_TRUE(gPlayer.savedRoute.commands.empty());
  for (const Game_Character& follower : gPlayer.followers) EXPECT_TRUE(follower.savedRoute.commands.empty());
  // A damaged line without a route does nothing and goes on.
  EventScript damaged;
  damaged.Command(201, {-2});
  AddTo(damaged, V(1));
  Run(damaged);
  EXPECT_EQ(Get(V(1)), 2);
}

TEST_F(interp_move_route, TheFifthFollowerAndThePlayer) {
  EventScript script;
  script.SetMoveRoute(-7, RouteOf({}, kFaceLeftCode)).SetMoveRoute(-2, RouteOf({}, kFaceRightCode));
  Run(script);
  // Each route ran its first step at once, and the turn ended it.
  EXPECT_EQ(gPlayer.followers[4].facing, kDirectionLeft);
  EXPECT_EQ(gPlayer.followers[4].routeForced, 0);
  EXPECT_EQ(gPlayer.followers[3].facing, Game_Player().followers[3].facing);
  EXPECT_EQ(gPlayer.facing, kDirectionRight);
  EXPECT_EQ(gPlayer.routeForced, 0);
}

// A route given while a forced route runs keeps the character's own route,
// saved by the first.
TEST_F(interp_move_route, ASecondRouteKeepsTheFirstSavedRoute) {
  const MoveRoute own = RouteOf({1}, kStepDownCode);
  gPlayer.savedRoute = own;
  gPlayer.savedRouteIndex = 3;
  gPlayer.route = RouteOf({2}, kStepDownCode);
  gPlayer.routeForced = 1;
  gPlayer.savedFacing = 6;
  gPlayer.routeWait = 9;
  EventScript script;
  script.SetMoveRoute(-2, RouteOf({3}));
  Run(script);
  // The new route ended at its first step and the saved one came back.
  ASSERT_EQ(gPlayer.route.commands.size(), 1u);
  EXPECT_EQ(gPlayer.route.commands[0].args, std::vector<int32_t>{1});
  EXPECT_EQ(gPlayer.routeIndex, 3);
  EXPECT_EQ(gPlayer.savedFacing, 0);
  EXPECT_EQ(gPlayer.routeWait, 0);
}

// Before data version 230 a route is copied as written, so this common
// event's self variable reaches the route interpreter, which refuses it; from
// 230 on the command resolves it first. A long route is taken whole.
TEST_F(interp_move_route, RoutesAreResolvedFromVersion230) {
  Set(kCommonSelf0Slot3, 44);
  for (const int version : {229, 230}) {
    SCOPED_TRACE(version);
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
    gPlayer = Game_Player();
    constexpr size_t kLongRoute = 300;
    MoveRoute route;
    route.commands.assign(kLongRoute, {kHeightOffsetCode, {kThisCommonSelf3}, ""});
    EventScript script;
    script.SetMoveRoute(-2, route);
    Run(script);
    EXPECT_EQ(gPlayer.heightOffset, version == 229 ? 0 : 44);
    EXPECT_EQ(gPlayer.routeForced, 0) << "all 300 settings ran in the first step";
    EXPECT_EQ(TakeReports().empty(), version != 229);
  }
}

// A step down (skipped when blocked), then a turn left: the first step
// starts the move; only when route steps need not wait for the movement
// does the command run the turn, the route's end, too.
TEST_F(interp_move_route, ASecondStepWhenRouteStepsNeedNotWait) {
  MoveRoute route = RouteOf({}, kStepDownCode);
  route.commands.push_back({kFaceLeftCode, {}, ""});
  route.routeFlags = kSkipBlockedMoves;
  for (const int32_t noWait : {0, 1}) {
    SCOPED_TRACE(noWait);
    gSystemState.systemValue50 = noWait;
    gPlayer = Game_Player();
    EventScript script;
    script.SetMoveRoute(-2, route);
    Run(script);
    EXPECT_EQ(gPlayer.routeForced, noWait == 0 ? 1 : 0);
    EXPECT_EQ(gPlayer.facing == kDirectionLeft, noWait != 0);
  }
}

// A route that waits (its wait counts down only in the map's frame step,
// which does not run here) holds the waiting interpreter; it goes on in the
// frame after the route has ended.
TEST_F(interp_move_route, TheWaitLastsAsLongAsTheRoute) {
  MoveRoute route = RouteOf({5}, kRouteWaitCode);
  route.commands.push_back({kFaceLeftCode, {}, ""});
  EventScript script;
  script.SetMoveRoute(-2, route, true);
  AddTo(script, V(1));
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter, 5);
  EXPECT_EQ(gPlayer.routeForced, 1);
  EXPECT_EQ(Get(V(1)), 0) << "waits while the route runs";
  gPlayer.routeWait = 0;
  Game_Character::StepMoveRoute(gPlayer);
  EXPECT_EQ(gPlayer.routeForced, 0);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 1);
}

TEST_F(interp_move_route, AMapEventAppliesItsPageAndTheWaitEndsWithTheRoute) {
  Game_Event event;
  event.id = 3;
  event.pageIndex = 0;
  event.page = event.def.pages.front();
  gMapState.events.push_back(event);
  EventScript script;
  script.SetMoveRoute(-1, RouteOf({}, kFaceLeftCode), true);
  AddTo(script, V(1));
  const EventInterpreter done = Run(script, 3);
  const Game_Event& shown = gMapState.events.back();
  EXPECT_EQ(shown.appliedPageIndex, 0) << "the page was applied before the route";
  EXPECT_EQ(shown.facing, kDirectionLeft);
  EXPECT_TRUE(done.lines.IsNone());
  EXPECT_EQ(Get(V(1)), 1);
}

}  // namespace
