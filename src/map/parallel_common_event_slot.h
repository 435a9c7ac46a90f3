// A parallel common event of the map: its id and, while it runs, the
// interpreter that runs it (0 or 1 entries).
#pragma once
#include <cstdint>
#include <vector>

#include "interpreter/event_interpreter.h"

struct ParallelCommonEventSlot {
  ParallelCommonEventSlot() = default;
  explicit ParallelCommonEventSlot(int32_t id) : commonEventId(id) {}

  // Gives the slot an idle interpreter when its common event should run
  // (start type 3 always, 2 while its condition holds) and none is there;
  // takes it away, also in the middle of a run, when it should not.
  static void Refresh(ParallelCommonEventSlot& slot);

  int32_t commonEventId = -1;
  std::vector<EventInterpreter> interpreters;
};

// Start types (low four bits of a common event's condition byte) that run
// in a slot: while a condition holds, and always.
inline constexpr int kCommonEventParallelWhile = 2;
inline constexpr int kCommonEventParallelAlways = 3;
