// The save file's framing: the writer of a cached record, the header
// reader and the body reader, and the free-space seam of the writer.
//
// The file: 20 header bytes (seeds at 0, 3, 9, the check byte at 2, "U" at
// 6 for UTF-8 strings), then the body scrambled with the seeds: 0x19, the
// title and version, the map, system-state, variables and player parts,
// the pictures, the Variable DB block, the replay marker, 0x19.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SaveRecord;

inline constexpr uint8_t kSaveMarker = 0x19;
inline constexpr int kSaveHeaderBytes = 20;
inline constexpr int kSaveUtf8MarkOffset = 6;
inline constexpr uint8_t kSaveUtf8Mark = 'U';
inline constexpr int kSaveSeedOffsets[3] = {0, 3, 9};
inline constexpr int kSaveCheckOffset = 2;
// Bytes after the end marker a save may carry and still load.
inline constexpr int kSaveTrailingSlack = 200;
// The most pictures one save holds: the count is a signed 16-bit value.
inline constexpr int kMaxSavedPictures = 32767;
// A save file larger than this is not read (treated as damaged).
inline constexpr int64_t kMaxSaveFileBytes = int64_t{256} << 20;

// Which caller writes: the third line of the writer's reports differs.
inline constexpr int kSaveWriteBySaveCommand = 1;
inline constexpr int kSaveWriteByFlush = 2;

// Writes the title of the game and the save version at gSaveStream's
// position; the stream's version becomes the current one. Always true.
bool WriteSaveHeader();

// The whole file of the record in gSaveStream's buffer: both passes, the
// header and the scrambling. Gives its size N (the buffer may be longer).
int32_t ComposeSaveFile(SaveRecord& record, std::string_view path);

// The plain file of the record in gSaveStream's buffer, written in one pass
// into a buffer made for expectedSize bytes: the body at offset 20, neither
// header nor scrambling yet. Gives its size.
int32_t ComposeSaveBody(SaveRecord& record, int32_t expectedSize);

// Writes the cached record of path (made fresh when absent) into the file
// at path, atomically (and, for the save command, synced to the disk), after
// every flush still being written: a failed write leaves the old file as it
// was, is reported and clears the path's pending mark. True when written.
bool WriteSaveFile(int mode, const std::string& path);

// The flush's write of path: the record's bytes are composed now and the
// pending mark cleared; the background writer scrambles them and replaces
// the file (renamed into place, not synced).
void QueueSaveFlush(const std::string& path);

// Reports the flushed files the background writer failed to write, as the
// writer of a flush reports them, and settles the records' system value 24.
void ReportFinishedSaveWrites();

// Reads the title and version at gSaveStream's position. A save of another
// game or of a newer runtime is renamed aside (SaveCache::currentPath +
// ".anotherGame") and reported: false.
bool ReadSaveHeader();

// Reads the body after the header into the record (live: into the running
// game, taking it down first). A failed read shows in gSaveStream's
// overrun flag.
bool ReadSaveBody(SaveRecord& record, bool live, bool replay);

// Reads a whole save's bytes (those of the file at path) into the record:
// descrambling, the markers, the header, every part, the trailing bytes
// and the check byte. A damaged or refused file is renamed and reported as
// the loader does (path names it). When ok, gSaveStream still holds the
// descrambled bytes; bodyStart and version let a live load read the parts
// again.
struct SaveImageRead {
  bool ok = false;
  int32_t bodyStart = 0;
  int16_t version = 0;
};
SaveImageRead ReadSaveImage(std::vector<uint8_t> bytes, const std::string& path, SaveRecord& record, bool live);

// Free bytes the caller may use in the folder of path; the default asks
// statvfs. Tests install one that reports a full disk. Null restores it.
using SaveFreeSpaceFunction = std::function<int64_t(const std::string& folder)>;
void SetSaveFreeSpaceFunction(SaveFreeSpaceFunction function);
