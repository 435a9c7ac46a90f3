/*
 * Opens an archive from a file, from a file read into memory, or from a caller's image, and
 * answers path lookups over its folder tree. Each open first resets the Archive and reads and
 * checks the fixed header. It then unkeys and decodes the header block, either raw or Huffman then
 * LZ, and walks the whole tree once, so later lookups can read entries, names and stored bytes
 * within their buffers. A failure leaves a message with the path in archive.error and resets the
 * Archive. For images in memory, every file's key is removed after a successful open.
 */
#include "data/archive/archive_reader.h"

#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "data/archive/archive_huffman_decoder.h"
#include "data/archive/archive_lz_decoder.h"
#include "data/archive/archive_names.h"

namespace {

// Whether [offset, offset + length) lies inside [0, limit), without overflow.
bool Fits(uint64_t offset, uint64_t length, uint64_t limit) {
  // Comparing length with limit - offset, after offset <= limit, avoids overflow in offset +
  // length. Offset 10, length 5, limit 15 fits; length 6 does not.
  return offset <= limit && length <= limit - offset;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Path elements split at "\" and "/" (never inside a double-byte character).
std::vector<std::string_view> SplitPath(std::string_view path, uint32_t codePage) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < path.size();) {
    size_t n = ArchiveCharLength(path, i, codePage);
    if (n == 1 && IsSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
    i += n;
  }
  // The part after the last separator is always added, so the result has at least one element. An
  // empty path gives one empty element, '/a' gives '' and 'a', and 'a/' gives 'a' and ''.
  parts.push_back(path.substr(start));
  return parts;
}

// The code pages whose names have no byte-wise rule; such archives are
// refused.
bool IsUnreadableCodePage(uint32_t codePage) {
  switch (codePage) {
    case 1200:
    case 1201:
    case 32764:
    case 32766:
    case 32767:
      return true;
    default:
      return false;
  }
}

// Any stored value not listed is scanned as kArchiveCodePageShiftJis. The header's own codePage
// field keeps the value as stored.
uint32_t EffectiveCodePage(uint32_t stored) {
  switch (stored) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1252:
    case 65001:
      return stored;
    default:
      return kArchiveCodePageShiftJis;
  }
}

// Always returns false, so callers can return Fail(...) directly. An empty path is reported as
// 'archive image'.
bool Fail(Archive& archive, const std::string& problem) {
  archive.error = (archive.path.empty() ? std::string("archive image") : archive.path) + ": " + problem;
  return false;
}

// Copies bytes at an absolute archive offset, from the image or the file.
bool ReadSource(const Archive& archive, uint64_t offset, uint8_t* dest, size_t count) {
  if (!Fits(offset, count, archive.Size())) return false;
  if (archive.image) {
    // memcpy is skipped for zero bytes, where dest may be the data() of an empty vector.
    if (count) std::memcpy(dest, archive.image + offset, count);
    return true;
  }
  return archive.file.ReadAt(offset, dest, count);
}

