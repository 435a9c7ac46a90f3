// Files and folder searches opened through the archive layer.
#include <limits>
#include <new>

#include "data/files/archive_layer.h"
#include "data/files/archive_layer_state.h"
#include "data/files/archive_settings.h"
#include "kit/file/kit_file_path.h"
#include "kit/file/kit_file_time.h"
#include "kit/file/kit_raw_file.h"
#include "kit/kit_log.h"
#include "platform/fs/path_resolver.h"

namespace {

// Stream handles carry this mark in their top four bits and the slot index in the rest, so slot 5
// becomes 0xF0000005 and the layer's handles can be told apart from other values.
constexpr KitStreamHandle kHandleMark = 0xF0000000u;
constexpr KitStreamHandle kHandleIndexMask = 0x0FFFFFFFu;
// Past this many missing paths in one frame the rest are searched each time,
// which bounds the memory a game's loop can take.
constexpr size_t kMostMissesRemembered = 4096;

// Returns null for a handle without the mark (kKitNoStream included), an index past the table, or
// a slot that is free after a close.
ArchiveOpenFile* FindFile(ArchiveLayerState& state, ArchivePathHandle handle) {
  if ((handle & ~kHandleIndexMask) != kHandleMark) return nullptr;
  size_t index = static_cast<size_t>(handle & kHandleIndexMask);
  if (index >= state.files.size() || !state.files[index].used) return nullptr;
  return &state.files[index];
}

// Opens the path inside the archive that holds it; false when none does or
// the archive lacks the file (its use count is then given back).
bool OpenInArchive(ArchiveLayerState& state, const std::string& path, ArchiveOpenFile& file) {
  int index = -1;
  std::string inner;
  // A nonzero result means no archive holds the path; on success a use of that archive is held,
  // which every later failure path must drop.
  if (ResolveLocked(state, path, index, inner) != 0) return false;
  ArchiveTableEntry& entry = state.archives[index];
  auto stream = std::make_unique<ArchiveStream>();
  if (ArchiveStreamOpen(*stream, *entry.archive, inner, false) != 0) {
    DropUseLocked(state, index);
    return false;
  }
  // A read is counted as keyed when the stream itself is keyed, or when the archive still has its
  // keys and is not marked keyless.
  if (stream->keyed || (!entry.archive->keysRemoved && !entry.archive->noKey)) ++state.counters.keyedReads;
  // Paired with ReleaseArchiveReader when the stream is closed.
  ++entry.liveReaders;
  file.isArchive = true;
  file.archiveIndex = index;
  file.stream = std::move(stream);
  return true;
}

bool OpenPlain(const std::string& path, ArchiveOpenFile& file) {
  KitStreamHandle raw = KitOpenRawFile(path);
  if (raw == kKitNoStream) return false;
  file.isArchive = false;
  file.raw = raw;
  return true;
}

// Ignores an index that is out of range or names a free entry; otherwise it gives back the reader
// count (never below 0) and then the use taken when the path was resolved.
void ReleaseArchiveReader(ArchiveLayerState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.archives.size()) || !state.archives[index].used) return;
  ArchiveTableEntry& entry = state.archives[index];
  if (entry.liveReaders > 0) --entry.liveReaders;
  DropUseLocked(state, index);
}

// A zero file time gives an empty date instead of being converted.
KitDate DateOf(uint64_t fileTime) { return fileTime == 0 ? KitDate{} : KitFileTimeToDate(fileTime); }

void FillRecord(const ArchiveSearchResult& result, KitFindRecord& out) {
  out.name = result.name;
  out.isFolder = result.isFolder ? 1 : 0;
  // Folders report size 0, and a size beyond INT64_MAX is clamped so it cannot turn negative in
  // the signed field.
  out.size = result.isFolder ? 0 : static_cast<int64_t>(std::min<uint64_t>(result.size, INT64_MAX));
  out.creationTime = DateOf(result.creationTime);
  out.lastWriteTime = DateOf(result.writeTime);
}

}  // namespace

