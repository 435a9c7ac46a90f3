// The debug window's side of the debug text (shell/debug_text_state.h).
#pragma once

#include "shell/debug_text_state.h"

// Redraws the debug window's text when it is open. Until the debug window
// exists this only clears gDebugTextChanged.
void RefreshDebugTextWindow();