bool DecodeHeaderBlock(Archive& archive) {
  const ArchiveHeader& h = archive.header;
  const uint64_t size = archive.Size();
  const uint64_t blockSize = h.headerBlockSize;
  if (h.flags & kArchiveFlagRawHeaderBlock) {
    if (!Fits(h.headerBlockPosition, blockSize, size)) return Fail(archive, "header block lies outside the file");
    archive.headerBlock.resize(blockSize);
    if (!ReadSource(archive, h.headerBlockPosition, archive.headerBlock.data(), blockSize)) {
      return Fail(archive, "header block cannot be read");
    }
    // The raw block is unkeyed with the base key, at phase 0 from its first byte.
    if (!archive.noKey) ArchiveApplyKey(archive.headerBlock.data(), blockSize, 0, archive.baseKey);
    return true;
  }
  // Compressed: everything from the header-block position to the end of the
  // file is one Huffman stream whose output is one LZ stream.
  if (h.headerBlockPosition > size) return Fail(archive, "header block lies outside the file");
  // The stored stream runs to the end of the archive, so its length is everything after
  // headerBlockPosition.
  uint64_t storedLength = size - h.headerBlockPosition;
  // Rejects a declared size larger than the stream could expand to (8 per Huffman byte, then 2049
  // per LZ byte), before a buffer of that size is allocated.
  if (blockSize > storedLength * kArchiveHuffmanMaxExpansion * kArchiveLzMaxExpansion) {
    return Fail(archive, "header block damaged (size larger than its stream can hold)");
  }
  std::vector<uint8_t> stored(storedLength);
  if (!ReadSource(archive, h.headerBlockPosition, stored.data(), stored.size())) {
    return Fail(archive, "header block cannot be read");
  }
  // The key covers the Huffman stream as stored, so it is removed before the Huffman header is
  // read.
  if (!archive.noKey) ArchiveApplyKey(stored.data(), stored.size(), 0, archive.baseKey);
  int64_t lzLength = ArchiveHuffmanDecodedSize(stored.data(), stored.size());
  if (lzLength < 0 || static_cast<uint64_t>(lzLength) > storedLength * kArchiveHuffmanMaxExpansion) {
    return Fail(archive, "header block damaged (Huffman stream)");
  }
  std::vector<uint8_t> lz(static_cast<size_t>(lzLength));
  if (ArchiveHuffmanDecode(stored.data(), stored.size(), lz.data(), lz.size()) != lzLength) {
    return Fail(archive, "header block damaged (Huffman stream)");
  }
  // Frees the stored copy before headerBlock is sized, so those two buffers are not held at the
  // same time.
  stored = {};
  // The LZ header must declare exactly the block size recorded in the archive header.
  if (ArchiveLzDecodedSize(lz.data(), lz.size()) != static_cast<int64_t>(blockSize) ||
      blockSize > lz.size() * kArchiveLzMaxExpansion) {
    return Fail(archive, "header block damaged (LZ size)");
  }
  archive.headerBlock.resize(blockSize);
  if (ArchiveLzDecode(lz.data(), lz.size(), archive.headerBlock.data(), blockSize) != static_cast<int64_t>(blockSize)) {
    return Fail(archive, "header block damaged (LZ stream)");
  }
  return true;
}

bool CheckName(const Archive& archive, uint64_t position) {
  ArchiveNameView name;
  return ArchiveReadName(archive, position, name);
}

