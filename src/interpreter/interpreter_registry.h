// Handles that name a live interpreter without pointing at it. The message
// and choice requests name the interpreter that waits on them, and that
// interpreter may be gone (its event ended and its holder was destroyed, a
// map change dropped a parallel interpreter) before the window closes: a
// handle then finds nothing instead of dangling.
//
// Every interpreter is registered under a serial number from construction
// to destruction. Construction and copies register a new serial; a move
// hands the serial to the new object (the interpreter moved, its identity
// did not) and registers a new one for the object moved from.
#pragma once

#include <cstdint>

#include "runtime/interpreter_handle.h"

class EventInterpreter;

// A new serial for the interpreter at that address.
InterpreterHandle RegisterInterpreter(EventInterpreter* interpreter);
// The interpreter the handle names now lives at that address.
void MoveInterpreterRegistration(InterpreterHandle handle, EventInterpreter* interpreter);
// The serial ends; handles of it find nothing from now on.
void UnregisterInterpreter(InterpreterHandle handle);
// The interpreter a handle names, null when it no longer exists.
EventInterpreter* FindInterpreter(InterpreterHandle handle);
