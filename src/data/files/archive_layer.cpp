/*
 * Keeps one process-wide ArchiveLayerState in which open archives sit in a slot table, found by
 * upper-cased absolute path. Public calls take ArchiveLayerLock and make the path absolute; most
 * also initialise the state on first use, then delegate to the *Locked helpers, which expect the
 * lock held. OpenArchiveLocked reuses an entry by raising its use count, or opens the archive from
 * an image, into memory or as a stream. ResolveLocked walks a path's folders for an archive named
 * after one, remembering the last hit in a route cache.
 */
#include "data/files/archive_layer.h"

#include <sys/resource.h>

#include <algorithm>

#include "data/files/archive_layer_state.h"
#include "data/files/archive_settings.h"
#include "data/files/archive_stream_table.h"
#include "kit/file/kit_file_path.h"
#include "kit/file/kit_raw_file.h"
#include "kit/kit_log.h"
#include "platform/fs/path_resolver.h"
#include "platform/text/code_page_conversion.h"

namespace {

// Every plain file and every streamed archive holds a descriptor; the soft
// limit of most systems (1,024) is far below the layer's table sizes.
void RaiseDescriptorLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Only the soft limit moves, up to the hard limit. A failed getrlimit changes nothing, and a
  // failing setrlimit is ignored.
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Freed slots stay in the vector, so an index counts only inside the table and while its entry is
// marked used.
bool ValidArchiveIndex(const ArchiveLayerState& state, int index) {
  return index >= 0 && index < static_cast<int>(state.archives.size()) && state.archives[index].used;
}

// Also clears the route cache when it points at this slot, so a later resolve cannot reuse a stale
// index, and resets the slot for reuse.
void CloseEntry(ArchiveLayerState& state, int index) {
  ArchiveTableEntry& entry = state.archives[index];
  ArchiveClose(*entry.archive);
  state.archiveByPath.erase(entry.upperPath);
  if (state.route.valid && state.route.index == index) state.route = ArchiveRouteCache{};
  entry = ArchiveTableEntry{};
  --state.archiveCount;
}

// The program installs the layer as its file source before main runs, so
// even the first file start-up reads goes through it.
const bool gLayerInstalled = [] {
  ArchiveSelectStreamTable(nullptr);
  return true;
}();

}  // namespace

// A function-local static, built on first use whatever the order of static initialisation.
ArchiveLayerState& LayerState() {
  static ArchiveLayerState state;
  return state;
}

// Only ASCII a-z change, so "data/a.pak" becomes "DATA/A.PAK" while other bytes pass through
// unchanged.
std::string UpperCasePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void InitialiseLayerLocked(ArchiveLayerState& state) {
  if (state.initialised) return;
  (void)gLayerInstalled;
  state.initialised = true;
  RaiseDescriptorLimit();
  CloseUnusedLocked(state, false);
}

// Returns the number of used entries seen, not the number closed. An entry with live readers never
// closes, even with all set.
int CloseUnusedLocked(ArchiveLayerState& state, bool all) {
  int visited = 0;
  for (int i = 0; i < static_cast<int>(state.archives.size()); ++i) {
    ArchiveTableEntry& entry = state.archives[i];
    if (!entry.used) continue;
    ++visited;
    if ((all || entry.useCount <= 0) && entry.liveReaders == 0) CloseEntry(state, i);
  }
  return visited;
}

void DropUseLocked(ArchiveLayerState& state, int index) {
  if (!ValidArchiveIndex(state, index)) return;
  ArchiveTableEntry& entry = state.archives[index];
  // The use count stops at zero; closing is left to a later CloseUnusedLocked.
  if (entry.useCount > 0) --entry.useCount;
}