// Walks the whole folder tree once: every directory entry, file entry and
// name must lie inside the header block, every file's stored bytes inside
// the archive, and no folder or entry may be reached twice (a cycle or
// shared entries), nor nest deeper than the limit.
bool ValidateTree(Archive& archive) {
  const ArchiveHeader& h = archive.header;
  const uint64_t blockSize = archive.headerBlock.size();
  if (h.fileTableOffset > blockSize || h.directoryTableOffset > blockSize) {
    return Fail(archive, "entry out of range (table offsets)");
  }
  ArchiveDirectoryEntry root;
  if (!ArchiveReadDirectory(archive, 0, root)) return Fail(archive, "entry out of range (root folder)");
  // The root is the directory at offset 0 and must have no parent. The '..' of ArchiveChangeFolder
  // stops at kArchiveNone.
  if (root.parentOffset != kArchiveNone) return Fail(archive, "entry out of range (root folder has a parent)");

  // Offset 0 is added at the start, so any entry that leads back to the root counts as reaching it
  // twice.
  std::unordered_set<uint64_t> folders{0};
  std::unordered_set<uint64_t> entries;
  // Keyed files never share stored bytes (each would be unkeyed with its own
  // key), so together they fit in the archive; this also bounds the work of
  // removing every file's key from a preloaded image.
  uint64_t keyedBytes = 0;
  // Depth-first walk with an explicit stack of (directory offset, depth) pairs; the checks do not
  // depend on the visiting order.
  std::vector<std::pair<uint64_t, int>> pending{{0, 0}};
  while (!pending.empty()) {
    auto [folderOffset, depth] = pending.back();
    pending.pop_back();
    ArchiveDirectoryEntry folder;
    ArchiveFileEntry own;
    if (!ArchiveReadDirectory(archive, folderOffset, folder) ||
        !ArchiveReadFileEntry(archive, folder.fileEntryOffset, own) || !CheckName(archive, own.namePosition)) {
      return Fail(archive, "entry out of range (folder)");
    }
    // entryCount is bounded by what the block can hold before it is multiplied, so the product
    // cannot overflow. Entry offsets count from the file table's start.
    if (folder.entryCount > blockSize / kArchiveFileEntrySize ||
        !Fits(folder.firstEntryOffset, folder.entryCount * kArchiveFileEntrySize, blockSize - h.fileTableOffset)) {
      return Fail(archive, "entry out of range (folder entries)");
    }
    for (uint64_t i = 0; i < folder.entryCount; ++i) {
      uint64_t at = folder.firstEntryOffset + i * kArchiveFileEntrySize;
      ArchiveFileEntry entry;
      // Each entry offset is recorded before it is read, which refuses two folders listing the
      // same or overlapping entries.
      if (!entries.insert(at).second) return Fail(archive, "entry out of range (entry listed twice)");
      if (!ArchiveReadFileEntry(archive, at, entry) || !CheckName(archive, entry.namePosition)) {
        return Fail(archive, "entry out of range (file entry)");
      }
      if (entry.IsFolder()) {
        ArchiveDirectoryEntry child;
        if (depth + 1 > kArchiveMaxFolderDepth) return Fail(archive, "entry out of range (folders nested too deep)");
        // A folder may be reached from one entry only, which rules out cycles and shared
        // subfolders.
        if (!folders.insert(entry.dataPosition).second) return Fail(archive, "entry out of range (folder reached twice)");
        // The child must name this folder as its parent, so '..' and ArchiveMakeFileKeySource walk
        // back the way the tree was entered.
        if (!ArchiveReadDirectory(archive, entry.dataPosition, child) || child.parentOffset != folderOffset) {
          return Fail(archive, "entry out of range (folder link)");
        }
        pending.emplace_back(entry.dataPosition, depth + 1);
        continue;
      }
      ArchiveStorage storage;
      // Stored bytes start at dataPosition counted from dataStart and must end inside the archive.
      // Their length comes from ArchiveDescribeStorage with the header's huffmanSpan.
      if (!ArchiveDescribeStorage(entry, h.huffmanSpan, storage) ||
          !Fits(h.dataStart, 0, archive.Size()) ||
          !Fits(entry.dataPosition, storage.storedLength, archive.Size() - h.dataStart)) {
        return Fail(archive, "entry out of range (file data outside the archive)");
      }
      if (!archive.noKey && entry.dataSize != 0) {
        // Written as storedLength > Size - keyedBytes, so the running sum never overflows and
        // stays at most Size.
        if (storage.storedLength > archive.Size() - keyedBytes) {
          return Fail(archive, "entry out of range (files share their stored bytes)");
        }
        keyedBytes += storage.storedLength;
      }
    }
  }
  return true;
}

// Steps shared by the three opens once the source is in place.
bool OpenSource(Archive& archive, const char* keyString) {
  // The key string and base key come first: DecodeHeaderBlock unkeys with baseKey, and file key
  // sources start with keyString.
  archive.keyString = std::string(ArchiveEffectiveKeyString(keyString));
  archive.baseKey = ArchiveMakeKey(archive.keyString);
  uint8_t raw[kArchiveHeaderSize];
  if (archive.Size() < kArchiveHeaderSize || !ReadSource(archive, 0, raw, sizeof raw)) {
    return Fail(archive, "not an archive (shorter than its header)");
  }
  archive.header = ArchiveParseHeader(raw);
  if (archive.header.magic != kArchiveMagic) return Fail(archive, "not an archive (bad magic)");
  if (archive.header.version != kArchiveVersion) {
    return Fail(archive, "unsupported archive version " + std::to_string(archive.header.version));
  }
  if (IsUnreadableCodePage(archive.header.codePage)) {
    return Fail(archive, "names in code page " + std::to_string(archive.header.codePage) + " cannot be read");
  }
  archive.codePage = EffectiveCodePage(archive.header.codePage);
  // noKey must be set before the header block is decoded, because it decides whether that block is
  // unkeyed.
  archive.noKey = (archive.header.flags & kArchiveFlagNoKey) != 0;
  if (!DecodeHeaderBlock(archive)) return false;
  if (!ValidateTree(archive)) return false;
  archive.currentFolder = 0;
  return true;
}