ArchivePathHandle ArchivePathOpen(std::string_view path) {
  std::string absolute;
  // The absolute path is made before the lock is taken; it is also the key of the per-frame miss
  // set.
  if (KitMakeAbsolutePath(path, absolute) != 0) return kKitNoStream;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  InitialiseLayerLocked(state);
  if (state.inFrame) {
    const uint64_t folderChange = PlatformFolderChangeCount();
    // When the folder change count has moved since the misses were recorded, a missing file may
    // have appeared, so the whole set is dropped before it is trusted.
    if (folderChange != state.missedAtFolderChange) {
      state.missedThisFrame.clear();
      state.missedAtFolderChange = folderChange;
    }
    if (state.missedThisFrame.count(absolute) != 0) return kKitNoStream;
  }
  // The limit is checked before a slot is taken, so a refused open leaves the table unchanged.
  if (state.openCount >= kArchiveOpenFileLimit) {
    KitLogLineWide(u"同時に開けるファイルの数が限界を超えました\n");
    return kKitNoStream;
  }
  int index;
  try {
    if (!state.freeFiles.empty()) {
      // The set is ordered, so the lowest free slot is reused first and handle numbers stay small.
      index = *state.freeFiles.begin();
      state.freeFiles.erase(state.freeFiles.begin());
    } else {
      // Only the growth of the table can throw; the slot taken from freeFiles is returned at the
      // failure path below.
      state.files.emplace_back();
      index = static_cast<int>(state.files.size()) - 1;
    }
  } catch (const std::bad_alloc&) {
    KitLogLineWide(u"ファイルの情報を格納するメモリの確保に失敗しました\n");
    return kKitNoStream;
  }
  ArchiveOpenFile& file = state.files[index];
  bool opened;
  if (ArchiveGetPriority() == 0) {
    // || short-circuits, so the second kind of file is tried only when the first fails; priority 0
    // puts archives first.
    opened = OpenInArchive(state, absolute, file) || OpenPlain(absolute, file);
  } else {
    opened = OpenPlain(absolute, file) || OpenInArchive(state, absolute, file);
  }
  if (!opened) {
    // Resetting the slot clears any stream or raw handle a failed attempt left behind before the
    // slot is marked free again.
    file = ArchiveOpenFile{};
    state.freeFiles.insert(index);
    // Misses are remembered only inside a frame, and only up to the cap, so a later open of the
    // same path returns at once.
    if (state.inFrame && state.missedThisFrame.size() < kMostMissesRemembered) {
      state.missedThisFrame.insert(std::move(absolute));
    }
    return kKitNoStream;
  }
  file.used = true;
  ++state.openCount;
  return kHandleMark | static_cast<KitStreamHandle>(index);
}

// Starts each frame with an empty miss set and records the folder change count it is valid for.
void ArchiveBeginFrame() {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  state.inFrame = true;
  state.missedThisFrame.clear();
  state.missedAtFolderChange = PlatformFolderChangeCount();
}

// Outside a frame no misses are remembered or checked.
void ArchiveEndFrame() {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  state.inFrame = false;
  state.missedThisFrame.clear();
}

int ArchivePathClose(ArchivePathHandle handle) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  ArchiveOpenFile* file = FindFile(state, handle);
  if (!file) return -1;
  if (file->isArchive) {
    // The stream is closed while the archive still counts it as a reader, and only then is the
    // reader count and use given back.
    ArchiveStreamClose(*file->stream);
    ReleaseArchiveReader(state, file->archiveIndex);
  } else {
    KitCloseRawFile(file->raw);
  }
  *file = ArchiveOpenFile{};
  // FindFile has already checked the handle, so its low bits are a valid slot.
  state.freeFiles.insert(static_cast<int>(handle & kHandleIndexMask));
  --state.openCount;
  return 0;
}

size_t ArchivePathRead(void* destination, size_t itemSize, size_t itemCount, ArchivePathHandle handle) {
  if (!destination || itemSize == 0 || itemCount == 0) return 0;
  // Rejects counts whose byte total would overflow size_t before the multiplication below.
  if (itemCount > std::numeric_limits<size_t>::max() / itemSize) return 0;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  ArchiveOpenFile* file = FindFile(state, handle);
  if (!file) return 0;
  if (!file->isArchive) return KitReadRawFile(destination, itemSize, itemCount, file->raw);
  if (file->stream->keyed) ++state.counters.keyedReads;
  int64_t got = ArchiveStreamRead(*file->stream, destination, itemSize * itemCount);
  // The result counts whole items only: with itemSize 4 and 10 bytes read it returns 2.
  return got > 0 ? static_cast<size_t>(got) / itemSize : 0;
}

