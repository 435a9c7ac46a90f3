// ArchiveHuffmanDecode on any bytes; the fast decoder must agree with the
// bit-by-bit walk.
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/huffman_encoder.h"
#include "builder/seed_corpus_writer.h"
#include "data/archive/archive_huffman_decoder.h"
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t declared = ArchiveHuffmanDecode(data, size, nullptr, 0);
  if (declared < 0) return 0;
  // A stored byte yields at most 8 bytes: larger declared sizes are refused
  // by the reader before it allocates, so cap the buffer the same way.
  size_t capacity = static_cast<size_t>(declared);
  if (capacity > size * kArchiveHuffmanMaxExpansion) capacity = size * kArchiveHuffmanMaxExpansion;
  std::vector<uint8_t> fast(capacity);
  std::vector<uint8_t> slow(capacity);
  int64_t a = ArchiveHuffmanDecode(data, size, fast.data(), fast.size());
  int64_t b = ArchiveHuffmanDecodeBitByBit(data, size, slow.data(), slow.size());
  if (a != b || (a >= 0 && fast != slow)) std::abort();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  std::vector<std::vector<uint8_t>> inputs;
  std::string text = "abracadabra";
  inputs.emplace_back(text.begin(), text.end());
  std::vector<uint8_t> all;
  for (int i = 0; i < 512; ++i) all.push_back(static_cast<uint8_t>(i));
  inputs.push_back(all);
  inputs.emplace_back(70000, 'a');  // weights scaled
  inputs.push_back({});
  int n = 0;
  for (const auto& input : inputs) WriteSeed(dir, "huffman" + std::to_string(n++) + ".bin", HuffmanEncode(input));
}
