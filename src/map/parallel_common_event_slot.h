// A parallel common event of the map: its id and, while it runs, the
// interpreter that runs it (0 or 1 entries).
#pragma once
#include <cstdint>
#include <vector>

#include "interpreter/event_interpreter.h"

struct ParallelCommonEventSlot {
  ParallelCommonEventSlot() = default;
  explicit ParallelCommonEventSlot(int32_t id) : commonEventId(id) {}

  // Gives the slot an interpreter while its common event should run and
  // takes it away when it should not. A stand-in until the start
  // conditions are built: it changes nothing.
  static void Refresh(ParallelCommonEventSlot& slot);

  int32_t commonEventId = -1;
  std::vector<EventInterpreter> interpreters;
};

// Start types (low four bits of a common event's condition byte) that run
// in a slot: while a condition holds, and always.
inline constexpr int kCommonEventParallelWhile = 2;
inline constexpr int kCommonEventParallelAlways = 3;
