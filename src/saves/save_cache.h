// The save cache: for every save file the running game touched, its record,
// whether the record holds the file's data (loaded), whether the last open
// of the file failed (missing), and which files wait for the end-of-frame
// write of saved variables (pending). Records and flags are keyed by the
// save's path with "A"-"Z" folded to lower case; pending marks by the path
// as formed. Every map is ordered byte-wise.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "saves/save_record.h"

class SaveCache {
 public:
  SaveCache() = default;
  SaveCache(const SaveCache&) = delete;
  SaveCache& operator=(const SaveCache&) = delete;
  SaveCache(SaveCache&&) = default;
  // Takes over every member of the source (the reset replaces the live
  // cache with a fresh one).
  SaveCache& operator=(SaveCache&&) = default;

  // Forgets every record and the loaded and missing flags; the pending
  // marks and the current path stay.
  void Clear();

  // The record of a key, made fresh when absent.
  SaveRecord& RecordOf(const std::string& key);

  std::map<std::string, SaveRecord> records;
  std::map<std::string, bool> loaded;
  std::map<std::string, bool> missing;
  // The key of the save being read: a refused header renames this file.
  std::string currentPath;
  std::map<std::string, int32_t> pending;
};

// Rebuilt at every reset.
extern SaveCache gSaveCache;

// Hands every file marked pending, once each, in ascending byte order of
// the paths, to the background writer, and empties the marks. The record's
// bytes are taken now; the file is written while the game goes on. A write
// that failed is reported (by the next flush or wait) and dropped. Always
// true.
bool FlushPendingSaves();

// Returns once every file handed to the background writer is written, and
// reports the writes that failed. Whatever reads save files from the disk
// outside the save layer (the layer's own loads and saves wait by
// themselves) calls it first; so do exit, restart and error reports.
void WaitForPendingSaveWrites();
