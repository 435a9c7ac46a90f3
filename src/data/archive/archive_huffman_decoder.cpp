#include "data/archive/archive_huffman_decoder.h"

#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

inline constexpr int kSizeFieldBits = 6;
inline constexpr int kWeightWidthBits = 3;
// Codes of up to this many bits resolve in one table look-up; longer ones
// go on down the tree from the node the table reaches.
inline constexpr int kTableBits = 11;
inline constexpr uint32_t kTableSize = 1u << kTableBits;

struct TableEntry {
  uint16_t node;    // a byte value (< 256) or the internal node reached
  uint8_t length;   // bits consumed
};

void FillTable(const ArchiveHuffmanTree& tree, int node, int depth, uint32_t code,
               std::vector<TableEntry>& table) {
  if (node < kArchiveHuffmanSymbols || depth == kTableBits) {
    // Every index whose low `depth` bits are this code leads here.
    for (uint32_t high = 0; high < (kTableSize >> depth); ++high) {
      table[code | (high << depth)] = TableEntry{static_cast<uint16_t>(node), static_cast<uint8_t>(depth)};
    }
    return;
  }
  FillTable(tree, tree.child0[node], depth + 1, code, table);
  FillTable(tree, tree.child1[node], depth + 1, code | (1u << depth), table);
}

// What one look-up of kTableBits coded bits yields: two whole symbols when
// both codes fit, else one, else (a code longer than the table) the node
// the bits lead to. Taking two bytes a look-up halves the serial chain of
// look-ups for the short codes that make up most of the data.
struct PairEntry {
  uint8_t symbol0;
  uint8_t symbol1;
  uint8_t count;  // 2, 1, or 0 for a longer code
  uint8_t bits;   // bits the symbols take (count 0: kTableBits)
  uint16_t node;  // count 0: the internal node reached
};

void BuildPairTable(const std::vector<TableEntry>& single, std::vector<PairEntry>& pairs) {
  for (uint32_t i = 0; i < kTableSize; ++i) {
    const TableEntry first = single[i];
    PairEntry pair{};
    pair.bits = first.length;
    if (first.node >= kArchiveHuffmanSymbols) {
      pair.node = first.node;
    } else {
      pair.symbol0 = static_cast<uint8_t>(first.node);
      pair.count = 1;
      // The index's bits after the first code, zeros above: the entry is
      // right when its code fits in the bits that are really there.
      const TableEntry second = single[i >> first.length];
      if (second.node < kArchiveHuffmanSymbols && first.length + second.length <= kTableBits) {
        pair.symbol1 = static_cast<uint8_t>(second.node);
        pair.count = 2;
        pair.bits = static_cast<uint8_t>(first.length + second.length);
      }
    }
    pairs[i] = pair;
  }
}

