// The function keys of the frame loop. Only the return to the title (F12)
// is built here; the other keys come with the test-play tools.
#pragma once

// Runs the function keys of this frame, and first the work an error
// report's wait deferred to the end of the frame.
void HandleFunctionKeys();

// Whether F12 may return to the title (Game.ini and the game allow it).
bool TitleReturnAllowed();

// From an error report's wait: asks for the return to the title by flags
// only (the frame is cut short and later reports are suppressed); the
// black screen and the releases run at the next HandleFunctionKeys, when
// the function that raised the report has returned.
void RequestTitleReturnFromReport();
// F11 in a report's wait: recorded, carried out once the screen-mode
// switch and the data reload exist (until then dropped).
void RequestScreenSwitchFromReport();
// A reset makes a pending request redundant.
void ClearDeferredFunctionKeyWork();
bool HasDeferredTitleReturn();
