/*
 * Turns the raw little-endian bytes of the header, a file entry and a directory entry into structs
 * by fixed offsets, with no bounds or value checks. Callers must supply 64, 72 or 32 readable
 * bytes respectively. ArchiveDescribeStorage then works out from the header's span how many bytes
 * a file entry stores, and ArchiveFormName derives its listing label from that.
 */
#include "data/archive/archive_format.h"

ArchiveHeader ArchiveParseHeader(const uint8_t* bytes) {
  ArchiveHeader h;
  h.magic = ArchiveLoadU16(bytes);
  h.version = ArchiveLoadU16(bytes + kArchiveHeaderVersionAt);
  h.headerBlockSize = ArchiveLoadU32(bytes + kArchiveHeaderBlockSizeAt);
  h.dataStart = ArchiveLoadU64(bytes + kArchiveHeaderDataStartAt);
  h.headerBlockPosition = ArchiveLoadU64(bytes + kArchiveHeaderBlockPositionAt);
  h.fileTableOffset = ArchiveLoadU64(bytes + kArchiveHeaderFileTableAt);
  h.directoryTableOffset = ArchiveLoadU64(bytes + kArchiveHeaderDirectoryTableAt);
  h.codePage = ArchiveLoadU32(bytes + kArchiveHeaderCodePageAt);
  h.flags = ArchiveLoadU32(bytes + kArchiveHeaderFlagsAt);
  h.huffmanSpan = bytes[kArchiveHeaderSpanAt];
  return h;
}

ArchiveFileEntry ArchiveParseFileEntry(const uint8_t* bytes) {
  ArchiveFileEntry e;
  e.namePosition = ArchiveLoadU64(bytes);
  e.attributes = ArchiveLoadU64(bytes + 8);
  e.creationTime = ArchiveLoadU64(bytes + 16);
  e.accessTime = ArchiveLoadU64(bytes + 24);
  e.writeTime = ArchiveLoadU64(bytes + 32);
  e.dataPosition = ArchiveLoadU64(bytes + 40);
  e.dataSize = ArchiveLoadU64(bytes + 48);
  e.lzSize = ArchiveLoadU64(bytes + 56);
  e.huffmanSize = ArchiveLoadU64(bytes + 64);
  return e;
}

ArchiveDirectoryEntry ArchiveParseDirectoryEntry(const uint8_t* bytes) {
  ArchiveDirectoryEntry d;
  d.fileEntryOffset = ArchiveLoadU64(bytes);
  d.parentOffset = ArchiveLoadU64(bytes + 8);
  d.entryCount = ArchiveLoadU64(bytes + 16);
  d.firstEntryOffset = ArchiveLoadU64(bytes + 24);
  return d;
}

bool ArchiveDescribeStorage(const ArchiveFileEntry& entry, uint8_t span, ArchiveStorage& out) {
  out = ArchiveStorage{};
  // The Huffman-coded stream is the LZ stream when the entry is LZ, else the raw contents.
  out.codedLength = entry.IsLz() ? entry.lzSize : entry.dataSize;
  // The span byte counts 1024-byte units: span 2 gives 2048 bytes.
  out.span = uint64_t{span} * kArchiveSpanUnit;
  if (!entry.IsHuffman()) {
    out.storedLength = out.codedLength;
    return true;
  }
  // Span 255, or a stream no longer than two spans, means the whole stream is Huffman coded, so
  // the stored length is just the Huffman size.
  if (span == kArchiveSpanWhole || out.codedLength <= 2 * out.span) {
    out.storedLength = entry.huffmanSize;
    return true;
  }
  // Otherwise only the two end spans are Huffman coded and the middle bytes are added to the
  // Huffman size. A coded length of 10000 with span 2048 gives a middle of 5904, so stored =
  // huffmanSize + 5904.
  out.huffmanEndsOnly = true;
  uint64_t middle = out.codedLength - 2 * out.span;
  // Rejects a sum that would pass the all-ones 64-bit value.
  if (entry.huffmanSize > kArchiveNone - middle) return false;
  out.storedLength = entry.huffmanSize + middle;
  return true;
}

std::string_view ArchiveFormName(const ArchiveFileEntry& entry, uint8_t span) {
  ArchiveStorage storage;
  // A failed description counts as not ends-only, so the label still names the entry's form.
  bool ends = ArchiveDescribeStorage(entry, span, storage) && storage.huffmanEndsOnly;
  if (entry.IsLz() && entry.IsHuffman()) return ends ? "lz+huffman-ends" : "lz+huffman";
  if (entry.IsHuffman()) return ends ? "huffman-ends" : "huffman";
  if (entry.IsLz()) return "lz";
  return "stored";
}
