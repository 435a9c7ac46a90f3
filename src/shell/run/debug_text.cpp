#include "shell/run/debug_text.h"

#include "interpreter/stand_in_call_log.h"

void RefreshDebugTextWindow() {
  RecordStandInCall("RefreshDebugTextWindow");
  gDebugTextChanged = false;
}
