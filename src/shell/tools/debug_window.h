// The debug text window: a tool window beside the game window that shows
// the tail of the debug text (runtime/debug_text_state.h), with a button that
// saves the whole text to DebugLog.txt and opens it.
#pragma once

#include <cstdint>

#include "kit/kit_types.h"
#include "runtime/debug_text_state.h"

// The window while it is open (0 otherwise); gDebugWindowOpen says whether
// it is.
extern KitWindow gDebugWindow;

// The client area and its parts, in pixels.
inline constexpr int kDebugWindowWidth = 200;
inline constexpr int kDebugWindowHeight = 480;
inline constexpr KitRect kDebugTextArea{0, 0, 200, 440};
inline constexpr KitRect kDebugLabelArea{0, 444, 141, 472};
inline constexpr KitRect kDebugSaveButton{141, 445, 197, 474};
inline constexpr const char* kDebugLogFileName = "DebugLog.txt";

// Creates the window beside the main window (never past 200 pixels left of
// the monitor's right edge), shows it, gives the focus back to the main
// window and empties the debug text. Callers: start-up for
// "Use_Debug_Window" in window mode, F3 in test play.
void OpenDebugTextWindow();
// gDebugWindowOpen = 0 and the window destroyed.
void CloseDebugTextWindow();
// Shows the tail of the debug text while the window is open; clears
// gDebugTextChanged in any case (and bounds the debug text's size).
void RefreshDebugTextWindow();

// The button asks for the save; HandleFunctionKeys runs it, outside the
// kit's pump (the save's notice waits and pumps again).
bool DebugLogSaveRequested();
void RunRequestedDebugLogSave();
// Writes DebugLog.txt into the game folder, opens it with the desktop's
// program and shows the notice.
void SaveDebugLog();

// The window's handler: the close box closes it, a press on the button
// asks for the save.
int DebugTextWindowProc(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);
