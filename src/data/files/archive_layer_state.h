// The archive layer's tables, shared by the files that make up the layer.
// Everything here is guarded by the layer's lock.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/archive/archive_reader.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_stream.h"
#include "data/files/archive_layer.h"
#include "kit/file/kit_lock.h"

struct ArchiveTableEntry {
  bool used = false;
  int useCount = 0;
  // Streams and searches reading from the archive right now: an archive with
  // any is never closed under them, whatever its use count.
  int liveReaders = 0;
  std::unique_ptr<Archive> archive;
  std::string upperPath;  // absolute, upper-cased: the table's key
};

struct ArchiveOpenFile {
  bool used = false;
  bool isArchive = false;
  int archiveIndex = -1;
  std::unique_ptr<ArchiveStream> stream;
  KitStreamHandle raw = kKitNoStream;
};

struct ArchiveLayerSearch {
  bool isArchive = false;
  int archiveIndex = -1;
  std::unique_ptr<ArchiveSearch> search;
  KitSearchHandle raw = kKitNoSearch;
};

struct ArchiveRouteCache {
  bool valid = false;
  std::string archiveUpperPath;
  std::string archiveRealPath;
  std::string folderUpperPath;  // the folder the archive stands for
  int index = -1;
};

struct ArchiveLayerState {
  KitLockObject lock;
  bool initialised = false;
  std::vector<ArchiveTableEntry> archives;
  std::unordered_map<std::string, int> archiveByPath;
  int archiveCount = 0;
  std::vector<ArchiveOpenFile> files;
  std::set<int> freeFiles;  // free entries below files.size()
  int openCount = 0;
  std::unordered_map<KitSearchHandle, ArchiveLayerSearch> searches;
  KitSearchHandle nextSearch = 1;
  ArchiveRouteCache route;
  ArchiveLayerCounters counters;
  // Within a frame: the paths (absolute) that failed to open in it, and the
  // platform's folder change count they were found at.
  bool inFrame = false;
  std::unordered_set<std::string> missedThisFrame;
  uint64_t missedAtFolderChange = 0;
};

ArchiveLayerState& LayerState();

// Holds the layer's lock for a scope.
class ArchiveLayerLock {
 public:
  ArchiveLayerLock() { KitLock(LayerState().lock); }
  ~ArchiveLayerLock() { KitUnlock(LayerState().lock); }
  ArchiveLayerLock(const ArchiveLayerLock&) = delete;
  ArchiveLayerLock& operator=(const ArchiveLayerLock&) = delete;
};

// The functions below expect the lock to be held.
void InitialiseLayerLocked(ArchiveLayerState& state);
int CloseUnusedLocked(ArchiveLayerState& state, bool all);
int OpenArchiveLocked(ArchiveLayerState& state, const std::string& upperPath, const std::string& realPath,
                      uint8_t* image, size_t imageSize, bool copy, bool keepKeys, int cachedIndex, bool withMemory);
int ResolveLocked(ArchiveLayerState& state, std::string_view path, int& archiveIndex, std::string& innerPath);
// Lowers a use count (not below 0).
void DropUseLocked(ArchiveLayerState& state, int index);

// ASCII letters upper-cased; every other byte kept.
std::string UpperCasePath(std::string_view path);
