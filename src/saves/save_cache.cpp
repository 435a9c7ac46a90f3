/*
 * Empties the three record and flag maps, and hands out records, default-made when their key is
 * absent.
 */
#include "saves/save_cache.h"

SaveCache gSaveCache;

void SaveCache::Clear() {
  records.clear();
  loaded.clear();
  missing.clear();
}

SaveRecord& SaveCache::RecordOf(const std::string& key) { return records[key]; }
