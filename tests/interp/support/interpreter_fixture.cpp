/*
 * Builds the interpreter tests' world on top of the store fixture and tears it down in roughly the
 * reverse order. It also offers helpers that plant common events, start a side interpreter on a
 * script and step it frame by frame. Reads and writes of variables go straight to gVariableStore.
 */
#include "support/interpreter_fixture.h"

#include "data/records/common_event_def.h"
#include "data/runtime_services.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "shell/run/shutdown.h"

void InterpreterTest::SetUp() {
  StoreTest::SetUp();
  // Headless mode is forced and reset before the screen mode is set and the kit is initialised. A
  // non-zero result from KitInitialize stops SetUp through the ASSERT.
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  gScreenWidth = 640;
  gScreenHeight = 480;
  gScreenScale = 1;
  gFrameStep = 1;
  KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
  ASSERT_EQ(KitInitialize(), 0);
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  gSystemState = SystemState();
  gMapState = MapState();
  gMapState.mapNumber = 0;
  gLoadedByEvent = 0;
  gDebugWindowOpen = 0;
  gDebugText.clear();
  gWatchedVariables.clear();
  gShutdownFacts = ShutdownFacts();
  // An exit request only appends its code to exitCodes, so a test can check how the game ended and
  // keep running.
  SetExitProgramHandler([this](int code) { exitCodes.push_back(code); });
}

void InterpreterTest::TearDown() {
  SetExitProgramHandler(nullptr);
  gShutdownFacts = ShutdownFacts();
  ClearStepHooks();
  gStepLog = {};
  gSystemState = SystemState();
  gMapState = MapState();
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gWatchedVariables.clear();
  gDebugText.clear();
  KitHeadlessResetAll();
  StoreTest::TearDown();
}

void InterpreterTest::SetCommonEvent(int32_t id, const EventScript& script) {
  if (static_cast<size_t>(id) >= gCommonEvents.size()) {
    // This only grows: the common events get id + 1 entries and the store is resized to match. An
    // id already in range reuses the existing entry.
    ResizeCommonEvents(gCommonEvents, static_cast<size_t>(id) + 1);
    gVariableStore.Resize();
  }
  gCommonEvents[static_cast<size_t>(id)].lines = script.Lines();
}

void InterpreterTest::MakeAutoRun(int32_t id, int32_t variable, int32_t op, int32_t value) {
  CommonEventDef& event = gCommonEvents[static_cast<size_t>(id)];
  // The comparison op goes in the high nibble and 1 in the low nibble, so op 2 gives 0x21.
  event.startCondition = static_cast<uint8_t>((op << 4) | 1);
  event.conditionVariable = variable;
  event.conditionValue = value;
}

void InterpreterTest::StartOn(EventInterpreter& interpreter, const EventScript& script, int32_t commonEventId) {
  interpreter.StartOwnLines(script.Lines());
  interpreter.commonEventId = commonEventId;
}

void InterpreterTest::RunFrames(EventInterpreter& interpreter, int n) {
  for (int i = 0; i < n; ++i) {
    // Clearing the line count each frame keeps one frame's lines from counting against the next.
    gRuntimeState.gFrameLineCount = 0;
    EventInterpreter::RunFrame(interpreter);
  }
}

CellRef InterpreterTest::Cell(int32_t id) { return gVariableStore.FindIntSlot(id, 0); }

EventScript& InterpreterTest::AddTo(EventScript& script, int32_t id, int32_t amount) {
  // The general line's ints too (id += amount + 0), so that the speed-up
  // pass makes the same form again.
  constexpr int32_t kAddAssignment = 1 << 8;
  // For example, AddTo(s, V(3), 2) gives the general ints {2'000'003, 2, 0, 256}.
  return script.FastLine(210010, {2, 1, 0, 0, 0, 0, 0, 0}, {Cell(id), MakeLiteralCellRef(amount), MakeLiteralCellRef(0)},
                         {id, amount, 0, kAddAssignment});
}

int32_t InterpreterTest::Get(int32_t id) { return gVariableStore.GetVariable(id); }
void InterpreterTest::Set(int32_t id, int32_t value) { gVariableStore.SetVariable(id, value); }