// Least significant bit first, zeros past the end; the caller compares the
// bits consumed with the bits there were.
class CodedBits {
 public:
  CodedBits(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void Refill() {
    if (count_ > 56) return;
    if (pos_ + 8 <= size_) {
      uint64_t word;
      std::memcpy(&word, data_ + pos_, 8);
      word = LittleEndian(word);
      buffer_ |= word << count_;
      size_t take = static_cast<size_t>((63 - count_) >> 3);
      pos_ += take;
      count_ += static_cast<int>(take * 8);
      return;
    }
    while (count_ <= 56) {
      uint64_t byte = pos_ < size_ ? data_[pos_] : 0;
      buffer_ |= byte << count_;
      ++pos_;
      count_ += 8;
    }
  }
  uint64_t Peek() const { return buffer_; }
  void Drop(int bits) {
    buffer_ >>= bits;
    count_ -= bits;
  }
  int Count() const { return count_; }
  bool Overran() const { return pos_ * 8 - static_cast<uint64_t>(count_) > uint64_t{size_} * 8; }

 private:
  static uint64_t LittleEndian(uint64_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(v);
#else
    return v;
#endif
  }
  const uint8_t* data_;
  size_t size_;
  uint64_t pos_ = 0;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

bool PrepareDecode(const uint8_t* in, size_t inSize, size_t outCapacity, ArchiveHuffmanHeader& header) {
  if (!ArchiveReadHuffmanHeader(in, inSize, header)) return false;
  return header.decodedSize <= outCapacity;
}

}  // namespace

bool ArchiveBitReader::Read(int count, uint64_t& value) {
  if (count < 1 || count > 64) return false;
  if (bit_ + static_cast<uint64_t>(count) > uint64_t{size_} * 8) return false;
  uint64_t v = 0;
  for (int i = 0; i < count; ++i) {
    uint64_t at = bit_ + static_cast<uint64_t>(i);
    v = (v << 1) | ((data_[at / 8] >> (7 - at % 8)) & 1u);
  }
  bit_ += static_cast<uint64_t>(count);
  value = v;
  return true;
}

bool ArchiveReadHuffmanHeader(const uint8_t* in, size_t inSize, ArchiveHuffmanHeader& header) {
  if (in == nullptr) return false;
  ArchiveBitReader bits(in, inSize);
  uint64_t width = 0;
  if (!bits.Read(kSizeFieldBits, width) || !bits.Read(static_cast<int>(width) + 1, header.decodedSize)) return false;
  if (!bits.Read(kSizeFieldBits, width) || !bits.Read(static_cast<int>(width) + 1, header.codedSize)) return false;
  uint16_t weight = 0;
  for (int i = 0; i < kArchiveHuffmanSymbols; ++i) {
    uint64_t k = 0;
    uint64_t sign = 0;
    uint64_t magnitude = 0;
    if (!bits.Read(kWeightWidthBits, k) || !bits.Read(1, sign)) return false;
    if (!bits.Read(static_cast<int>(2 * k + 2), magnitude)) return false;
    if (i == 0) {
      weight = static_cast<uint16_t>(magnitude);
    } else if (sign) {
      weight = static_cast<uint16_t>(weight - magnitude);
    } else {
      weight = static_cast<uint16_t>(weight + magnitude);
    }
    header.weights[static_cast<size_t>(i)] = weight;
  }
  header.headerBytes = bits.BytesUsed();
  return true;
}

void ArchiveBuildHuffmanTree(const std::array<uint16_t, kArchiveHuffmanSymbols>& weights,
                             ArchiveHuffmanTree& tree) {
  // Taking the least (weight, index) pair among the parentless nodes is the
  // same as scanning them in index order for the least weight; a heap does
  // it without the scan.
  using Item = std::pair<uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> free;
  for (int i = 0; i < kArchiveHuffmanSymbols; ++i) free.emplace(weights[static_cast<size_t>(i)], i);
  for (int node = kArchiveHuffmanSymbols; node < kArchiveHuffmanNodes; ++node) {
    Item a = free.top();
    free.pop();
    Item b = free.top();
    free.pop();
    tree.child0[static_cast<size_t>(node)] = static_cast<uint16_t>(a.second);
    tree.child1[static_cast<size_t>(node)] = static_cast<uint16_t>(b.second);
    free.emplace(a.first + b.first, node);
  }
}

int64_t ArchiveHuffmanDecodedSize(const uint8_t* in, size_t inSize) {
  ArchiveHuffmanHeader header;
  if (!ArchiveReadHuffmanHeader(in, inSize, header)) return -1;
  if (header.decodedSize > static_cast<uint64_t>(INT64_MAX)) return -1;
  return static_cast<int64_t>(header.decodedSize);
}

int64_t ArchiveHuffmanDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity) {
  if (out == nullptr) return ArchiveHuffmanDecodedSize(in, inSize);
  ArchiveHuffmanHeader header;
  if (!PrepareDecode(in, inSize, outCapacity, header)) return -1;
  ArchiveHuffmanTree tree;
  ArchiveBuildHuffmanTree(header.weights, tree);
  std::vector<TableEntry> table(kTableSize);
  FillTable(tree, kArchiveHuffmanRoot, 0, 0, table);
  std::vector<PairEntry> pairs(kTableSize);
  BuildPairTable(table, pairs);

  CodedBits bits(in + header.headerBytes, inSize - header.headerBytes);
  const uint64_t total = header.decodedSize;
  // Goes on down the tree bit by bit from a node past the table's reach.
  auto finishLongCode = [&](unsigned node) -> int {
    while (node >= kArchiveHuffmanSymbols) {
      if (bits.Count() == 0) {
        bits.Refill();
        // Zeros past the end still decode, and each output byte costs at
        // least one bit, so the loop ends at the decoded size, which the
        // caller bounds; stop early anyway once past the end.
        if (bits.Overran()) return -1;
      }
      unsigned bit = static_cast<unsigned>(bits.Peek() & 1u);
      bits.Drop(1);
      node = bit ? tree.child1[node] : tree.child0[node];
    }
    return static_cast<int>(node);
  };

  const PairEntry* pairLookup = pairs.data();
  uint64_t o = 0;
  // Two bytes of room at least: a look-up may store a second byte that a
  // later one overwrites.
  while (o + 2 <= total) {
    bits.Refill();
    if (bits.Overran()) return -1;
    while (bits.Count() >= kTableBits && o + 2 <= total) {
      const PairEntry e = pairLookup[bits.Peek() & (kTableSize - 1)];
      bits.Drop(e.bits);
      if (e.count == 0) {
        int symbol = finishLongCode(e.node);
        if (symbol < 0) return -1;
        out[o++] = static_cast<uint8_t>(symbol);
        continue;
      }
      out[o] = e.symbol0;
      out[o + 1] = e.symbol1;
      o += e.count;
    }
  }
  const TableEntry* lookup = table.data();
  for (; o < total; ++o) {
    bits.Refill();
    TableEntry e = lookup[bits.Peek() & (kTableSize - 1)];
    bits.Drop(e.length);
    int symbol = finishLongCode(e.node);
    if (symbol < 0) return -1;
    out[o] = static_cast<uint8_t>(symbol);
  }
  if (bits.Overran()) return -1;
  return static_cast<int64_t>(total);
}

int64_t ArchiveHuffmanDecodeBitByBit(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity) {
  if (out == nullptr) return ArchiveHuffmanDecodedSize(in, inSize);
  ArchiveHuffmanHeader header;
  if (!PrepareDecode(in, inSize, outCapacity, header)) return -1;
  ArchiveHuffmanTree tree;
  ArchiveBuildHuffmanTree(header.weights, tree);
  const uint8_t* coded = in + header.headerBytes;
  const uint64_t codedBits = uint64_t{inSize - header.headerBytes} * 8;
  uint64_t bit = 0;
  for (uint64_t o = 0; o < header.decodedSize; ++o) {
    unsigned node = kArchiveHuffmanRoot;
    while (node >= kArchiveHuffmanSymbols) {
      if (bit >= codedBits) return -1;
      unsigned b = (coded[bit / 8] >> (bit % 8)) & 1u;
      ++bit;
      node = b ? tree.child1[node] : tree.child0[node];
    }
    out[o] = static_cast<uint8_t>(node);
  }
  return static_cast<int64_t>(header.decodedSize);
}
