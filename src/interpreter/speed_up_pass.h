// The speed-up pass over the common events. Common events run far more
// often than map events, and most of their time would go into finding
// jump targets by scanning for lines of the same indent and into resolving
// variable IDs through the range chain. After every load the pass rewrites
// their lines once: loop ends, breaks, continues and counted starts get
// their targets, runs of comments become one skip, one-condition number
// branches, case headers, labels, simple variable operations and simple
// database operations get their fast forms (interpreter/commands/
// fast_forms.h runs them), with the operand cells as CellRefs.
//
// The pass is idempotent: running it over its own output changes nothing.
// SpeedUpCommonEvents() (declared with the interpreter) runs it over
// gCommonEvents in id order.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records/event_records.h"

// The window title of a test play whose common events watch variables:
// the pass is given up so that every store goes through the watched path.
inline constexpr const char* kValWatchTitle =
    "* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。";
// The wait after that title is set, so that it can be read.
inline constexpr int kValWatchWaitMs = 400;
// The window's messages are processed before every 40th common event.
inline constexpr int kPumpEveryCommonEvents = 40;

// Rewrites the lines of the common event commonEventId (its operand cells
// are looked up in gVariableStore for that common event). In test play
// debug-text lines are kept as they are written.
void SpeedUpCommonEventLines(std::vector<EventLine>& lines, int32_t commonEventId, bool testPlay);
