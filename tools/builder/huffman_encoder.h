// Huffman encoder for the archive's Huffman streams. Fixed rules, so equal
// input always gives equal bytes: weights are the byte counts (scaled to at
// most 65,535 only when a count exceeds it, non-zero counts staying at least
// 1), each header value is written with the least width that holds it, and
// the tree is the reader's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> HuffmanEncode(const uint8_t* data, size_t size);
inline std::vector<uint8_t> HuffmanEncode(const std::vector<uint8_t>& data) {
  return HuffmanEncode(data.data(), data.size());
}
