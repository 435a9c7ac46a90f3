// The archive reader: opens a .vesk archive streamed from its file, preloaded
// into memory, or from an image already in memory; keeps its decoded header
// block (name, file and directory tables) and a current folder; finds
// entries by path without regard to ASCII case.
//
// Every table offset, name and folder link is checked once when the archive
// opens, so a damaged or hostile archive is refused up front with an error
// that names the archive and the problem; lookups check again as they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive/archive_file.h"
#include "data/archive/archive_format.h"
#include "data/archive/archive_key.h"

// Folders nested deeper than this are refused, so no walk over a hostile
// archive can go on without end.
inline constexpr int kArchiveMaxFolderDepth = 256;

struct Archive {
  bool open = false;
  std::string path;   // as opened; named in errors
  std::string error;  // the last failure: "<path>: <problem>"; kept after a failed open

  ArchiveFile file;                   // streamed archives
  std::vector<uint8_t> ownedImage;    // preloaded or copied images
  uint8_t* image = nullptr;           // the image when held in memory
  uint64_t imageSize = 0;
  bool keysRemoved = false;           // the image's file keys are already undone

  ArchiveHeader header;
  std::vector<uint8_t> headerBlock;   // name table at 0, then the file and directory tables
  uint64_t currentFolder = 0;         // offset of its directory entry

  std::string keyString;
  ArchiveKey baseKey;
  bool noKey = false;
  uint32_t codePage = kArchiveCodePageShiftJis;

  uint64_t Size() const { return image ? imageSize : file.Size(); }
  bool InMemory() const { return image != nullptr; }
};

// A file entry found by path, with where it lies.
struct ArchiveEntryRef {
  ArchiveFileEntry entry;
  uint64_t entryOffset = 0;   // in the file table
  uint64_t folderOffset = 0;  // directory entry of the folder holding it
};

// Key strings: null means none set (the default key string is used).
int ArchiveOpenFromFile(Archive& archive, const std::string& path, const char* keyString);
// Reads the whole file, then removes every file's key from the image once.
// Completes before returning whatever the wait flag.
int ArchiveOpenFromFileWithMemory(Archive& archive, const std::string& path, const char* keyString,
                                  bool wait);
// Uses an image in memory, copied first when copy is set. Without copy the
// image must outlive the archive and is changed in place (its keys removed)
// unless keepKeys is set, in which case reads remove keys as they go.
int ArchiveOpenFromMemory(Archive& archive, uint8_t* image, size_t size, bool copy, bool keepKeys,
                          const char* keyString, std::string_view path);
void ArchiveClose(Archive& archive);
// 1 once the archive has finished loading (opens complete synchronously).
int ArchiveCheckIdle(const Archive& archive);

// "." stays, "\" or "/" alone is the root, ".." the parent (fails at the
// root); other paths are walked from the current folder (or the root after a
// leading separator); a trailing separator is allowed. 0 or -1; with restore
// the current folder is put back on failure.
int ArchiveChangeFolder(Archive& archive, std::string_view path, bool restore);
// The non-folder entry a path names (path in the archive's code page), or
// none. The current folder is unchanged.
std::optional<ArchiveEntryRef> ArchiveFindFileEntry(Archive& archive, std::string_view path);
// A folder entry of a folder whose name matches the element, as the offset of
// its directory entry; none when absent.
std::optional<uint64_t> ArchiveFindFolder(const Archive& archive, uint64_t folderOffset, std::string_view element);
// Absolute data position and data size of a file; -1 when absent.
int ArchiveGetFileInfo(Archive& archive, std::string_view path, uint64_t* position, uint64_t* size);
// The archive image when held in memory, else null.
const uint8_t* ArchiveGetFileImage(const Archive& archive);

// Key source of a file: the key string, the file's upper-cased name, then
// its folders' upper-cased names up to (not including) the root, at most
// 2,040 bytes.
std::string ArchiveMakeFileKeySource(const Archive& archive, const ArchiveFileEntry& entry, uint64_t folderOffset);
// Reads count stored bytes at an absolute archive offset and removes the key
// for the given stream phase (no key when key is null). False when the bytes
// lie outside the archive or cannot be read.
bool ArchiveReadKeyed(const Archive& archive, uint8_t* dest, size_t count, uint64_t absolute,
                      const ArchiveKey* key, uint64_t phase);
// XORs every file's stored bytes in the image with its key from phase = data
// size, so later reads are plain copies.
void ArchiveRemoveFileKeys(Archive& archive);

// Table access for the stream and search code: each checks its bounds
// against the decoded header block and fails rather than read outside it.
bool ArchiveReadDirectory(const Archive& archive, uint64_t offset, ArchiveDirectoryEntry& out);
bool ArchiveReadFileEntry(const Archive& archive, uint64_t offset, ArchiveFileEntry& out);
struct ArchiveNameView {
  uint16_t units = 0;
  uint16_t parity = 0;
  std::string_view upper;   // units * 4 bytes, zero-padded
  std::string_view stored;  // units * 4 bytes, zero-padded
};
bool ArchiveReadName(const Archive& archive, uint64_t position, ArchiveNameView& out);
// A name copy up to its first zero byte.
std::string_view ArchiveNameText(std::string_view padded);