// Clears everything but the error, which tells the caller why.
void Reset(Archive& archive) {
  // The error is moved out and back in, so the message set by Fail survives the reset.
  std::string error = std::move(archive.error);
  archive.file.Close();
  archive.ownedImage = {};
  archive.image = nullptr;
  archive.imageSize = 0;
  archive.keysRemoved = false;
  archive.header = ArchiveHeader{};
  archive.headerBlock = {};
  archive.currentFolder = 0;
  archive.keyString.clear();
  archive.baseKey = ArchiveKey{};
  archive.noKey = false;
  archive.codePage = kArchiveCodePageShiftJis;
  archive.open = false;
  archive.path.clear();
  archive.error = std::move(error);
}

// On failure, every field but the error is cleared and -1 is returned. On success, the archive is
// marked open with no error and 0 is returned.
int Finish(Archive& archive, bool ok) {
  if (!ok) {
    Reset(archive);
    return -1;
  }
  archive.open = true;
  archive.error.clear();
  return 0;
}

// Lookup of one element among a folder's entries.
std::optional<uint64_t> FindInFolder(const Archive& archive, uint64_t folderOffset, std::string_view element,
                                     bool wantFolder, ArchiveFileEntry* found) {
  ArchiveNameKey key = ArchiveMakeNameKey(element, archive.codePage);
  // units 0 means the element is too long for a name entry. An empty element, from '//' or a
  // trailing separator, never matches.
  if (key.units == 0 || element.empty()) return std::nullopt;
  ArchiveDirectoryEntry folder;
  if (!ArchiveReadDirectory(archive, folderOffset, folder)) return std::nullopt;
  for (uint64_t i = 0; i < folder.entryCount; ++i) {
    uint64_t at = folder.firstEntryOffset + i * kArchiveFileEntrySize;
    ArchiveFileEntry entry;
    ArchiveNameView name;
    // An entry or name that cannot be read ends the search as not found, instead of skipping to
    // the next entry.
    if (!ArchiveReadFileEntry(archive, at, entry) || !ArchiveReadName(archive, entry.namePosition, name)) {
      return std::nullopt;
    }
    // units and parity are compared first, so most mismatches need no string comparison. key.bytes
    // and name.upper are both units * 4 bytes long.
    if (name.units != key.units || name.parity != key.parity || name.upper != key.bytes) continue;
    // wantFolder tells apart a file and a folder that have the same name.
    if (entry.IsFolder() != wantFolder) continue;
    if (found) *found = entry;
    return at;
  }
  return std::nullopt;
}

}  // namespace

bool ArchiveReadDirectory(const Archive& archive, uint64_t offset, ArchiveDirectoryEntry& out) {
  const uint64_t base = archive.header.directoryTableOffset;
  const uint64_t blockSize = archive.headerBlock.size();
  // Offsets are relative to the directory table. base is checked before blockSize - base is
  // computed, so the subtraction cannot wrap.
  if (base > blockSize || !Fits(offset, kArchiveDirectoryEntrySize, blockSize - base)) return false;
  out = ArchiveParseDirectoryEntry(archive.headerBlock.data() + base + offset);
  return true;
}

bool ArchiveReadFileEntry(const Archive& archive, uint64_t offset, ArchiveFileEntry& out) {
  const uint64_t base = archive.header.fileTableOffset;
  const uint64_t blockSize = archive.headerBlock.size();
  if (base > blockSize || !Fits(offset, kArchiveFileEntrySize, blockSize - base)) return false;
  out = ArchiveParseFileEntry(archive.headerBlock.data() + base + offset);
  return true;
}

