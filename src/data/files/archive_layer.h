// The archive directory layer: for each path, the archive named after one of
// its folders ("<folder>.<extension>") that holds it, else the plain file.
//
// Archives stay open in a table with use counts (at most 4,096); files open
// through the layer sit in a table of at most 32,768. A one-entry route cache
// spares the archive-open attempts of the walk for further paths below the
// last archive found. Opening and closing run under the layer's lock.
//
// Paths are UTF-8, absolute or relative to the kit's current folder, with
// "/" or "\". Upper-cased paths serve comparisons only; archives and plain
// files are opened under their real names, found by the case-insensitive
// resolver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/kit_file_source.h"

inline constexpr int kArchiveTableSize = 4096;
inline constexpr int kArchiveOpenFileLimit = 0x8000;
// The longest archive path the layer opens, in bytes.
inline constexpr size_t kArchiveMaxPathBytes = 2048;

// A file open through the layer: its table index with the top four bits set,
// so never 0.
using ArchivePathHandle = KitStreamHandle;

// Sets the layer up (its lock, and closes idle archives); does nothing more
// once it is set up. Raises the soft limit of open descriptors to the hard
// limit, since every plain file and every streamed archive holds one.
void ArchiveLayerInit();
// Closes every open file, search and archive.
void ArchiveLayerTerminate();

// Closes archives whose use count is 0 or below (every archive with all).
// The number of table entries visited.
int ArchiveCloseUnused(bool all);

// The table index of the archive at archivePath with its use count raised by
// one, or -1. An archive already in the table (path compared without regard
// to case) is returned in the form it was opened in. Otherwise it is opened
// from image when one is given (copied when copy is set), into memory with
// withMemory, else streamed from its file. When the table is full, unused
// archives are closed first.
int ArchiveOpenByPath(std::string_view archivePath, const uint8_t* image = nullptr, size_t imageSize = 0,
                      bool copy = true, bool keepKeys = false, int cachedIndex = -1, bool withMemory = false);

// The archive holding path (index, use count raised by one) and the path
// inside it in the archive's code page; 0, or -1 when no archive holds it.
int ArchivePathResolve(std::string_view path, int& archiveIndex, std::string& innerPath);

// A file through the layer; 0 when it exists nowhere or a table is full.
// Within a frame (between ArchiveBeginFrame and ArchiveEndFrame), a path
// that failed to open fails again at once, unless a file or folder was made
// or removed through the platform layer since: an event that loads a
// missing file in a loop does not search the folders every time.
ArchivePathHandle ArchivePathOpen(std::string_view path);
// A frame of the game begins and ends; outside frames every open searches.
void ArchiveBeginFrame();
void ArchiveEndFrame();
// 0; -1 for a bad handle.
int ArchivePathClose(ArchivePathHandle handle);
// Items of itemSize read.
size_t ArchivePathRead(void* destination, size_t itemSize, size_t itemCount, ArchivePathHandle handle);
// 0, or -1 for a bad handle.
int ArchivePathSeek(ArchivePathHandle handle, int64_t offset, int origin);
// The position; -1 for a bad handle.
int64_t ArchivePathTell(ArchivePathHandle handle);
// -1 at the end, else 0.
int ArchivePathEof(ArchivePathHandle handle);
int ArchivePathIdleCheck(ArchivePathHandle handle);
// 1 for a file read from an archive, else 0.
int ArchivePathIsArchive(ArchivePathHandle handle);

// Folder search. Inside an archive only the archive is searched, whatever
// the priority; otherwise the plain folder.
KitSearchHandle ArchivePathFindFirst(std::string_view pattern, KitFindRecord& out);
int ArchivePathFindNext(KitSearchHandle search, KitFindRecord& out);
int ArchivePathFindClose(KitSearchHandle search);

// Loads the archive into memory and pins it (use count raised until
// ArchiveRelease); an archive already open keeps its form and is only
// pinned. 0, or -1 when it cannot be opened.
int ArchivePreload(std::string_view archivePath, bool wait = false);
// Lowers the archive's use count by one (not below 0), then closes unused
// archives. 0.
int ArchiveRelease(std::string_view archivePath);
// The table index of an open archive, or -1.
int ArchiveFindOpenArchive(std::string_view archivePath);

// For tests and diagnostics.
struct ArchiveLayerCounters {
  long walkAttempts = 0;  // archive candidates tried by path walks
  long keyedReads = 0;    // opens and reads that had to remove file keys
};
ArchiveLayerCounters ArchiveLayerCountersForTest();
void ArchiveResetLayerCountersForTest();
// Use count of a table entry, -1 when the entry is free.
int ArchiveUseCountForTest(int index);
// Archives in the table; files open through the layer.
int ArchiveOpenArchiveCountForTest();
int ArchiveOpenFileCountForTest();
// Whether the archive of a table entry is held in memory.
bool ArchiveIsInMemoryForTest(int index);
