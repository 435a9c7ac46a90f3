// The waits for the player's input that the frame step runs: the key-input
// wait and the keyboard text entry. Stand-ins until they are built: nothing
// opens either wait yet.
#pragma once

class EventInterpreter;

// One frame of the key-input wait of an interpreter whose waitingForKey is
// set.
void PollKeyInput(EventInterpreter& interpreter);
// One frame of an open text entry; true while the entry is still being
// edited (the interpreter waits).
bool RunTextEntryStep(EventInterpreter& interpreter);
