// Branches, loops and the flow commands. Event lists have no jumps of their
// own: a branch or loop at indent d is followed by its case headers or body
// at indent d + 1 and closed by a line at indent d, and these commands walk
// that structure. Every scan is bounded by the list; a list without the
// structure a command needs ends the event rather than running past it.
//
// Conventions for moving on: to continue after line k a command sets
// lineIndex = k (line k + 1 runs next), to continue with line k it sets
// lineIndex = k - 1.
#pragma once

#include <cstdint>

#include "data/records/event_records.h"

class EventInterpreter;

// The comparison operators of branches and auto-run conditions: 0 a > b,
// 1 a >= b, 2 a == b, 3 a <= b, 4 a < b, 5 a != b, 6 (a AND b) == b; 7 and
// above never hold.
inline bool CompareByOperator(int32_t a, int32_t b, int32_t op) {
  switch (op) {
    case 0: return a > b;
    case 1: return a >= b;
    case 2: return a == b;
    case 3: return a <= b;
    case 4: return a < b;
    case 5: return a != b;
    case 6: return (a & b) == b;
    default: return false;
  }
}

// Moves lineIndex so that the next line to run is the first line after the
// current one at the current line's indent; ends the event when none is.
void SkipToSameIndent(EventInterpreter& interpreter, const EventLine& line);

// 111: up to 15 number conditions; the number of the first that holds (0
// none) becomes the branch state of the line's indent. A line the speed-up
// pass prepared jumps straight to its case instead.
void BranchOnNumbers(EventInterpreter& interpreter, EventLine& line);
// 112: up to 15 string conditions, the same way.
void BranchOnStrings(EventInterpreter& interpreter, const EventLine& line);
// 401 and 420: a case header, with or without prepared targets.
void RunCaseHeader(EventInterpreter& interpreter, const EventLine& line);
// 402 and 421: a case header of a choice or of the plain branch.
void RunPlainCaseHeader(EventInterpreter& interpreter, const EventLine& line);
// 420000: a case header with its prepared target.
void RunFastCaseHeader(EventInterpreter& interpreter, const EventLine& line);
// 499: the branch end.
void EndBranch(EventInterpreter& interpreter, const EventLine& line);

// 170: an endless loop.
void StartEndlessLoop(EventInterpreter& interpreter, const EventLine& line);
// 179: a loop of N repetitions (N resolved twice: a random ID draws twice).
void StartCountedLoop(EventInterpreter& interpreter, const EventLine& line);
// 498: the loop end: back to the loop start while repetitions are left.
void EndLoop(EventInterpreter& interpreter, const EventLine& line);
// 176: the next repetition, or the end of the loop when none is left.
void ContinueLoop(EventInterpreter& interpreter);
// 171: leaves the innermost loop after its loop end; nothing without a loop
// or without its loop end.
void BreakLoop(EventInterpreter& interpreter);

// 173: erases a map event, or this event and ends it. Always ends the
// interpreter's frame (false).
bool EraseEvent(EventInterpreter& interpreter, const EventLine& line);
// 175: scene -1, the event ends and the program shuts down.
void EndGame(EventInterpreter& interpreter);
