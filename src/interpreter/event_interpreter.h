// The event interpreter as far as the shell drives it. A stand-in: it runs
// no event lines yet; it keeps the running ids and line the error reports
// name and records its calls for the order tests.
#pragma once
#include <cstdint>
#include <vector>

#include "data/records/event_records.h"

class EventInterpreter {
 public:
  int32_t mapNumber = -1;
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  int32_t line = 0;
  // The interpreter that called this one's event, null for a root.
  EventInterpreter* caller = nullptr;
  // The command lines it runs; null when none is bound.
  const std::vector<EventLine>* lines = nullptr;
  std::vector<int32_t> branchState;
  bool isMain = false;

  static void Start(EventInterpreter& interpreter, bool main);
  static void Reset(EventInterpreter& interpreter);
  static void RunFrame(EventInterpreter& interpreter);
};

// The main interpreter: the live system state's mainInterpreter
// (presentation/system_state.h).
extern EventInterpreter& gMainInterpreter;

// Mirrors of the running event, kept while no interpreter runs.
extern int32_t gRunningMapEventId;
extern int32_t gRunningCommonEventId;
extern int32_t gRunningLine;
// Set when an event command loaded a save in the middle of the frame.
extern uint8_t gLoadedByEvent;

// The text-entry box of an interpreter, drawn each frame when one is open.
void DrawTextEntryBox(EventInterpreter& interpreter);
// Precomputes the common events' line jumps after they were loaded.
void SpeedUpCommonEvents();
