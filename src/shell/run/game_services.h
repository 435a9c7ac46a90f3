// Services of later parts of the shell that start-up, the frame loop and
// the error report call: the window title, the debug window and the
// graphics restore. Stand-ins until those parts land; each records its
// call.
#pragma once

// The start-up progress (step) and later the game's title as window title.
void UpdateWindowTitle(int step);
void UpdateTitleAndInfo();
void OpenDebugTextWindow();
void CloseDebugTextWindow();
void OnGraphicsRestored();