int OpenArchiveLocked(ArchiveLayerState& state, const std::string& upperPath, const std::string& realPath,
                      uint8_t* image, size_t imageSize, bool copy, bool keepKeys, int cachedIndex, bool withMemory) {
  // Reuse comes first: the cached index counts only while its slot holds the same upper-cased
  // path, then the path map is tried. Either way only the use count rises, and the archive keeps
  // its first form.
  if (ValidArchiveIndex(state, cachedIndex) && state.archives[cachedIndex].upperPath == upperPath) {
    ++state.archives[cachedIndex].useCount;
    return cachedIndex;
  }
  auto found = state.archiveByPath.find(upperPath);
  if (found != state.archiveByPath.end()) {
    ++state.archives[found->second].useCount;
    return found->second;
  }
  if (upperPath.size() > kArchiveMaxPathBytes) return -1;
  std::string real;
  if (!image) {
    if (!PlatformResolveExisting(realPath, real) || real.size() > kArchiveMaxPathBytes) return -1;
  } else {
    real = realPath;
  }
  // A full table gets one pass closing idle archives; if no slot frees, the open fails.
  if (state.archiveCount >= kArchiveTableSize) {
    CloseUnusedLocked(state, false);
    if (state.archiveCount >= kArchiveTableSize) return -1;
  }

  auto archive = std::make_unique<Archive>();
  std::optional<std::string> key = ArchiveGetKeyString();
  const char* keyText = key ? key->c_str() : nullptr;
  int result;
  if (image) {
    result = ArchiveOpenFromMemory(*archive, image, imageSize, copy, keepKeys, keyText, real);
  } else if (withMemory) {
    result = ArchiveOpenFromFileWithMemory(*archive, real, keyText, false);
  } else {
    result = ArchiveOpenFromFile(*archive, real, keyText);
  }
  // A failed open takes no slot and discards the archive object.
  if (result != 0) {
    // A damaged archive is read past (its folder's plain files serve); the
    // log says why.
    if (!archive->error.empty()) KitLogLine(archive->error);
    return -1;
  }

  // The first free slot is reused, and the vector grows only when none is free, so open archives
  // keep their indices.
  int index = 0;
  while (index < static_cast<int>(state.archives.size()) && state.archives[index].used) ++index;
  if (index == static_cast<int>(state.archives.size())) state.archives.emplace_back();
  ArchiveTableEntry& entry = state.archives[index];
  entry.used = true;
  entry.useCount = 1;
  entry.liveReaders = 0;
  entry.archive = std::move(archive);
  entry.upperPath = upperPath;
  state.archiveByPath[upperPath] = index;
  ++state.archiveCount;
  return index;
}

// On success returns 0 with the archive's use count raised; otherwise -1 with archiveIndex -1 and
// innerPath empty.
int ResolveLocked(ArchiveLayerState& state, std::string_view path, int& archiveIndex, std::string& innerPath) {
  archiveIndex = -1;
  innerPath.clear();
  std::string absolute;
  if (KitMakeAbsolutePath(path, absolute) != 0) return -1;
  std::string upper = UpperCasePath(absolute);

  // The inner path is the real-case text after the folder and its slash, in the archive's code
  // page. With folder "/game/data", "/game/data/img/a.png" gives "img/a.png".
  auto finish = [&](int index, size_t folderEnd) {
    const Archive& archive = *state.archives[index].archive;
    archiveIndex = index;
    innerPath = PlatformUtf8ToCodePage(std::string_view(absolute).substr(folderEnd + 1),
                                       static_cast<int>(archive.codePage));
    return 0;
  };

  ArchiveRouteCache& route = state.route;
  // The cache applies only strictly below the cached folder: the next character must be '/', so
  // "/GAME/DATA2/X" misses a cached "/GAME/DATA". If the reopen fails, the full walk follows.
  if (route.valid && upper.size() > route.folderUpperPath.size() &&
      upper.compare(0, route.folderUpperPath.size(), route.folderUpperPath) == 0 &&
      upper[route.folderUpperPath.size()] == '/') {
    int index = OpenArchiveLocked(state, route.archiveUpperPath, route.archiveRealPath, nullptr, 0, false, false,
                                  route.index, false);
    if (index >= 0) {
      route.index = index;
      return finish(index, route.folderUpperPath.size());
    }
  }

  const std::string dotExtension = "." + ArchiveGetExtension();
  const std::string upperExtension = UpperCasePath(dotExtension);
  // Absolute paths begin with the root "/": the walk starts after it.
  size_t position = 1;
  // Folders are tried from the root down, so the outermost matching archive wins. For "/a/b/c.txt"
  // with extension "pak", "/a.pak" is tried, then "/a/b.pak".
  while (position < absolute.size()) {
    size_t separator = absolute.find('/', position);
    if (separator == std::string::npos) break;  // the file name itself is never tried
    if (separator == position) return -1;       // an empty element ends the walk
    ++state.counters.walkAttempts;
    std::string candidateUpper = upper.substr(0, separator) + upperExtension;
    std::string candidate = absolute.substr(0, separator) + dotExtension;
    int index = OpenArchiveLocked(state, candidateUpper, candidate, nullptr, 0, false, false, -1, false);
    if (index >= 0) {
      route.valid = true;
      route.archiveUpperPath = candidateUpper;
      route.archiveRealPath = candidate;
      route.folderUpperPath = upper.substr(0, separator);
      route.index = index;
      return finish(index, separator);
    }
    position = separator + 1;
  }
  return -1;
}

