// The frame step: the waits in their order, children and return values,
// the event pick, the line guard and the database read report.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/variable_store.h"
#include "kit/kit_time.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "support/interpreter_fixture.h"

namespace {

constexpr const char* kGuardMessage = "1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります";

class interp_frame : public InterpreterTest {
 protected:
  // A map event on map 0 whose one page, shown now, holds the trigger and
  // the lines.
  Game_Event& AddMapEvent(int32_t id, const EventScript& script, int32_t trigger = 0) {
    Game_Event event;
    event.id = id;
    event.def.pages.front().trigger = static_cast<uint8_t>(trigger);
    event.def.pages.front().lines = script.Lines();
    event.page = event.def.pages.front();
    event.pageIndex = event.appliedPageIndex = 0;
    event.trigger = trigger;
    event.lines = script.Lines();
    gMapState.events.push_back(event);
    return gMapState.events.back();
  }
};

TEST_F(interp_frame, AnIdleMainInterpreterCostsOnePass) {
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gRuntimeState.gFrameLineCount, 1);
  EXPECT_TRUE(gMainInterpreter.lines.IsNone());
}

TEST_F(interp_frame, AnAutoTriggerEventStartsAgainWhenItEnds) {
  Game_Event& event = AddMapEvent(3, EventScript().Wait(1), 1);
  event.startRequest = 1;
  event.facing = 6;
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gMainInterpreter.mapEventId, 3);
  EXPECT_EQ(gMapState.events[0].startRequest, 1);
  EXPECT_EQ(gMapState.events[0].turnedForStart, 0);
  // Frame 2 ends the wait, the event ends and starts again at once.
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gMainInterpreter.mapEventId, 3);
  EXPECT_EQ(gMainInterpreter.lineIndex, 1);
  // The wait line's own frame already took its tick.
  EXPECT_EQ(gMainInterpreter.waitFrames, 0);
}

TEST_F(interp_frame, AnActionEventTurnsOnceAndClearsItsRequest) {
  Game_Event& event = AddMapEvent(2, EventScript().Wait(1));
  event.startRequest = 1;
  event.facing = 4;
  // The player stands two tiles above the event.
  event.x = gPlayer.x;
  event.y = gPlayer.y + 2;
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gMapState.events[0].startRequest, 0);
  EXPECT_EQ(gMapState.events[0].turnedForStart, 1);
  EXPECT_EQ(gMapState.events[0].savedFacing, 4);
  EXPECT_EQ(gMapState.events[0].facing, 8);
}

TEST_F(interp_frame, ThePickTakesTheRequestedCommonEventThenMapEventsThenAutoRuns) {
  SetCommonEvent(1, EventScript().Wait(5));
  SetCommonEvent(2, EventScript().Wait(5));
  MakeAutoRun(2, V(0), kCompareEqual, 0);
  gSystemState = SystemState();  // the main interpreter copies the auto-run event
  AddMapEvent(7, EventScript().Wait(5)).startRequest = 1;
  // An erased event does not start.
  AddMapEvent(8, EventScript().Wait(5)).startRequest = 1;
  gMapState.events[1].eraseFramesLeft = 10;
  std::swap(gMapState.events[0], gMapState.events[1]);
  gRuntimeState.gPendingCommonEvent = 1;

  EventInterpreter& main = gMainInterpreter;
  EventInterpreter::PickNextEvent(main);
  EXPECT_EQ(main.commonEventId, 1);
  EXPECT_EQ(gRuntimeState.gPendingCommonEvent, -1);
  EventInterpreter::EndEvent(main);
  EventInterpreter::PickNextEvent(main);
  EXPECT_EQ(main.mapEventId, 7);
  EXPECT_EQ(main.commonEventId, -1);
  EventInterpreter::EndEvent(main);
  EventInterpreter::PickNextEvent(main);
  EXPECT_EQ(main.commonEventId, 2);
  EXPECT_EQ(main.mapEventId, -1);
  // The condition no longer holds: idle.
  EventInterpreter::EndEvent(main);
  Set(V(0), 1);
  EventInterpreter::PickNextEvent(main);
  EXPECT_TRUE(main.lines.IsNone());
}

