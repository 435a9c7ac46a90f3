// The system state's part of a save file, written and read through
// gSaveStream. The writer always writes the current form (save version
// 142); the reader reads each row only when the save's version has it.
#pragma once

#include "presentation/system_state.h"

// Appends the part (or, in the measuring pass, advances the position by
// its size). Always true.
bool WriteSystemState(const SystemState& state);

// Reads the part from the stream's position, honouring its version. False
// with the stream's overrun flag set when the part is cut short; fields
// already read keep their new values. Reading into the live record also
// sets the kit's cursor display, makes the filter surface the filters
// need, and takes the message language the part holds.
bool ReadSystemState(SystemState& state);
