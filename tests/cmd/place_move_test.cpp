// Command 130: the targets as written and from variables, the player's
// transfer request, registered places, other characters placed at once and
// the transition started from a copy of the screen.
#include <gtest/gtest.h>

#include "data/database/database.h"
#include "data/database/database_records.h"
#include "support/map_command_fixture.h"

namespace {

constexpr int32_t kHalfTiles = 1;
constexpr int32_t kFade = 1 << 4;
constexpr int32_t kFadeOutAndIn = 2 << 4;
constexpr int32_t kPlaceTarget = -10001;
constexpr int32_t kEventId = 5;

class cmd_place_move : public MapCommandTest {
 protected:
  void SetUp() override {
    MapCommandTest::SetUp();
    MakeMap(20, 15);
    gMapState.mapNumber = 3;
    Game_Event event;
    event.id = kEventId;
    gMapState.events.push_back(event);
    gPlayer.facing = kDirectionLeft;
  }
  // Runs the line as map event 5's interpreter; the line's result.
  EventInterpreter RunLine(const EventScript& script) {
    EventInterpreter interpreter;
    StartOn(interpreter, script);
    interpreter.mapEventId = kEventId;
    RunFrames(interpreter);
    return interpreter;
  }
  static Game_Event& Event() { return gMapState.events[0]; }
  static void ExpectTransfer(int32_t map, int32_t x, int32_t y) {
    EXPECT_EQ(gRuntimeState.transferRequested, 1);
    EXPECT_EQ(gRuntimeState.transferMap, map);
    EXPECT_EQ(gRuntimeState.transferX, x);
    EXPECT_EQ(gRuntimeState.transferY, y);
    EXPECT_EQ(gRuntimeState.transferFacing, kDirectionLeft);
  }
  static void ClearTransfer() { gRuntimeState.transferRequested = 0; }
};

TEST_F(cmd_place_move, TargetsAsWrittenAndFromVariables) {
  // The literal -1 is the player, a variable holding -1 this event.
  RunLine(EventScript().PlaceMove(-1, 5, 7, 9, 0));
  ExpectTransfer(9, 10, 14);
  ClearTransfer();
  Set(V(1), -1);
  RunLine(EventScript().PlaceMove(V(1), 4, 6, 9, 0));
  EXPECT_EQ(gRuntimeState.transferRequested, 0);
  EXPECT_EQ(Event().x * 100 + Event().y, 812);
  // The literal -2 is this event, a variable holding -2 the player on this
  // map whatever int 4 says.
  RunLine(EventScript().PlaceMove(-2, 3, 2, 9, 0));
  EXPECT_EQ(Event().x * 100 + Event().y, 604);
  Set(V(1), -2);
  RunLine(EventScript().PlaceMove(V(1), 5, 7, 9, kHalfTiles));
  ExpectTransfer(3, 5, 7);
  ClearTransfer();
  // -1000 and below do nothing; the event goes on.
  Set(V(1), -1000);
  Run(AddTo(EventScript().PlaceMove(V(1), 5, 7, 9, 0), V(9)));
  EXPECT_EQ(Get(V(9)), 1);
  EXPECT_EQ(gRuntimeState.transferRequested, 0);
}

TEST_F(cmd_place_move, PlayerMapAndUnits) {
  const struct {
    std::vector<int32_t> ints;
    int32_t map, x, y;
  } kCases[] = {
      {{-1, 5, 7, -1, kHalfTiles}, 3, 5, 7},
      {{-1, 5, 7, -1, 0}, 3, 10, 14},
      {{-1, 5, 7, 4}, 4, 10, 14},  // no option word: tiles
      {{-1, 5, 7}, 3, 10, 14},     // no map: the current one
      {{-1}, 3, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ints.size());
    ClearTransfer();
    EventInterpreter interpreter;
    EventLine line = EventScript().Command(130, c.ints).Body()[0];
    EXPECT_TRUE(interpreter.TransferCharacter(line));
    ExpectTransfer(c.map, c.x, c.y);
    EXPECT_EQ(interpreter.waitFrames, 1);
  }
}

TEST_F(cmd_place_move, RegisteredPlace) {
  gSystemDb.contents.resize(8);
  gSystemDb.contents[7] = TypeWithData(3, {kFirstNumberFieldCode, kFirstNumberFieldCode + 1, kFirstNumberFieldCode + 2});
  Set(V(2), 12);
  gSystemDb.contents[7].entries[1].numbers = {2, 5, V(2)};
  Set(V(3), 1);
  RunLine(EventScript().PlaceMove(kPlaceTarget, V(3), 0, 0, 0));
  ExpectTransfer(2, 10, 24);
}

TEST_F(cmd_place_move, PlayerWaitsForAPendingTransferOrTransition) {
  for (int pending = 0; pending < 2; ++pending) {
    gRuntimeState.transferRequested = pending == 0 ? 1 : 0;
    gRuntimeState.transitionStarted = pending == 1 ? 1 : 0;
    gRuntimeState.transferMap = 77;
    EventInterpreter interpreter;
    StartOn(interpreter, AddTo(EventScript().PlaceMove(-1, 5, 7, 9, 0), V(8)));
    RunFrames(interpreter, 3);
    EXPECT_EQ(Get(V(8)), 0);
    EXPECT_EQ(gRuntimeState.transferMap, 77);
    EXPECT_EQ(interpreter.waitFrames, 0);
  }
  // Other characters are placed meanwhile.
  RunLine(EventScript().PlaceMove(-2, 1, 1, 0, 0));
  EXPECT_EQ(Event().x, 2);
}

TEST_F(cmd_place_move, TransitionStartsOnlyWithoutWindowOrRunningTransition) {
  // A map event moved with kind 1 fades the screen too.
  RunLine(EventScript().PlaceMove(-2, 1, 1, 0, kFade));
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
  EXPECT_EQ(gRuntimeState.secondPhase, 0);
  gRuntimeState.transitionStarted = 0;

  // Kind 2 with a message window open moves the player but starts nothing.
  gRuntimeState.messageRequest.windowOpen = 1;
  RunLine(EventScript().PlaceMove(-1, 5, 7, 9, kFadeOutAndIn));
  ExpectTransfer(9, 10, 14);
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
  EXPECT_EQ(gRuntimeState.secondPhase, 0);
  ClearTransfer();
  gRuntimeState.messageRequest.windowOpen = 0;

  // A transition already running: the event still moves, the phase stays.
  gRuntimeState.transitionStarted = 1;
  RunLine(EventScript().PlaceMove(-2, 2, 2, 0, kFadeOutAndIn));
  EXPECT_EQ(Event().x, 4);
  EXPECT_EQ(gRuntimeState.secondPhase, 0);
  gRuntimeState.transitionStarted = 0;

  RunLine(EventScript().PlaceMove(-1, 5, 7, 9, kFadeOutAndIn));
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
  EXPECT_EQ(gRuntimeState.secondPhase, 1);
}

TEST_F(cmd_place_move, MissingCharactersAreSkipped) {
  Set(V(1), 99);
  Run(AddTo(EventScript().PlaceMove(V(1), 1, 1, 0, kFade), V(9)));
  EXPECT_EQ(Get(V(9)), 1);
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
}

}  // namespace