TEST_F(interp_frame, AutoRunConditionsByOperatorAndCommonSelfVariable) {
  // Condition on this common event's self variable 3 (1,600,003).
  SetCommonEvent(1, EventScript().Wait(5));
  Set(15'000'103, 12);
  const struct {
    int32_t op;
    int32_t value;
    bool starts;
  } cases[] = {{0, 11, true}, {0, 12, false}, {1, 12, true}, {2, 12, true}, {3, 12, true}, {4, 12, false},
               {5, 12, false}, {6, 4, true},  {6, 3, false}, {7, 12, false}, {15, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op * 100 + c.value);
    MakeAutoRun(1, 1'600'003, c.op, c.value);
    EventInterpreter main;
    EventInterpreter::Start(main, true);
    EventInterpreter::PickNextEvent(main);
    EXPECT_EQ(!main.lines.IsNone(), c.starts);
  }
}

TEST_F(interp_frame, ARequestedCommonEventKeepsTheOldMapEventId) {
  SetCommonEvent(1, EventScript().Wait(5));
  gMainInterpreter.mapEventId = 4;  // left by an event whose map event is gone
  gRuntimeState.gPendingCommonEvent = 1;
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gMainInterpreter.commonEventId, 1);
  EXPECT_EQ(gMainInterpreter.mapEventId, 4);
}

TEST_F(interp_frame, APendingNumberThatNamesNoCommonEventIsDropped) {
  AddMapEvent(2, EventScript().Wait(5)).startRequest = 1;
  gRuntimeState.gPendingCommonEvent = 7;
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gRuntimeState.gPendingCommonEvent, -1);
  EXPECT_EQ(gMainInterpreter.mapEventId, 2);
}

TEST_F(interp_frame, AMapEventWithoutLinesRunsAsItsEndLine) {
  Game_Event event;
  event.id = 1;
  event.startRequest = 1;
  gMapState.events.push_back(event);
  RunFrames(gMainInterpreter);
  EXPECT_TRUE(gMainInterpreter.lines.IsNone());
  EXPECT_EQ(gMapState.events[0].startRequest, 0);
}

TEST_F(interp_frame, AParentWaitsForItsChildAndTakesTheReturnValueInTheFrameItEnds) {
  // Common event 1 sets its self variable 2 (a number) and self variable
  // 6 (a string) through stores before it ends after a wait of one tick.
  SetCommonEvent(1, EventScript().Wait(1));
  for (int32_t source : {2, 6}) {
    SCOPED_TRACE(source);
    Set(15'000'102, 88);
    gVariableStore.SetStringVariable(15'000'106, nullptr, "back");
    EventInterpreter parent;
    StartOn(parent, EventScript().Command(230));  // runs only after the child
    parent.children.resize(1);
    EventInterpreter& child = parent.children.front();
    child.lines = LineSource::CommonEvent(1);
    child.commonEventId = 1;
    parent.returnTarget = source == 2 ? V(5) : S(5);
    parent.returnSource = 15'000'100 + source;
    gSystemState.eventByteFlag = 0;
    RunFrames(parent);
    EXPECT_EQ(parent.children.size(), 1u);
    EXPECT_EQ(gSystemState.eventByteFlag, 0);
    RunFrames(parent);
    // The child ended this frame: the value is there, the child gone and
    // the parent went on.
    EXPECT_TRUE(parent.children.empty());
    if (source == 2) {
      EXPECT_EQ(Get(V(5)), 88);
    } else {
      EXPECT_EQ(gVariableStore.GetStringVariable(S(5)), "back");
    }
    EXPECT_EQ(parent.returnTarget, 0);
    EXPECT_EQ(gSystemState.eventByteFlag, 1);
  }
}

// One wait at a time: the interpreter runs no line (230 would set the
// byte), or it clears the wait that no longer holds and runs.
struct WaitCase {
  const char* name;
  std::function<void(EventInterpreter&)> set;
  bool runs;
  std::function<bool(const EventInterpreter&)> after;
};

