#include "interpreter/input_waits.h"

#include "interpreter/event_interpreter.h"
#include "interpreter/stand_in_call_log.h"

void PollKeyInput(EventInterpreter&) { RecordStandInCall("PollKeyInput"); }

bool RunTextEntryStep(EventInterpreter&) {
  RecordStandInCall("RunTextEntryStep");
  return true;
}

void DrawTextEntryBox(EventInterpreter&) { RecordStandInCall("DrawTextEntryBox"); }
