/*
 * Opens, reads and seeks files inside an open archive. ArchiveStreamOpen finds the entry and
 * builds its key from the key string and names; for an LZ or Huffman entry it reads all stored
 * bytes, removes the key and hands them to ArchiveDecodeStored, which undoes Huffman and then LZ
 * into the stream's decoded buffer. Reads then copy from that buffer, or, for a plain entry, read
 * from the archive and remove the key on each call. Each stream holds its own position, so seeking
 * only moves and clamps it.
 */
#include "data/archive/archive_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/archive/archive_huffman_decoder.h"
#include "data/archive/archive_lz_decoder.h"

bool ArchiveDecodeStored(const ArchiveFileEntry& entry, uint8_t span, std::vector<uint8_t>&& stored,
                         std::vector<uint8_t>& contents) {
  ArchiveStorage storage;
  // The stored length ArchiveDescribeStorage derives must equal the bytes read exactly; any
  // mismatch counts as damage.
  if (!ArchiveDescribeStorage(entry, span, storage) || stored.size() != storage.storedLength) return false;
  std::vector<uint8_t> coded;  // T
  if (entry.IsHuffman()) {
    const uint64_t huffmanSize = entry.huffmanSize;
    // In ends-only mode the Huffman stream decodes to 2 × span bytes; otherwise it decodes to the
    // whole coded length.
    const uint64_t expected = storage.huffmanEndsOnly ? 2 * storage.span : storage.codedLength;
    // Both checks come before any allocation: the Huffman part must lie within the stored bytes,
    // and the expected output cannot exceed what that many input bytes can expand to.
    if (huffmanSize > stored.size() || expected > huffmanSize * kArchiveHuffmanMaxExpansion) return false;
    int64_t declared = ArchiveHuffmanDecodedSize(stored.data(), static_cast<size_t>(huffmanSize));
    // The size the Huffman stream declares must match the expected size exactly.
    if (declared < 0 || static_cast<uint64_t>(declared) != expected) return false;
    coded.resize(static_cast<size_t>(storage.codedLength));
    if (!storage.huffmanEndsOnly) {
      if (ArchiveHuffmanDecode(stored.data(), static_cast<size_t>(huffmanSize), coded.data(), coded.size()) != declared) {
        return false;
      }
    } else {
      // Ends only: the Huffman stream holds the first and last K bytes; the
      // middle follows it stored as it is.
      const size_t k = static_cast<size_t>(storage.span);
      std::vector<uint8_t> ends(2 * k);
      if (ArchiveHuffmanDecode(stored.data(), static_cast<size_t>(huffmanSize), ends.data(), ends.size()) != declared) {
        return false;
      }
      // The pieces are copied as ranges: with a span of 0 the ends are empty
      // and their vector may hold no storage, a null pointer that memcpy
      // must not be given even for 0 bytes.
      const auto middle = stored.begin() + static_cast<ptrdiff_t>(huffmanSize);
      auto at = std::copy(ends.begin(), ends.begin() + static_cast<ptrdiff_t>(k), coded.begin());
      // The middle is the coded length less both ends: with a coded length of 100 and a span of
      // 10, 10 bytes come from the ends, 80 from the stored bytes after the Huffman part, then the
      // last 10 from the ends.
      at = std::copy(middle, middle + static_cast<ptrdiff_t>(coded.size() - 2 * k), at);
      std::copy(ends.begin() + static_cast<ptrdiff_t>(k), ends.end(), at);
    }
    // The stored bytes are released here, since only the coded stream is needed from now on.
    stored = {};
  } else {
    // Without Huffman the stored bytes already are the coded stream and are moved, not copied.
    coded = std::move(stored);
  }
  if (!entry.IsLz()) {
    if (coded.size() != entry.dataSize) return false;
    contents = std::move(coded);
    return true;
  }
  // The LZ stream must be exactly lzSize, declare the data size, and stay within the expansion
  // bound before the output is sized.
  if (coded.size() != entry.lzSize) return false;
  int64_t declared = ArchiveLzDecodedSize(coded.data(), coded.size());
  if (declared < 0 || static_cast<uint64_t>(declared) != entry.dataSize ||
      entry.dataSize > coded.size() * kArchiveLzMaxExpansion) {
    return false;
  }
  contents.resize(static_cast<size_t>(entry.dataSize));
  // Success only when the decoder produces exactly the declared count.
  return ArchiveLzDecode(coded.data(), coded.size(), contents.data(), contents.size()) == declared;
}

