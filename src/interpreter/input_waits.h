// The waits for the player's input that the frame step runs: the key-input
// wait and the keyboard text entry. The key-input command and the string
// operation start them; the text entry's box is DrawTextEntryBox
// (event_interpreter.h).
#pragma once

class EventInterpreter;

// Reads the input the key-input line asks for and stores it: once (the
// line at lineIndex; every result is stored), or as one frame of a wait
// (the line before lineIndex; a result other than 0 is stored and ends the
// wait). Nothing while a text entry is open or a load by an event is
// pending.
void PollKeyInput(EventInterpreter& interpreter);
// One frame of an open text entry; true while the entry is still being
// edited (the interpreter waits). A confirmed entry appends the typed text
// to the base text and stores it; a cancelled one stores the base text.
bool RunTextEntryStep(EventInterpreter& interpreter);
