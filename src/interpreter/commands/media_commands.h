// The handlers of the media commands: sound (140), pictures (150), screen
// tone and flash (151), transition capture (162) and effects (290). Each
// decodes its line and hands the work to the subsystem that carries it out
// (command_services.h); each lets the next line run in the same frame,
// except that 162 waits while a transition runs.
#pragma once

#include "data/records/event_records.h"

class EventInterpreter;

bool OperateSound(EventInterpreter& interpreter, EventLine& line);
bool OperatePicture(EventInterpreter& interpreter, EventLine& line);
bool ChangeScreenTone(EventInterpreter& interpreter, EventLine& line);
bool CaptureTransitionCommand(EventInterpreter& interpreter, EventLine& line);
bool ApplyEffect(EventInterpreter& interpreter, EventLine& line);

// Captures the screen into the transition's old screen, unless it was
// already prepared or a message or choice window is open, and starts the
// transition. False, with nothing started, while a transition runs.
bool CaptureTransitionScreen();
