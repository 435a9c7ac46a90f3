// The interpreter record: construction, Start, Reset, EndEvent, copies and
// destruction.
#include <gtest/gtest.h>

#include <memory>

#include "data/records/common_event_def.h"
#include "interpreter/variable_store.h"
#include "kit/text/kit_text_input.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "support/interpreter_fixture.h"

namespace {

// Adds nothing of its own: each test gets the shared setup and teardown of InterpreterTest, which
// is what clears the globals these tests write.
class interp_lifecycle : public InterpreterTest {};

TEST_F(interp_lifecycle, ConstructionDefaults) {
  const EventInterpreter fresh;
  EXPECT_EQ(fresh.isMain, 0);
  EXPECT_EQ(fresh.callDepth, 0);
  EXPECT_EQ(fresh.lineIndex, 0);
  EXPECT_EQ(fresh.textInput, 0);
  EXPECT_EQ(fresh.textCancelForbidden, 0);
  EXPECT_EQ(fresh.requestedKeyCode, 0);
  EXPECT_EQ(fresh.downloadWait, 0);
  // Of the scalar fields checked here, awaitedCharacter is the only one that does not start at 0.
  EXPECT_EQ(fresh.awaitedCharacter, -1000);
  EXPECT_EQ(fresh.isParallel, 0);
  EXPECT_EQ(fresh.parent, nullptr);
  EXPECT_EQ(fresh.waitingForScroll, 0);
  EXPECT_EQ(fresh.textMaxLength, 0);
  EXPECT_TRUE(fresh.lines.IsNone());
  EXPECT_TRUE(fresh.children.empty());
  EXPECT_TRUE(fresh.ownLines.empty());
  EXPECT_TRUE(fresh.autoRunEvents.empty());
  EXPECT_TRUE(fresh.loopIndents.empty());
  EXPECT_TRUE(fresh.loopCounts.empty());
  EXPECT_TRUE(fresh.textOriginal.empty());
  // All 500 branch states start at 0.
  for (int32_t state : fresh.branchState) EXPECT_EQ(state, 0);
}

// Events 1 and 4 are listed, in id order, because the test expects conditions 0x21 and 0x01 to
// count as auto-run; event 2 with 0x02 does not.
TEST_F(interp_lifecycle, StartCopiesTheAutoRunEventsOfTheMainInterpreterOnly) {
  ResizeCommonEvents(gCommonEvents, 5);
  gCommonEvents[1].startCondition = 0x21;  // auto-run, operator 2
  gCommonEvents[2].startCondition = 0x02;  // parallel
  gCommonEvents[4].startCondition = 0x01;
  EventInterpreter main;
  EventInterpreter::Start(main, true);
  EXPECT_EQ(main.isMain, 1);
  ASSERT_EQ(main.autoRunEvents.size(), 2u);
  EXPECT_EQ(main.autoRunEvents[0].id, 1);
  EXPECT_EQ(main.autoRunEvents[1].id, 4);

  // Start(0) leaves the list as it is.
  gCommonEvents[3].startCondition = 0x01;
  // A non-zero depth shows that Start returns callDepth to 0 whatever the flag.
  main.callDepth = 3;
  EventInterpreter::Start(main, false);
  EXPECT_EQ(main.isMain, 0);
  EXPECT_EQ(main.callDepth, 0);
  EXPECT_EQ(main.autoRunEvents.size(), 2u);
}

// Reset keeps lineIndex, isMain, callDepth and isParallel, but returns both event ids to -1 and
// clears waits, children, loop stacks and return points.
TEST_F(interp_lifecycle, ResetKeepsLineDepthFlagsAndUpperBranchStates) {
  EventInterpreter interpreter;
  StartOn(interpreter, EventScript().Wait(5));
  interpreter.isMain = 1;
  interpreter.callDepth = 2;
  interpreter.isParallel = 1;
  interpreter.lineIndex = 7;
  interpreter.mapEventId = 4;
  interpreter.waitFrames = 9;
  interpreter.waitingForWindow = interpreter.waitingForRoutes = interpreter.waitingForKey = 1;
  // Indexes 49 and 50 sit on either side of the boundary: only the first 50 branch states are
  // cleared, so 49 drops to 0 and 50 keeps 3.
  interpreter.branchState[0] = 3;
  interpreter.branchState[49] = 3;
  interpreter.branchState[50] = 3;
  interpreter.loopIndents = {1};
  interpreter.loopCounts = {5};
  interpreter.returnTarget = interpreter.returnSource = 12;
  interpreter.children.resize(1);
  EventInterpreter::Reset(interpreter);
  EXPECT_EQ(interpreter.lineIndex, 7);
  EXPECT_EQ(interpreter.isMain, 1);
  EXPECT_EQ(interpreter.callDepth, 2);
  EXPECT_EQ(interpreter.isParallel, 1);
  EXPECT_EQ(interpreter.mapEventId, -1);
  EXPECT_EQ(interpreter.commonEventId, -1);
  EXPECT_EQ(interpreter.startMap, 0);
  EXPECT_EQ(interpreter.waitFrames, 0);
  EXPECT_EQ(interpreter.waitingForWindow + interpreter.waitingForRoutes + interpreter.waitingForKey, 0);
  EXPECT_TRUE(interpreter.lines.IsNone());
  EXPECT_TRUE(interpreter.children.empty());
  EXPECT_EQ(interpreter.branchState[0], 0);
  EXPECT_EQ(interpreter.branchState[49], 0);
  EXPECT_EQ(interpreter.branchState[50], 3);
  EXPECT_TRUE(interpreter.loopIndents.empty());
  EXPECT_TRUE(interpreter.loopCounts.empty());
  EXPECT_EQ(interpreter.returnTarget, 0);
  EXPECT_EQ(interpreter.returnSource, 0);
}

// A main interpreter at depth 0 that ran map event 5, which turned toward
// the player from facing 4 and now faces 8.
struct EndCase {
  const char* name;
  uint8_t isMain;
  int32_t callDepth;
  uint8_t directionFix;
  int32_t savedFacing;
  // Copied into gRuntimeState.gRestartFlag before the end.
  uint8_t restart;
  int16_t facingAfter;
  // Expected turnedForStart after the end; 0 means the end took the turn back.
  uint8_t turnedAfter;
  // Expected mapEventId after the end; -1 means the end cleared it.
  int32_t mapEventIdAfter;
};

// Facing goes back to the saved 4 only when the interpreter is main, at depth 0, without a fixed
// direction, with a non-zero saved facing and no restart; the fixed and unsaved cases still clear
// the turn flag and the id, while restart, non-main and depth 1 leave the event alone.
TEST_F(interp_lifecycle, EndEventGivesTheStartedEventItsFacingBack) {
  const EndCase cases[] = {
      {"restored", 1, 0, 0, 4, 0, 4, 0, -1},
      {"fixed direction keeps the facing", 1, 0, 1, 4, 0, 8, 0, -1},
      {"no saved facing", 1, 0, 0, 0, 0, 8, 0, -1},
      {"restart keeps the id", 1, 0, 0, 4, 1, 8, 1, 5},
      {"not the main interpreter", 0, 0, 0, 4, 0, 8, 1, 5},
      {"called child", 1, 1, 0, 4, 0, 8, 1, 5},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The event carrying id 5 sits at index 1; index 5 would be past the end of this two-entry
    // list.
    gMapState.events.assign(2, Game_Event());
    gMapState.events[1].id = 5;
    Game_Event& event = gMapState.events[1];
    event.facing = 8;
    event.savedFacing = c.savedFacing;
    event.turnedForStart = 1;
    event.directionFix = c.directionFix;
    gRuntimeState.gRestartFlag = c.restart;
    EventInterpreter interpreter;
    StartOn(interpreter, EventScript().Wait(1));
    interpreter.isMain = c.isMain;
    interpreter.callDepth = c.callDepth;
    interpreter.mapEventId = 5;
    interpreter.loopIndents = {0};
    interpreter.loopCounts = {3};
    EventInterpreter::EndEvent(interpreter);
    EXPECT_TRUE(interpreter.lines.IsNone());
    EXPECT_EQ(interpreter.lineIndex, -1);
    EXPECT_TRUE(interpreter.loopIndents.empty());
    EXPECT_TRUE(interpreter.loopCounts.empty());
    EXPECT_EQ(event.facing, c.facingAfter);
    EXPECT_EQ(event.turnedForStart, c.turnedAfter);
    EXPECT_EQ(interpreter.mapEventId, c.mapEventIdAfter);
  }
  // Clears the global flag so later tests do not start with a restart pending.
  gRuntimeState.gRestartFlag = 0;
}

// With no map event carrying id 9, EndEvent keeps the id at 9 instead of setting it to -1.
TEST_F(interp_lifecycle, EndEventOfAMissingMapEventKeepsItsId) {
  EventInterpreter interpreter;
  StartOn(interpreter, EventScript());
  interpreter.isMain = 1;
  interpreter.mapEventId = 9;
  EventInterpreter::EndEvent(interpreter);
  EXPECT_EQ(interpreter.mapEventId, 9);
}

// In both scenes the destructor writes textOriginal back into the target string, deletes the field
// so a check reports -1, zeroes inputValues[0] and sets system value 39 to -1.
TEST_F(interp_lifecycle, DestructionWithAnOpenEntryStoresTheOldTextAndDeletesTheField) {
  for (int32_t scene : {0, 1}) {
    SCOPED_TRACE(scene);
    gRuntimeState.scene = scene;
    gVariableStore.SetStringVariable(S(4), nullptr, "typed");
    gRuntimeState.inputValues[0] = 1;
    gSystemState.systemValue39 = 1;
    const int field = KitCreateTextInput(20, 1);
    // textInput 0 means no field open, so the test needs a positive handle.
    ASSERT_GT(field, 0);
    {
      // The inner block makes the destructor run before the expectations below.
      EventInterpreter interpreter;
      interpreter.textInput = field;
      interpreter.textTarget = S(4);
      interpreter.textOriginal = "before";
    }
    EXPECT_EQ(gVariableStore.GetStringVariable(S(4)), "before");
    EXPECT_EQ(KitCheckTextInput(field), -1);
    EXPECT_EQ(gRuntimeState.inputValues[0], 0);
    EXPECT_EQ(gSystemState.systemValue39, -1);
  }
}

// The copy gets textInput 0, so it owns no field and the field stays alive (check 0); assigning a
// fresh interpreter over the source then closes the field and restores "kept".
TEST_F(interp_lifecycle, AssigningOverAnOpenEntryClosesItAndCopiesOwnNoField) {
  const int field = KitCreateTextInput(20, 1);
  EventInterpreter entering;
  entering.textInput = field;
  entering.textTarget = S(2);
  entering.textOriginal = "kept";
  // The copy does not own the field; the source still does.
  EventInterpreter copy(entering);
  EXPECT_EQ(copy.textInput, 0);
  EXPECT_EQ(KitCheckTextInput(field), 0);
  entering = EventInterpreter();
  EXPECT_EQ(KitCheckTextInput(field), -1);
  EXPECT_EQ(gVariableStore.GetStringVariable(S(2)), "kept");
}

// The destructor clears gRunningInterpreter when it points at the object being destroyed.
TEST_F(interp_lifecycle, DestructionForgetsTheRunningInterpreter) {
  auto interpreter = std::make_unique<EventInterpreter>();
  gRuntimeState.gRunningInterpreter = interpreter.get();
  interpreter.reset();
  EXPECT_EQ(gRuntimeState.gRunningInterpreter, nullptr);
}

TEST_F(interp_lifecycle, CopiesRunTheirOwnLinesAndChildren) {
  // A caller running its own list waits for its child, which runs common
  // event 1 (a wait of two ticks).
  SetCommonEvent(1, EventScript().Wait(2).Command(1002));
  auto source = std::make_unique<EventInterpreter>();
  StartOn(*source, EventScript().Wait(1).Comment("after"));
  source->children.resize(1);
  EventInterpreter& child = source->children.front();
  child.lines = LineSource::CommonEvent(1);
  child.commonEventId = 1;
  child.lineIndex = 0;
  child.parent = source.get();
  // After one run the child is still inside its two-tick wait, so it is still listed.
  RunFrames(*source);
  ASSERT_EQ(source->children.size(), 1u);

  // The copy points its child's parent at itself and its line source at its own ownLines, so
  // nothing in it refers to the source.
  EventInterpreter copy(*source);
  ASSERT_EQ(copy.children.size(), 1u);
  EXPECT_EQ(copy.children.front().parent, &copy);
  EXPECT_EQ(copy.lines.kind, LineSource::Kind::kOwn);
  EXPECT_EQ(copy.Lines(), &copy.ownLines);
  // Freeing the source first means the run below would reach freed memory if any pointer into the
  // source survived the copy.
  source.reset();
  // The copy finishes the child and its own list alone.
  RunFrames(copy, 6);
  EXPECT_TRUE(copy.children.empty());
  EXPECT_TRUE(copy.lines.IsNone());
}

}  // namespace
