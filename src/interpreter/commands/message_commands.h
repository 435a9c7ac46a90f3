// The message, choice and debug-text commands, and the move-route command
// of the same family. The message and choice commands draw nothing: they
// fill the runtime state's requests, make the interpreter wait and name it
// as the waiter; the windows release it when they close.
#pragma once

#include <cstdint>
#include <set>

#include "data/records/event_records.h"

class EventInterpreter;

// 101: false while a message or choice is still requested (the line runs
// again next frame). A choice line right after it is shown with it.
bool ShowMessage(EventInterpreter& interpreter, const EventLine& line);
// Requests the choice of a 102 line; the branch state at `indent` receives
// the result. False when every item expands to an empty text: the cancel
// setting is written at once and the interpreter does not wait.
bool StartChoice(EventInterpreter& interpreter, const EventLine& line, uint8_t indent);
// 106: a debug line, a message box, or a change of the watch lists.
void HandleDebugText(EventInterpreter& interpreter, const EventLine& line);
// 201: gives a character a forced move route; always true.
bool SetMoveRoute(EventInterpreter& interpreter, const EventLine& line);
