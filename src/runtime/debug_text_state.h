// The debug text: every runtime error report and, while the debug window is
// open, the debug output of event commands and the watch log of watched
// variables. A byte string in the game data's code page with "\r\n" line
// ends. Kept here, below the interpreter and the reports that write it.
#pragma once
#include <cstdint>
#include <string>

extern std::string gDebugText;
// Set by every writer; the debug window redraws and clears it.
extern bool gDebugTextChanged;
// 1 while the debug text window exists.
extern int32_t gDebugWindowOpen;
