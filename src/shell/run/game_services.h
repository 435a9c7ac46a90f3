// Services of later parts of the shell and of the save layer that start-up,
// the frame loop and the error report call: downloads, the window title,
// the graphics restore and the pending saved-variable writes. Stand-ins
// until those parts land; each records its call.
#pragma once

void StopDownload();
// Once a frame: finishes what the download worker has fetched.
void PollDownload();
// The start-up progress (step) and later the game's title as window title.
void UpdateWindowTitle(int step);
void UpdateTitleAndInfo();
void OpenDebugTextWindow();
void CloseDebugTextWindow();
void OnGraphicsRestored();
// Writes pending saved-variable changes; true when all were written.
bool FlushPendingSaves();

// The save cache, rebuilt at every reset.
class SaveCache {
 public:
  int pendingWrites = 0;
};
extern SaveCache gSaveCache;
