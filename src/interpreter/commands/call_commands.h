// Event calls and labels. A call runs the callee in a child interpreter of
// the caller (the frame step runs the child before its parent and hands
// the return value back when it ends); a jump to a label moves within the
// same list and repairs the loop stacks for the loops it leaves or enters.
#pragma once

#include <cstdint>

#include "data/records/event_records.h"

class EventInterpreter;

// Common events are called by 500,000 + their number, or 600,000 + an
// offset from the running common event; smaller targets are map events.
inline constexpr int32_t kFirstCommonEventTarget = 500'000;
inline constexpr int32_t kFirstRelativeCommonEventTarget = 600'000;
// Common-event calls deeper than this are refused (by name: reported and
// made).
inline constexpr int32_t kMostCommonEventCallDepth = 500;
// Map-event calls give their child depth 0, so they are counted on their
// own: a map-event call below this many map-event calls in its chain is
// refused. No call of any kind is made below the hard ceiling of calls in
// one chain, so that the nested frame steps stay within the machine stack.
inline constexpr int32_t kMostMapEventCallNesting = 500;
inline constexpr int32_t kMostCallNesting = 2000;

// 210: a common event by number or a map event's page; always true.
bool CallEvent(EventInterpreter& interpreter, EventLine& line);
// 300: a common event by name, or the first common event of a ".common"
// file, imported on its first call; always true.
bool CallEventByName(EventInterpreter& interpreter, EventLine& line);
// 213: the first label line whose expanded text equals the line's; the
// line after it runs next. No such label: nothing happens.
void JumpToLabel(EventInterpreter& interpreter, const EventLine& line);
