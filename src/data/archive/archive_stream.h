// A file opened inside an archive: its own position and end flag, so several
// streams of one archive can be read at once. Compressed files are decoded
// whole on open; stored files are read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/archive/archive_reader.h"

inline constexpr int kArchiveSeekStart = 0;
inline constexpr int kArchiveSeekCurrent = 1;
inline constexpr int kArchiveSeekEnd = 2;

struct ArchiveStream {
  Archive* archive = nullptr;
  ArchiveFileEntry entry;
  ArchiveKey key;
  bool keyed = false;            // stored bytes still carry the file key
  uint64_t storedStart = 0;      // absolute offset of the stored bytes
  uint64_t position = 0;         // 0 .. data size
  bool atEnd = false;
  bool decodedInMemory = false;  // compressed: contents in `decoded`
  std::vector<uint8_t> decoded;
};

// Finds the file (path in the archive's code page), makes its key and decodes
// a compressed file whole. 0, or -1 when absent or damaged (the archive's
// error says which) or out of memory. Opens complete synchronously.
int ArchiveStreamOpen(ArchiveStream& stream, Archive& archive, std::string_view innerPath, bool asynchronous);
// Copies up to count bytes from the position, never past the data size.
// Returns the bytes copied; 0 at the end (sets the end flag); -1 when the
// archive file cannot be read.
int64_t ArchiveStreamRead(ArchiveStream& stream, void* dest, size_t count);
// Moves the position (origin: start, current or end), clamped to 0 .. data
// size; clears the end flag. Returns the new position.
int64_t ArchiveStreamSeek(ArchiveStream& stream, int64_t offset, int origin);
void ArchiveStreamClose(ArchiveStream& stream);

// Decodes a file's stored bytes (already unkeyed) into its contents,
// checking every size against what its input can produce before allocating.
// False when the streams are damaged.
bool ArchiveDecodeStored(const ArchiveFileEntry& entry, uint8_t span, std::vector<uint8_t>&& stored,
                         std::vector<uint8_t>& contents);