void ArchiveLayerInit() {
  ArchiveLayerLock lock;
  InitialiseLayerLocked(LayerState());
}

// Files and searches close first, and live readers are zeroed so no entry is held back; then every
// archive closes with all set.
void ArchiveLayerTerminate() {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  for (ArchiveOpenFile& file : state.files) {
    if (!file.used) continue;
    if (file.isArchive) {
      ArchiveStreamClose(*file.stream);
    } else {
      KitCloseRawFile(file.raw);
    }
  }
  for (auto& [handle, search] : state.searches) {
    if (!search.isArchive) KitRawFindClose(search.raw);
  }
  state.files.clear();
  state.freeFiles.clear();
  state.openCount = 0;
  state.searches.clear();
  for (ArchiveTableEntry& entry : state.archives) entry.liveReaders = 0;
  CloseUnusedLocked(state, true);
  state.archives.clear();
  state.route = ArchiveRouteCache{};
}

int ArchiveCloseUnused(bool all) {
  ArchiveLayerLock lock;
  return CloseUnusedLocked(LayerState(), all);
}

int ArchiveOpenByPath(std::string_view archivePath, const uint8_t* image, size_t imageSize, bool copy,
                      bool keepKeys, int cachedIndex, bool withMemory) {
  std::string absolute;
  if (KitMakeAbsolutePath(archivePath, absolute) != 0) return -1;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  InitialiseLayerLocked(state);
  // The reader changes an image it does not copy; callers that hand one
  // over without copy give up their right to it, as with the kit's packs.
  return OpenArchiveLocked(state, UpperCasePath(absolute), absolute, const_cast<uint8_t*>(image), imageSize, copy,
                           keepKeys, cachedIndex, withMemory);
}

int ArchivePathResolve(std::string_view path, int& archiveIndex, std::string& innerPath) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  InitialiseLayerLocked(state);
  return ResolveLocked(state, path, archiveIndex, innerPath);
}

// The second parameter is unused. The raised use count pins the archive until ArchiveRelease.
int ArchivePreload(std::string_view archivePath, bool) {
  std::string absolute;
  if (KitMakeAbsolutePath(archivePath, absolute) != 0) return -1;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  InitialiseLayerLocked(state);
  int index = OpenArchiveLocked(state, UpperCasePath(absolute), absolute, nullptr, 0, false, false, -1, true);
  return index >= 0 ? 0 : -1;
}

// Only a lookup: it neither initialises the layer nor changes a use count.
int ArchiveFindOpenArchive(std::string_view archivePath) {
  std::string absolute;
  if (KitMakeAbsolutePath(archivePath, absolute) != 0) return -1;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  auto found = state.archiveByPath.find(UpperCasePath(absolute));
  return found == state.archiveByPath.end() ? -1 : found->second;
}

// Returns 0 in every case. Idle archives are closed whenever the path could be made absolute, even
// if it names no open archive.
int ArchiveRelease(std::string_view archivePath) {
  std::string absolute;
  if (KitMakeAbsolutePath(archivePath, absolute) != 0) return 0;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  auto found = state.archiveByPath.find(UpperCasePath(absolute));
  if (found != state.archiveByPath.end()) DropUseLocked(state, found->second);
  CloseUnusedLocked(state, false);
  return 0;
}

ArchiveLayerCounters ArchiveLayerCountersForTest() {
  ArchiveLayerLock lock;
  return LayerState().counters;
}

void ArchiveResetLayerCountersForTest() {
  ArchiveLayerLock lock;
  LayerState().counters = ArchiveLayerCounters{};
}

int ArchiveUseCountForTest(int index) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  return ValidArchiveIndex(state, index) ? state.archives[index].useCount : -1;
}

int ArchiveOpenArchiveCountForTest() {
  ArchiveLayerLock lock;
  return LayerState().archiveCount;
}

int ArchiveOpenFileCountForTest() {
  ArchiveLayerLock lock;
  return LayerState().openCount;
}

bool ArchiveIsInMemoryForTest(int index) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  return ValidArchiveIndex(state, index) && state.archives[index].archive->InMemory();
}
