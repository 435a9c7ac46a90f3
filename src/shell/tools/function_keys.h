// The function keys: F2 copies the selected text, F3 the debug window, F4
// the window size, F5 the frame-skip mode, F8 the title line, F7 and F9
// the debug panels, F11 the screen mode or the test-play data reload, F12
// the return to the title, the Super key the graphics restore, and the
// screenshot keys. Runs once a frame in the frame loop, after the frame.
#pragma once

#include <cstdint>

// Runs the work deferred to the end of the frame (an error report's F11
// and F12, the debug window's log save), then every key row in order.
void HandleFunctionKeys();

// Whether F12 may return to the title (Game.ini and the game allow it).
bool TitleReturnAllowed();

// From an error report's wait: asks for the return to the title by flags
// only (the frame is cut short and later reports are suppressed); the
// black screen and the releases run at the next HandleFunctionKeys, when
// the function that raised the report has returned.
void RequestTitleReturnFromReport();
// F11 in a report's wait: when it was pressed at that poll (not only
// held), the screen-mode switch or the test-play reload runs at the next
// HandleFunctionKeys, chosen by the Shift state of that poll.
void RequestScreenSwitchFromReport(bool pressed, bool shiftHeld);
// A reset makes a pending request redundant.
void ClearDeferredFunctionKeyWork();
bool HasDeferredTitleReturn();

// Set when the Super key was pressed: the graphics are rebuilt once the
// window is active again in full screen.
extern int32_t gPendingGraphicsRestore;