int ArchivePathSeek(ArchivePathHandle handle, int64_t offset, int origin) {
  ArchiveLayerLock lock;
  ArchiveOpenFile* file = FindFile(LayerState(), handle);
  if (!file) return -1;
  if (!file->isArchive) return KitSeekRawFile(file->raw, offset, origin);
  // Only archive streams check the origin here; plain files pass it to the kit unchanged.
  if (origin < kArchiveSeekStart || origin > kArchiveSeekEnd) return -1;
  ArchiveStreamSeek(*file->stream, offset, origin);
  return 0;
}

int64_t ArchivePathTell(ArchivePathHandle handle) {
  ArchiveLayerLock lock;
  ArchiveOpenFile* file = FindFile(LayerState(), handle);
  if (!file) return -1;
  if (!file->isArchive) return KitTellRawFile(file->raw);
  return static_cast<int64_t>(file->stream->position);
}

int ArchivePathEof(ArchivePathHandle handle) {
  ArchiveLayerLock lock;
  ArchiveOpenFile* file = FindFile(LayerState(), handle);
  if (!file) return -1;
  if (!file->isArchive) return KitRawFileAtEnd(file->raw);
  // An archive stream gives -1 at its end and 0 before it.
  return file->stream->atEnd ? -1 : 0;
}

int ArchivePathIdleCheck(ArchivePathHandle handle) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  ArchiveOpenFile* file = FindFile(state, handle);
  // An unknown handle reports 1.
  if (!file) return 1;
  if (!file->isArchive) return KitRawFileIdle(file->raw);
  // The state asked for is that of the whole archive the stream reads from.
  return ArchiveCheckIdle(*state.archives[file->archiveIndex].archive);
}

int ArchivePathIsArchive(ArchivePathHandle handle) {
  ArchiveLayerLock lock;
  ArchiveOpenFile* file = FindFile(LayerState(), handle);
  return file && file->isArchive ? 1 : 0;
}

KitSearchHandle ArchivePathFindFirst(std::string_view pattern, KitFindRecord& out) {
  std::string absolute;
  if (KitMakeAbsolutePath(pattern, absolute) != 0) return kKitNoSearch;
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  InitialiseLayerLocked(state);
  ArchiveLayerSearch search;
  int index = -1;
  std::string inner;
  // Resolution alone decides the source here; the priority setting used when opening files is not
  // consulted.
  if (ResolveLocked(state, absolute, index, inner) == 0) {
    // Inside an archive only the archive is searched.
    ArchiveTableEntry& entry = state.archives[index];
    search.search = std::make_unique<ArchiveSearch>();
    ArchiveSearchResult result;
    if (ArchiveFindFirst(*entry.archive, inner, *search.search, result) != 0) {
      // The use taken by ResolveLocked is given back when the archive has no first match.
      DropUseLocked(state, index);
      return kKitNoSearch;
    }
    ++entry.liveReaders;
    search.isArchive = true;
    search.archiveIndex = index;
    FillRecord(result, out);
  } else {
    search.raw = KitRawFindFirst(absolute, out);
    if (search.raw == kKitNoSearch) return kKitNoSearch;
  }
  // Search handles come from their own counter, which starts at 1 and rises with each search,
  // apart from the stream slots.
  KitSearchHandle handle = state.nextSearch++;
  state.searches.emplace(handle, std::move(search));
  return handle;
}

int ArchivePathFindNext(KitSearchHandle search, KitFindRecord& out) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  auto it = state.searches.find(search);
  if (it == state.searches.end()) return -1;
  // Plain searches return whatever the kit's search gives.
  if (!it->second.isArchive) return KitRawFindNext(it->second.raw, out);
  ArchiveSearchResult result;
  // -1 marks both the end of the matches and an unknown handle.
  if (ArchiveFindNext(*it->second.search, result) != 0) return -1;
  FillRecord(result, out);
  return 0;
}

int ArchivePathFindClose(KitSearchHandle search) {
  ArchiveLayerLock lock;
  ArchiveLayerState& state = LayerState();
  auto it = state.searches.find(search);
  if (it == state.searches.end()) return -1;
  if (it->second.isArchive) {
    // Gives back the reader count and the use taken in ArchivePathFindFirst.
    ReleaseArchiveReader(state, it->second.archiveIndex);
  } else {
    KitRawFindClose(it->second.raw);
  }
  state.searches.erase(it);
  return 0;
}
