#include "interpreter/event_interpreter.h"

#include "interpreter/stand_in_call_log.h"

int32_t gRunningMapEventId = -1;
int32_t gRunningCommonEventId = -1;
int32_t gRunningLine = 0;
uint8_t gLoadedByEvent = 0;

void EventInterpreter::Start(EventInterpreter& interpreter, bool main) {
  interpreter.isMain = main;
  RecordStandInCall(main ? "EventInterpreter::Start(main)" : "EventInterpreter::Start");
}

void EventInterpreter::Reset(EventInterpreter& interpreter) {
  interpreter = EventInterpreter();
  RecordStandInCall("EventInterpreter::Reset");
}

void EventInterpreter::RunFrame(EventInterpreter& interpreter) {
  RecordStandInCall(interpreter.isMain ? "EventInterpreter::RunFrame(main)" : "EventInterpreter::RunFrame");
}

void DrawTextEntryBox(EventInterpreter&) { RecordStandInCall("DrawTextEntryBox"); }

void SpeedUpCommonEvents() { RecordStandInCall("SpeedUpCommonEvents"); }
