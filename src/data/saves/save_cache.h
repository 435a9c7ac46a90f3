// The save cache: the save records by save path with the saved-variable
// writes pending for each, written once at the end of a frame. A stand-in
// until the save code lands: it holds no saves and records its calls
// (interpreter/stand_in_call_log.h).
#pragma once

class SaveCache {
 public:
  int pendingWrites = 0;
};

// Rebuilt at every reset.
extern SaveCache gSaveCache;

// Writes pending saved-variable changes; true when all were written.
bool FlushPendingSaves();
