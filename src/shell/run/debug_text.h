// The debug text: every runtime error report and, while the debug window is
// open, the debug output of event commands. A byte string in the game
// data's code page with "\r\n" line ends.
#pragma once
#include <string>

#include "interpreter/event_interpreter.h"

extern std::string gDebugText;
// Set by every writer; the debug window redraws and clears it.
extern bool gDebugTextChanged;

// Redraws the debug window's text when it is open. Until the debug window
// exists this only clears gDebugTextChanged.
void RefreshDebugTextWindow();
// The call chain of an interpreter for reports, one "\r\n" line per
// caller. Empty until the call trace exists.
std::string TraceEventCall(const EventInterpreter& interpreter);