TEST_F(interp_frame, TheWaitsOneByOne) {
  const WaitCase cases[] = {
      {"window", [](EventInterpreter& in) { in.waitingForWindow = 1; }, false,
       [](const EventInterpreter& in) { return in.waitingForWindow == 1; }},
      {"download that ended", [](EventInterpreter& in) { in.downloadWait = 5; }, true,
       [](const EventInterpreter& in) { return in.downloadWait == 0; }},
      {"waiting transition",
       [](EventInterpreter&) {
         gRuntimeState.transitionStarted = 1;
         gRuntimeState.transitionWaits = 1;
       },
       false, nullptr},
      {"transition in its second phase",
       [](EventInterpreter&) {
         gRuntimeState.transitionStarted = 1;
         gRuntimeState.secondPhase = 1;
       },
       false, nullptr},
      {"transition that does not hold", [](EventInterpreter&) { gRuntimeState.transitionStarted = 1; }, true,
       nullptr},
      {"missing awaited character", [](EventInterpreter& in) { in.awaitedCharacter = 9; }, true,
       [](const EventInterpreter& in) { return in.awaitedCharacter == -1000; }},
      {"awaited player on a route",
       [](EventInterpreter& in) {
         // The character is the one the current line (a route line) names.
         in.awaitedCharacter = -2;
         in.currentLine = 0;
         gPlayer.routeForced = 1;
       },
       false, [](const EventInterpreter& in) { return in.awaitedCharacter == -2; }},
      {"routes, none forced", [](EventInterpreter& in) { in.waitingForRoutes = 1; }, true,
       [](const EventInterpreter& in) { return in.waitingForRoutes == 0; }},
      {"routes, a follower forced",
       [](EventInterpreter& in) {
         in.waitingForRoutes = 1;
         gPlayer.followers[4].routeForced = 1;
       },
       false, nullptr},
      {"scroll", [](EventInterpreter& in) {
         in.waitingForScroll = 1;
         gMapState.scrollRemainY = 3;
       },
       false, nullptr},
      {"scroll ended", [](EventInterpreter& in) { in.waitingForScroll = 1; }, true,
       [](const EventInterpreter& in) { return in.waitingForScroll == 0; }},
      {"key", [](EventInterpreter& in) { in.waitingForKey = 1; }, false, nullptr},
      {"ticks", [](EventInterpreter& in) { in.waitFrames = 2; }, false,
       [](const EventInterpreter& in) { return in.waitFrames == 1; }},
      {"transfer to another map",
       [](EventInterpreter&) {
         gRuntimeState.transferRequested = 1;
         gRuntimeState.transferMap = 4;
       },
       false, nullptr},
      {"transfer on this map",
       [](EventInterpreter&) {
         gRuntimeState.transferRequested = 1;
         gRuntimeState.transferMap = 0;
       },
       true, nullptr},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeState fresh(kDefaultDataVersionWord);
    gRuntimeState.MoveAssign(fresh);
    gRuntimeState.scene = 1;
    gPlayer = Game_Player();
    gMapState.scrollRemainY = 0;
    gSystemState.eventByteFlag = 0;
    EventInterpreter interpreter;
    StartOn(interpreter, EventScript().Command(230, {-2}).Wait(100));
    c.set(interpreter);
    RunFrames(interpreter);
    EXPECT_EQ(gSystemState.eventByteFlag, c.runs ? 1 : 0);
    if (c.after) {
      EXPECT_TRUE(c.after(interpreter));
    }
  }
  gPlayer = Game_Player();
}

TEST_F(interp_frame, TheFirstWaitInOrderHolds) {
  // Window before ticks: the ticks do not fall. Key before ticks: the key
  // poll runs, the ticks stay. Ticks before the transfer.
  EventInterpreter interpreter;
  StartOn(interpreter, EventScript().Command(230));
  interpreter.waitingForWindow = 1;
  interpreter.waitFrames = 5;
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.waitFrames, 5);

  interpreter.waitingForWindow = 0;
  interpreter.waitingForKey = 1;
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.waitFrames, 5);
  EXPECT_EQ(interpreter.waitingForKey, 1) << "nothing was pressed";

  interpreter.waitingForKey = 0;
  gRuntimeState.transferRequested = 1;
  gRuntimeState.transferMap = 9;
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.waitFrames, 4);
  gRuntimeState.transferRequested = 0;
}

