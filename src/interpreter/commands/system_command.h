// Command 10001, the system command: restart (14), create a folder (16),
// JPEG screenshot (17), copy a file (18) and picture tiles (20).
#pragma once

#include "data/records/event_records.h"

class EventInterpreter;

bool RunSystemCommand(EventInterpreter& interpreter, EventLine& line);
