/*
 * Save and load entry points that log each call through RecordStandInCall. Saving and loading
 * always report failure, and reads return 0 or an empty string. Each variable write sets
 * gSaveCache.pendingWrites to 1, and FlushPendingSaves later clears it.
 */
#include "data/saves/save_files.h"

#include "data/saves/save_cache.h"
#include "interpreter/stand_in_call_log.h"

bool SaveGame(int32_t, const std::string&) {
  RecordStandInCall("SaveGame");
  return false;
}

bool LoadSaveFile(int32_t, bool, bool, const std::string&) {
  RecordStandInCall("LoadSaveFile");
  return false;
}

int32_t ReadSaveVariable(int32_t, int32_t, const std::string&) {
  RecordStandInCall("ReadSaveVariable");
  return 0;
}

std::string ReadSaveStringVariable(int32_t, int32_t, const std::string&) {
  RecordStandInCall("ReadSaveStringVariable");
  return {};
}

void WriteSaveVariable(int32_t, int32_t, int32_t, const std::string&) {
  RecordStandInCall("WriteSaveVariable");
  gSaveCache.pendingWrites = 1;
}

void WriteSaveStringVariable(int32_t, int32_t, const std::string&, const std::string&) {
  RecordStandInCall("WriteSaveStringVariable");
  gSaveCache.pendingWrites = 1;
}
