#include "builder/huffman_encoder.h"

#include <array>
#include <cstdint>

#include "data/archive/archive_huffman_decoder.h"

namespace {

inline constexpr uint64_t kMaxWeight = 65535;
inline constexpr uint32_t kWeightModulus = 65536;
inline constexpr uint32_t kHalfModulus = 32768;
inline constexpr int kMaxCodeBits = kArchiveHuffmanSymbols;  // a tree of 256 leaves is at most 255 deep

// Most significant bit first, for the header.
class HeaderBits {
 public:
  explicit HeaderBits(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ == 0) out_.push_back(0);
      if ((value >> i) & 1u) out_.back() |= static_cast<uint8_t>(0x80u >> used_);
      used_ = (used_ + 1) % 8;
    }
  }

 private:
  std::vector<uint8_t>& out_;
  int used_ = 0;
};

int BitWidth(uint64_t v) {
  int width = 1;
  while (width < 64 && (v >> width) != 0) ++width;
  return width;
}

// Writes a size as 6 bits of (width - 1), then the value in width bits.
void PutSize(HeaderBits& bits, uint64_t value) {
  int width = BitWidth(value);
  bits.Put(static_cast<uint64_t>(width - 1), 6);
  bits.Put(value, width);
}

// The least k (3 bits) whose 2k + 2 bits hold the value.
int WidthCode(uint32_t value) {
  int k = 0;
  while (k < 7 && (value >> (2 * k + 2)) != 0) ++k;
  return k;
}

struct Code {
  std::array<uint8_t, kMaxCodeBits> bits{};  // first bit first
  int length = 0;
};

void AssignCodes(const ArchiveHuffmanTree& tree, std::array<Code, kArchiveHuffmanSymbols>& codes) {
  struct Step {
    uint16_t node;
    Code path;
  };
  std::vector<Step> pending;
  pending.push_back(Step{static_cast<uint16_t>(kArchiveHuffmanRoot), Code{}});
  while (!pending.empty()) {
    Step step = pending.back();
    pending.pop_back();
    if (step.node < kArchiveHuffmanSymbols) {
      codes[step.node] = step.path;
      continue;
    }
    Step zero{tree.child0[step.node], step.path};
    Step one{tree.child1[step.node], step.path};
    zero.path.bits[static_cast<size_t>(zero.path.length++)] = 0;
    one.path.bits[static_cast<size_t>(one.path.length++)] = 1;
    pending.push_back(one);
    pending.push_back(zero);
  }
}

}  // namespace

std::vector<uint8_t> HuffmanEncode(const uint8_t* data, size_t size) {
  std::array<uint64_t, kArchiveHuffmanSymbols> counts{};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint64_t largest = 0;
  for (uint64_t c : counts) largest = c > largest ? c : largest;
  std::array<uint16_t, kArchiveHuffmanSymbols> weights{};
  for (size_t i = 0; i < counts.size(); ++i) {
    uint64_t w = counts[i];
    if (largest > kMaxWeight && w != 0) {
      // Counts never come near 2^48 bytes, so the product fits in 64 bits.
      w = w <= UINT64_MAX / kMaxWeight ? w * kMaxWeight / largest : w / (largest / kMaxWeight);
      if (w == 0) w = 1;
    }
    weights[i] = static_cast<uint16_t>(w);
  }
  ArchiveHuffmanTree tree;
  ArchiveBuildHuffmanTree(weights, tree);
  std::array<Code, kArchiveHuffmanSymbols> codes;
  AssignCodes(tree, codes);

  uint64_t codedBits = 0;
  for (size_t i = 0; i < counts.size(); ++i) codedBits += counts[i] * static_cast<uint64_t>(codes[i].length);
  const uint64_t codedBytes = (codedBits + 7) / 8;

  std::vector<uint8_t> out;
  HeaderBits header(out);
  PutSize(header, size);
  PutSize(header, codedBytes);
  for (size_t i = 0; i < weights.size(); ++i) {
    uint32_t sign = 0;
    uint32_t magnitude = weights[i];
    if (i > 0) {
      uint32_t delta = (uint32_t{weights[i]} + kWeightModulus - weights[i - 1]) % kWeightModulus;
      if (delta < kHalfModulus) {
        magnitude = delta;
      } else {
        sign = 1;
        magnitude = kWeightModulus - delta;
      }
    }
    int k = WidthCode(magnitude);
    header.Put(static_cast<uint64_t>(k), 3);
    header.Put(sign, 1);
    header.Put(magnitude, 2 * k + 2);
  }

  // The coded part starts at the next whole byte, least significant bit first.
  const size_t start = out.size();
  out.resize(start + codedBytes, 0);
  uint8_t* coded = out.data() + start;
  // Codes as LSB-first words, added to an accumulator 32 bits at a time at
  // most (long codes come in pieces), flushed a byte at a time.
  std::array<std::array<uint32_t, kMaxCodeBits / 32 + 1>, kArchiveHuffmanSymbols> words{};
  for (size_t s = 0; s < codes.size(); ++s) {
    for (int b = 0; b < codes[s].length; ++b) {
      if (codes[s].bits[static_cast<size_t>(b)]) words[s][static_cast<size_t>(b / 32)] |= 1u << (b % 32);
    }
  }
  uint64_t acc = 0;
  int pending = 0;
  size_t at = 0;
  for (size_t i = 0; i < size; ++i) {
    const Code& code = codes[data[i]];
    const auto& word = words[data[i]];
    for (int done = 0; done < code.length; done += 32) {
      int piece = code.length - done < 32 ? code.length - done : 32;
      acc |= uint64_t{word[static_cast<size_t>(done / 32)]} << pending;
      pending += piece;
      while (pending >= 8) {
        coded[at++] = static_cast<uint8_t>(acc);
        acc >>= 8;
        pending -= 8;
      }
    }
  }
  if (pending > 0) coded[at] = static_cast<uint8_t>(acc);
  return out;
}