bool ArchiveReadName(const Archive& archive, uint64_t position, ArchiveNameView& out) {
  const uint64_t blockSize = archive.headerBlock.size();
  // At position is a prefix of kArchiveNameEntryPrefix bytes that starts with units and parity
  // (u16 each). Then come the upper-cased name and the stored name, units * 4 bytes each.
  if (!Fits(position, kArchiveNameEntryPrefix, blockSize)) return false;
  const uint8_t* p = archive.headerBlock.data() + position;
  out.units = ArchiveLoadU16(p);
  out.parity = ArchiveLoadU16(p + 2);
  uint64_t copyBytes = uint64_t{out.units} * 4;
  if (!Fits(position + kArchiveNameEntryPrefix, 2 * copyBytes, blockSize)) return false;
  const char* text = reinterpret_cast<const char*>(p + kArchiveNameEntryPrefix);
  // Both views point into headerBlock, so they become invalid once the archive is closed or
  // reopened.
  out.upper = std::string_view(text, copyBytes);
  out.stored = std::string_view(text + copyBytes, copyBytes);
  return true;
}

std::string_view ArchiveNameText(std::string_view padded) {
  // Cuts at the first zero byte of the padding; text with no zero byte is returned whole.
  size_t end = padded.find('\0');
  return end == std::string_view::npos ? padded : padded.substr(0, end);
}

int ArchiveOpenFromFile(Archive& archive, const std::string& path, const char* keyString) {
  // Closing first drops any earlier source. path is set before the open, so every message names
  // the file.
  ArchiveClose(archive);
  archive.error.clear();
  archive.path = path;
  std::string reason;
  if (!archive.file.Open(path, reason)) return Finish(archive, Fail(archive, "cannot open (" + reason + ")"));
  bool ok = false;
  try {
    // image stays null on this path, so ReadSource reads through archive.file for as long as the
    // archive is open.
    ok = OpenSource(archive, keyString);
  } catch (const std::bad_alloc&) {
    ok = Fail(archive, "out of memory");
  }
  return Finish(archive, ok);
}

int ArchiveOpenFromFileWithMemory(Archive& archive, const std::string& path, const char* keyString, bool wait) {
  (void)wait;  // every open completes before returning
  ArchiveClose(archive);
  archive.error.clear();
  archive.path = path;
  ArchiveFile file;
  std::string reason;
  if (!file.Open(path, reason)) return Finish(archive, Fail(archive, "cannot open (" + reason + ")"));
  bool ok = false;
  try {
    // The file cannot be loaded when its size exceeds size_t, which can only happen where size_t
    // is narrower than 64 bits.
    if (file.Size() > SIZE_MAX) {
      ok = Fail(archive, "too large to load into memory");
    } else {
      archive.ownedImage.resize(static_cast<size_t>(file.Size()));
      if (!file.ReadAt(0, archive.ownedImage.data(), archive.ownedImage.size())) {
        ok = Fail(archive, "cannot be read");
      } else {
        archive.image = archive.ownedImage.data();
        archive.imageSize = archive.ownedImage.size();
        ok = OpenSource(archive, keyString);
        // Keys are removed from the loaded copy once, right after the tree is validated.
        if (ok) ArchiveRemoveFileKeys(archive);
      }
    }
  } catch (const std::bad_alloc&) {
    ok = Fail(archive, "out of memory");
  }
  return Finish(archive, ok);
}

int ArchiveOpenFromMemory(Archive& archive, uint8_t* image, size_t size, bool copy, bool keepKeys,
                          const char* keyString, std::string_view path) {
  ArchiveClose(archive);
  archive.error.clear();
  archive.path = std::string(path);
  if (image == nullptr && size != 0) return Finish(archive, Fail(archive, "no image"));
  bool ok = false;
  try {
    if (copy) {
      archive.ownedImage.assign(image, image + size);
      archive.image = archive.ownedImage.data();
    } else {
      // Without copy the caller's buffer is used directly, so it has to stay valid while the
      // archive is open.
      archive.image = image;
    }
    archive.imageSize = size;
    // An empty image still needs a non-null pointer to count as in memory.
    static uint8_t emptyImage;
    if (archive.image == nullptr) archive.image = &emptyImage;
    ok = OpenSource(archive, keyString);
    // Without copy and without keepKeys, keys are removed in place, which changes the caller's
    // buffer. With keepKeys the image stays keyed and keysRemoved stays false.
    if (ok && (copy || !keepKeys)) ArchiveRemoveFileKeys(archive);
  } catch (const std::bad_alloc&) {
    ok = Fail(archive, "out of memory");
  }
  return Finish(archive, ok);
}

