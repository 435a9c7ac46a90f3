// The archive's Huffman stream: a header of sizes and 256 byte weights, read
// most significant bit first, then the coded bytes, read least significant
// bit first, through a tree of 511 nodes built from the weights alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kArchiveHuffmanSymbols = 256;
inline constexpr int kArchiveHuffmanNodes = 2 * kArchiveHuffmanSymbols - 1;
inline constexpr int kArchiveHuffmanRoot = kArchiveHuffmanNodes - 1;
// The shortest code is one bit, so a stored byte yields at most 8 bytes.
inline constexpr uint64_t kArchiveHuffmanMaxExpansion = 8;

// Reads the header fields most significant bit first (bit 7 of a byte
// first), never past its buffer.
class ArchiveBitReader {
 public:
  ArchiveBitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The next `count` bits (1..64), the first one the highest. False when the
  // buffer ends first.
  bool Read(int count, uint64_t& value);
  // Bytes touched so far: the coded part starts at this offset.
  size_t BytesUsed() const { return (bit_ + 7) / 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  uint64_t bit_ = 0;
};

struct ArchiveHuffmanHeader {
  uint64_t decodedSize = 0;
  uint64_t codedSize = 0;  // not used when decoding
  std::array<uint16_t, kArchiveHuffmanSymbols> weights{};
  size_t headerBytes = 0;  // where the coded bits start
};

// Reads the header. False when the stream ends inside it.
bool ArchiveReadHuffmanHeader(const uint8_t* in, size_t inSize, ArchiveHuffmanHeader& header);

// The tree of the weights: nodes 256..510 in order, each joining the two
// parentless nodes of least weight (lowest index first on ties), child 0 the
// lesser. Node 510 is the root.
struct ArchiveHuffmanTree {
  std::array<uint16_t, kArchiveHuffmanNodes> child0{};
  std::array<uint16_t, kArchiveHuffmanNodes> child1{};
};
void ArchiveBuildHuffmanTree(const std::array<uint16_t, kArchiveHuffmanSymbols>& weights,
                             ArchiveHuffmanTree& tree);

// The decoded size in the header, or -1 when the header is cut short or the
// size does not fit in 63 bits.
int64_t ArchiveHuffmanDecodedSize(const uint8_t* in, size_t inSize);

// Decodes the stream into out (outCapacity bytes). With out null, returns
// the decoded size like ArchiveHuffmanDecodedSize. Returns the decoded size,
// or -1 when the header is cut short, the decoded size exceeds the capacity
// or the coded bits run past the end of the input.
int64_t ArchiveHuffmanDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity);

// The same decoding one bit at a time down the tree, for checking the fast
// decoder.
int64_t ArchiveHuffmanDecodeBitByBit(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity);