int ArchiveStreamOpen(ArchiveStream& stream, Archive& archive, std::string_view innerPath, bool asynchronous) {
  (void)asynchronous;  // opens complete before returning
  stream = ArchiveStream{};
  std::optional<ArchiveEntryRef> ref = ArchiveFindFileEntry(archive, innerPath);
  if (!ref) return -1;
  ArchiveStream s;
  s.archive = &archive;
  s.entry = ref->entry;
  // dataPosition counts from the header's data start.
  s.storedStart = archive.header.dataStart + ref->entry.dataPosition;
  // A file of size 0 is never keyed; an image whose keys were removed needs
  // none either.
  s.keyed = !archive.noKey && ref->entry.dataSize != 0 && !(archive.InMemory() && archive.keysRemoved);
  if (s.keyed) s.key = ArchiveMakeKey(ArchiveMakeFileKeySource(archive, ref->entry, ref->folderOffset));
  const bool compressed = ref->entry.IsLz() || ref->entry.IsHuffman();
  if (compressed && ref->entry.dataSize != 0) {
    try {
      ArchiveStorage storage;
      if (!ArchiveDescribeStorage(ref->entry, archive.header.huffmanSpan, storage) ||
          storage.storedLength > archive.Size()) {
        archive.error = archive.path + ": stream damaged (" + std::string(innerPath) + ")";
        return -1;
      }
      std::vector<uint8_t> stored(static_cast<size_t>(storage.storedLength));
      // The key phase of a file starts at its data size; reads of plain files use data size plus
      // position, so byte 40 of a 100-byte file uses phase 140.
      if (!ArchiveReadKeyed(archive, stored.data(), stored.size(), s.storedStart, s.keyed ? &s.key : nullptr,
                            ref->entry.dataSize)) {
        archive.error = archive.path + ": cannot read (" + std::string(innerPath) + ")";
        return -1;
      }
      if (!ArchiveDecodeStored(ref->entry, archive.header.huffmanSpan, std::move(stored), s.decoded)) {
        archive.error = archive.path + ": stream damaged (" + std::string(innerPath) + ")";
        return -1;
      }
    } catch (const std::bad_alloc&) {
      archive.error = archive.path + ": out of memory (" + std::string(innerPath) + ")";
      return -1;
    }
    // A file of size 0 never takes the decoded path; its reads return 0 at once.
    s.decodedInMemory = true;
  }
  // The stream is assigned only on success, so every failure leaves it reset with a null archive.
  stream = std::move(s);
  return 0;
}

int64_t ArchiveStreamRead(ArchiveStream& stream, void* dest, size_t count) {
  if (stream.archive == nullptr) return -1;
  const uint64_t size = stream.entry.dataSize;
  if (stream.position >= size) {
    stream.atEnd = true;
    return 0;
  }
  // The count is cut to what remains: a 100-byte file at position 90 asked for 50 gives 10.
  size_t n = static_cast<size_t>(std::min<uint64_t>(count, size - stream.position));
  if (n == 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(dest);
  if (stream.decodedInMemory) {
    std::memcpy(out, stream.decoded.data() + stream.position, n);
  } else if (!ArchiveReadKeyed(*stream.archive, out, n, stream.storedStart + stream.position,
                               stream.keyed ? &stream.key : nullptr, size + stream.position)) {
    return -1;
  }
  stream.position += n;
  stream.atEnd = false;
  return static_cast<int64_t>(n);
}

int64_t ArchiveStreamSeek(ArchiveStream& stream, int64_t offset, int origin) {
  if (stream.archive == nullptr) return -1;
  // The size is capped at INT64_MAX so the cast cannot turn negative.
  const int64_t size = static_cast<int64_t>(std::min<uint64_t>(stream.entry.dataSize, INT64_MAX));
  int64_t base = 0;
  // Any other origin counts from 0, as start does.
  if (origin == kArchiveSeekCurrent) base = static_cast<int64_t>(stream.position);
  if (origin == kArchiveSeekEnd) base = size;
  int64_t target;
  // On overflow the target saturates to 0 or the size; otherwise it is clamped: size 100, position
  // 30, offset -50 gives -20, then 0.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
  target = std::clamp<int64_t>(target, 0, size);
  stream.position = static_cast<uint64_t>(target);
  stream.atEnd = false;
  return target;
}

// Resetting drops the decoded buffer and the archive pointer, so later reads return -1.
void ArchiveStreamClose(ArchiveStream& stream) { stream = ArchiveStream{}; }