void ArchiveClose(Archive& archive) {
  // Reset keeps the error, so it is cleared first and a close leaves no message.
  archive.error.clear();
  Reset(archive);
}

int ArchiveCheckIdle(const Archive& archive) { return archive.open ? 1 : 0; }

int ArchiveChangeFolder(Archive& archive, std::string_view path, bool restore) {
  if (!archive.open) return -1;
  // saved is put back only when restore is set. Otherwise a failed walk leaves currentFolder at
  // the last folder it reached.
  const uint64_t saved = archive.currentFolder;
  auto fail = [&]() {
    if (restore) archive.currentFolder = saved;
    return -1;
  };
  // '.', the root and '..' are recognised only as the whole path. Inside a longer path they are
  // looked up as names.
  if (path == ".") return 0;
  if (path == "\\" || path == "/") {
    archive.currentFolder = 0;
    return 0;
  }
  if (path == "..") {
    ArchiveDirectoryEntry folder;
    if (!ArchiveReadDirectory(archive, archive.currentFolder, folder) || folder.parentOffset == kArchiveNone) {
      return fail();
    }
    archive.currentFolder = folder.parentOffset;
    return 0;
  }
  std::vector<std::string_view> parts = SplitPath(path, archive.codePage);
  size_t first = 0;
  // A leading separator gives an empty first element and restarts from the root.
  if (parts.size() > 1 && parts[0].empty()) {
    archive.currentFolder = 0;
    first = 1;
  }
  for (size_t i = first; i < parts.size(); ++i) {
    // Only an empty last element is skipped. '/a/b/' splits into '', 'a', 'b', '' and walks root,
    // a, b. An empty middle element fails in the lookup.
    if (parts[i].empty() && i + 1 == parts.size() && i > 0) break;  // trailing separator
    std::optional<uint64_t> next = ArchiveFindFolder(archive, archive.currentFolder, parts[i]);
    if (!next) return fail();
    archive.currentFolder = *next;
  }
  return 0;
}

std::optional<uint64_t> ArchiveFindFolder(const Archive& archive, uint64_t folderOffset, std::string_view element) {
  ArchiveFileEntry entry;
  if (!FindInFolder(archive, folderOffset, element, true, &entry)) return std::nullopt;
  ArchiveDirectoryEntry check;
  // The entry's dataPosition must itself read as a directory before it is returned.
  if (!ArchiveReadDirectory(archive, entry.dataPosition, check)) return std::nullopt;
  return entry.dataPosition;
}

std::optional<ArchiveEntryRef> ArchiveFindFileEntry(Archive& archive, std::string_view path) {
  if (!archive.open) return std::nullopt;
  std::vector<std::string_view> parts = SplitPath(path, archive.codePage);
  uint64_t folder = archive.currentFolder;
  size_t first = 0;
  if (parts.size() > 1 && parts[0].empty()) {
    folder = 0;
    first = 1;
  }
  // Every element but the last must be a folder, and the last must be a file. A path to a folder,
  // or one ending in a separator, is not found.
  for (size_t i = first; i + 1 < parts.size(); ++i) {
    std::optional<uint64_t> next = ArchiveFindFolder(archive, folder, parts[i]);
    if (!next) return std::nullopt;
    folder = *next;
  }
  ArchiveEntryRef ref;
  std::optional<uint64_t> at = FindInFolder(archive, folder, parts.back(), false, &ref.entry);
  if (!at) return std::nullopt;
  ref.entryOffset = *at;
  ref.folderOffset = folder;
  return ref;
}

int ArchiveGetFileInfo(Archive& archive, std::string_view path, uint64_t* position, uint64_t* size) {
  std::optional<ArchiveEntryRef> ref = ArchiveFindFileEntry(archive, path);
  if (!ref) return -1;
  // position is absolute in the archive: dataStart plus the entry's offset. Either pointer may be
  // null.
  if (position) *position = archive.header.dataStart + ref->entry.dataPosition;
  if (size) *size = ref->entry.dataSize;
  return 0;
}

// Null when closed, and also after ArchiveOpenFromFile, which keeps no image.
const uint8_t* ArchiveGetFileImage(const Archive& archive) { return archive.open ? archive.image : nullptr; }

