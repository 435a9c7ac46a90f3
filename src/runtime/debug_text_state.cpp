/*
 * Defines the shared debug text, its change flag and the window's open flag.
 */
#include "runtime/debug_text_state.h"

std::string gDebugText;
bool gDebugTextChanged = false;
int32_t gDebugWindowOpen = 0;
