#include "shell/run/debug_text.h"

#include "interpreter/stand_in_call_log.h"

bool gDebugTextChanged = false;

void RefreshDebugTextWindow() {
  RecordStandInCall("RefreshDebugTextWindow");
  gDebugTextChanged = false;
}

std::string TraceEventCall(const EventInterpreter&) { return {}; }