std::string ArchiveMakeFileKeySource(const Archive& archive, const ArchiveFileEntry& entry, uint64_t folderOffset) {
  // The source is the key string, then the file's upper-cased name, then each enclosing folder's
  // name from the innermost outwards. The root adds nothing. Example: A.TXT in folder SUB under
  // the root gives keyString + 'A.TXT' + 'SUB'.
  std::string source = archive.keyString;
  ArchiveNameView name;
  if (ArchiveReadName(archive, entry.namePosition, name)) source += ArchiveNameText(name.upper);
  uint64_t folder = folderOffset;
  // The depth bound keeps the walk finite even if parent links loop.
  for (int depth = 0; folder != 0 && depth <= kArchiveMaxFolderDepth; ++depth) {
    ArchiveDirectoryEntry dir;
    ArchiveFileEntry own;
    if (!ArchiveReadDirectory(archive, folder, dir) || !ArchiveReadFileEntry(archive, dir.fileEntryOffset, own) ||
        !ArchiveReadName(archive, own.namePosition, name)) {
      // A folder that cannot be read ends the walk and leaves a shorter source.
      break;
    }
    source += ArchiveNameText(name.upper);
    if (source.size() >= kArchiveKeySourceMax || dir.parentOffset == kArchiveNone) break;
    folder = dir.parentOffset;
  }
  // Names are appended whole, so the source may pass kArchiveKeySourceMax before the check. It is
  // cut back to that length here.
  if (source.size() > kArchiveKeySourceMax) source.resize(kArchiveKeySourceMax);
  return source;
}

bool ArchiveReadKeyed(const Archive& archive, uint8_t* dest, size_t count, uint64_t absolute, const ArchiveKey* key,
                      uint64_t phase) {
  if (!ReadSource(archive, absolute, dest, count)) return false;
  // phase is the keyed stream position of dest[0]. With a null key the bytes are returned as
  // stored.
  if (key) ArchiveApplyKey(dest, count, phase, *key);
  return true;
}

void ArchiveRemoveFileKeys(Archive& archive) {
  if (archive.keysRemoved || archive.image == nullptr) return;
  // noKey archives have nothing to remove, but are still marked done, so later calls return at
  // once.
  if (archive.noKey) {
    archive.keysRemoved = true;
    return;
  }
  // The tree was checked on open: every folder is reached once and every
  // file's stored bytes lie inside the image.
  std::vector<std::pair<uint64_t, int>> pending{{0, 0}};
  while (!pending.empty()) {
    auto [folderOffset, depth] = pending.back();
    pending.pop_back();
    ArchiveDirectoryEntry folder;
    if (!ArchiveReadDirectory(archive, folderOffset, folder)) continue;
    for (uint64_t i = 0; i < folder.entryCount; ++i) {
      ArchiveFileEntry entry;
      if (!ArchiveReadFileEntry(archive, folder.firstEntryOffset + i * kArchiveFileEntrySize, entry)) break;
      if (entry.IsFolder()) {
        // Folders below kArchiveMaxFolderDepth are not entered, matching the limit that
        // ValidateTree enforces.
        if (depth < kArchiveMaxFolderDepth) pending.emplace_back(entry.dataPosition, depth + 1);
        continue;
      }
      ArchiveStorage storage;
      // Empty files are skipped, just as ValidateTree does not count them as keyed.
      if (entry.dataSize == 0 || !ArchiveDescribeStorage(entry, archive.header.huffmanSpan, storage)) continue;
      uint64_t start = archive.header.dataStart + entry.dataPosition;
      // Ranges were checked on open. Checking again here means a bad range only skips that one
      // file.
      if (!Fits(start, storage.storedLength, archive.imageSize)) continue;
      ArchiveKey key = ArchiveMakeKey(ArchiveMakeFileKeySource(archive, entry, folderOffset));
      // The key phase at a file's first stored byte is dataSize mod 7, so dataSize 10 starts with
      // key[3].
      ArchiveApplyKey(archive.image + start, static_cast<size_t>(storage.storedLength), entry.dataSize, key);
    }
  }
  // Set even when some files were skipped, so a second call does not XOR the processed files again
  // and restore their keys.
  archive.keysRemoved = true;
}