TEST_F(interp_frame, TheGuardStopsAnEndlessLoopReportsOnceAndResumesThreeTicksLater) {
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow);
    EventInterpreter interpreter;
    StartOn(interpreter, EventScript().Loop().Comment().EndLoop());
    // The frame began 16 or 17 frame times ago on the virtual clock.
    gRuntimeState.frameStartUs[0] = KitGetMicroseconds() - (slow ? 17'000 : 16'900);
    gRuntimeState.gFrameLineCount = kFrameLineLimit - 10;
    EventInterpreter::RunFrame(interpreter);
    const auto guard = TakeReports();
    ASSERT_EQ(guard.size(), 1u);
    EXPECT_EQ(guard[0].line1, kGuardMessage);
    if (slow) {
      EXPECT_NE(guard[0].line2.find("17 ms"), std::string::npos) << guard[0].line2;
      EXPECT_NE(guard[0].line2.find("16ms"), std::string::npos) << guard[0].line2;
    } else {
      EXPECT_EQ(guard[0].line2, "");
    }
    EXPECT_EQ(guard[0].line3.rfind("処理地点:【コモンEv 0 行 ", 0), 0u) << guard[0].line3;
    // The pass went on to the tick wait: 3 - 1 left, the count restarted.
    EXPECT_EQ(interpreter.waitFrames, 2);
    EXPECT_EQ(gRuntimeState.gFrameLineCount, 0);
    const int32_t stoppedAt = interpreter.lineIndex;
    EXPECT_GE(stoppedAt, 0);
    EXPECT_LE(stoppedAt, 2);
    RunFrames(interpreter, 2);
    EXPECT_EQ(interpreter.waitFrames, 0);
    EXPECT_EQ(interpreter.lineIndex, stoppedAt);
    // The next frame, started just below the limit, stops it again.
    gRuntimeState.gFrameLineCount = kFrameLineLimit - 10;
    EventInterpreter::RunFrame(interpreter);
    EXPECT_EQ(TakeReports().size(), 1u);
  }
}

TEST_F(interp_frame, TheShellsStopHoldsEveryLaterInterpreterOfTheFrame) {
  EventInterpreter first;
  EventInterpreter second;
  StartOn(first, EventScript().Command(230));
  StartOn(second, EventScript().Command(230));
  gRuntimeState.gFrameLineCount = kFrameLineLimit;
  gRuntimeState.scene = -1;
  EventInterpreter::RunFrame(first);
  EventInterpreter::RunFrame(second);
  EXPECT_EQ(gSystemState.eventByteFlag, 0);
  EXPECT_EQ(first.lineIndex, 0);
  EXPECT_EQ(second.lineIndex, 0);
}

// A test command (code 990) that reads a missing cell and, with args[1] set,
// calls a child the way an event call does.
bool ReadMissingCell(EventInterpreter& interpreter, EventLine& line) {
  gUserDb.ReadInt(40, 0, 0);
  if (line.args.size() > 1 && line.args[1] != 0) {
    interpreter.children.resize(1);
    EventInterpreter& child = interpreter.children.front();
    child.lines = LineSource::CommonEvent(0);
    child.mapEventId = 1;
    child.commonEventId = 4;
    child.lineIndex = 3;
  }
  return true;
}

TEST_F(interp_frame, ADatabaseReadOfAMissingCellIsReportedAfterItsLine) {
  CommandHandlers().Register(990, ReadMissingCell, LineFlow::kResult);
  for (int32_t withChild : {0, 1}) {
    SCOPED_TRACE(withChild);
    EventInterpreter interpreter;
    StartOn(interpreter, EventScript().Command(990, {withChild}).Wait(10), 2);
    interpreter.mapEventId = 6;
    RunFrames(interpreter);
    const auto read = TakeReports();
    // The database's own report of the read, then the line's.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].line1, "Ev6 Common2 Line0 DBの存在しない部分を読みに行こうとしました");
    EXPECT_EQ(read[1].line2,
              withChild != 0 ? "子インタプリタ　Ev1 Common4 Line3 DBの存在しない部分を読みに行こうとしました" : "");
    EXPECT_EQ(gDatabaseReadError, 0);
  }
  CommandHandlers().Register(990, nullptr, LineFlow::kNext);
}

}  // namespace
