// The interpreter over the store fixture: a headless kit (its virtual clock
// and screen copies), a fresh runtime state in the game scene, a fresh
// system state (and so main interpreter), map 0 with no events, every
// report captured, and the program's exit seam returning so that the end
// of the game can be watched.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/event_script.h"
#include "interpreter/event_interpreter.h"
#include "support/store_fixture.h"

// Normal variable n.
inline constexpr int32_t V(int32_t n) { return 2'000'000 + n; }
// String variable n.
inline constexpr int32_t S(int32_t n) { return 3'000'000 + n; }

class InterpreterTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Common event id (grown to hold it) runs the script's lines; with
  // autoRun its start type is auto-run under the condition given.
  void SetCommonEvent(int32_t id, const EventScript& script);
  void MakeAutoRun(int32_t id, int32_t variable, int32_t op, int32_t value);
  // An interpreter (not the main one) that runs the script as common event
  // commonEventId on map 0.
  static void StartOn(EventInterpreter& interpreter, const EventScript& script, int32_t commonEventId = 0);
  // n frames of one interpreter, each started as the map step starts it
  // (the frame's line count back to 0).
  static void RunFrames(EventInterpreter& interpreter, int n = 1);
  // The store's cell of a variable, for fast lines.
  static CellRef Cell(int32_t id);
  // A fast line (210010) adding amount to the variable, as the speed-up
  // pass prepares it: lets any list count what it runs.
  static EventScript& AddTo(EventScript& script, int32_t id, int32_t amount = 1);
  static int32_t Get(int32_t id);
  static void Set(int32_t id, int32_t value);

  std::vector<int> exitCodes;
};
