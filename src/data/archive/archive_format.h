// The records of a .vesk archive (all numbers little-endian) and the rules
// that tie a file entry to the bytes it stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint16_t kArchiveMagic = 0x5844;  // the bytes "DX"
inline constexpr uint16_t kArchiveVersion = 8;
inline constexpr size_t kArchiveHeaderSize = 64;
inline constexpr size_t kArchiveFileEntrySize = 72;
inline constexpr size_t kArchiveDirectoryEntrySize = 32;
inline constexpr size_t kArchiveNameEntryPrefix = 4;  // u16 units, u16 parity

inline constexpr uint32_t kArchiveFlagNoKey = 1u << 0;
inline constexpr uint32_t kArchiveFlagRawHeaderBlock = 1u << 1;
inline constexpr int kArchiveGenerationShift = 16;

inline constexpr uint64_t kArchiveNone = ~uint64_t{0};  // "not LZ", "not Huffman", root's parent
inline constexpr uint64_t kArchiveAttributeFolder = 0x10;
inline constexpr uint64_t kArchiveAttributeFile = 0x20;
inline constexpr uint8_t kArchiveSpanWhole = 255;
inline constexpr uint64_t kArchiveSpanUnit = 1024;

inline constexpr uint32_t kArchiveCodePageUtf8 = 65001;
inline constexpr uint32_t kArchiveCodePageShiftJis = 932;

// Field offsets of the 64-byte header.
inline constexpr size_t kArchiveHeaderVersionAt = 2;
inline constexpr size_t kArchiveHeaderBlockSizeAt = 4;
inline constexpr size_t kArchiveHeaderDataStartAt = 8;
inline constexpr size_t kArchiveHeaderBlockPositionAt = 16;
inline constexpr size_t kArchiveHeaderFileTableAt = 24;
inline constexpr size_t kArchiveHeaderDirectoryTableAt = 32;
inline constexpr size_t kArchiveHeaderCodePageAt = 40;
inline constexpr size_t kArchiveHeaderFlagsAt = 44;
inline constexpr size_t kArchiveHeaderSpanAt = 48;

inline uint16_t ArchiveLoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ArchiveLoadU32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint64_t ArchiveLoadU64(const uint8_t* p) {
  return uint64_t{ArchiveLoadU32(p)} | (uint64_t{ArchiveLoadU32(p + 4)} << 32);
}

struct ArchiveHeader {
  uint16_t magic = 0;
  uint16_t version = 0;
  uint32_t headerBlockSize = 0;
  uint64_t dataStart = 0;
  uint64_t headerBlockPosition = 0;
  uint64_t fileTableOffset = 0;
  uint64_t directoryTableOffset = 0;
  uint32_t codePage = 0;
  uint32_t flags = 0;
  uint8_t huffmanSpan = 0;
};

// Reads the fields of the 64 header bytes; checks nothing.
ArchiveHeader ArchiveParseHeader(const uint8_t* bytes);

struct ArchiveFileEntry {
  uint64_t namePosition = 0;
  uint64_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t accessTime = 0;
  uint64_t writeTime = 0;
  uint64_t dataPosition = 0;  // folders: offset of their directory entry
  uint64_t dataSize = 0;
  uint64_t lzSize = kArchiveNone;
  uint64_t huffmanSize = kArchiveNone;

  bool IsFolder() const { return (attributes & kArchiveAttributeFolder) != 0; }
  bool IsLz() const { return lzSize != kArchiveNone; }
  bool IsHuffman() const { return huffmanSize != kArchiveNone; }
};

ArchiveFileEntry ArchiveParseFileEntry(const uint8_t* bytes);

struct ArchiveDirectoryEntry {
  uint64_t fileEntryOffset = 0;
  uint64_t parentOffset = kArchiveNone;
  uint64_t entryCount = 0;
  uint64_t firstEntryOffset = 0;
};

ArchiveDirectoryEntry ArchiveParseDirectoryEntry(const uint8_t* bytes);

// How a file's stored bytes are laid out.
struct ArchiveStorage {
  uint64_t storedLength = 0;  // bytes at data start + data position
  uint64_t codedLength = 0;   // T: the Huffman-coded stream (LZ stream or contents)
  uint64_t span = 0;          // K in bytes
  bool huffmanEndsOnly = false;
};

// The layout of a file entry's stored bytes for the header's span. False
// when the sizes cannot describe a stored stream (they overflow 64 bits).
bool ArchiveDescribeStorage(const ArchiveFileEntry& entry, uint8_t span, ArchiveStorage& out);

// A short name of the entry's compression form for listings: "stored", "lz",
// "huffman", "huffman-ends", "lz+huffman" or "lz+huffman-ends".
std::string_view ArchiveFormName(const ArchiveFileEntry& entry, uint8_t span);
