// The scan a jump to a label makes over its list. Lists have no jumps of
// their own, so the loop stacks describe the loops open at the running
// line; a jump leaves some loops and enters others. The scan finds the
// label line and the loop-stack steps that take the stacks from the jump
// line to it. The jump command runs it when the jump runs (labels compared
// after text-code expansion); the speed-up pass runs it once and keeps the
// result in the line.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/records/event_records.h"

// A step: kPopLoop leaves the innermost loop; any other value enters a
// loop, as its indent x kLoopEntryScale, + kEndlessLoopMark for an endless
// loop.
inline constexpr int32_t kPopLoop = -1;
inline constexpr int32_t kLoopEntryScale = 10;
inline constexpr int32_t kEndlessLoopMark = 1;

struct LabelScan {
  // The label line, -1 when no label matched.
  int64_t target = -1;
  // In the order the jump applies them: a backward jump first leaves the
  // loops opened since the label (nearest to the jump first) and enters
  // again those closed since; a forward jump enters the loops it passes
  // the start of and leaves those it passes the end of, in list order.
  std::vector<int32_t> steps;
};

// jumpIndex: the jump line (any value: a jump outside the list is never
// reached). matches is asked only about label lines (212); the first
// match before the jump line wins, else the first after it.
LabelScan ScanForLabel(const std::vector<EventLine>& lines, int64_t jumpIndex,
                       const std::function<bool(const EventLine&)>& matches);
