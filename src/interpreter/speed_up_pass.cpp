// The speed-up pass over the common events. A stand-in until it is built:
// the common events keep their general forms.
#include "interpreter/event_interpreter.h"
#include "interpreter/stand_in_call_log.h"

void SpeedUpCommonEvents() { RecordStandInCall("SpeedUpCommonEvents"); }
