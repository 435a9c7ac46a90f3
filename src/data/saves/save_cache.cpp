/*
 * Defines the global save cache; flushing logs the call, sets pendingWrites back to 0 and reports
 * success.
 */
#include "data/saves/save_cache.h"

#include "interpreter/stand_in_call_log.h"

SaveCache gSaveCache;

bool FlushPendingSaves() {
  RecordStandInCall("FlushPendingSaves");
  gSaveCache.pendingWrites = 0;
  return true;
}
