// ArchiveLzDecode on any bytes, with the capacity its header declares (capped
// so a hostile size cannot exhaust memory).
#include <string>
#include <vector>

#include "builder/lz_encoder.h"
#include "builder/seed_corpus_writer.h"
#include "data/archive/archive_lz_decoder.h"
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t declared = ArchiveLzDecode(data, size, nullptr, 0);
  if (declared < 0) return 0;
  size_t capacity = static_cast<size_t>(declared);
  if (capacity > size * kArchiveLzMaxExpansion) capacity = size * kArchiveLzMaxExpansion;
  std::vector<uint8_t> out(capacity);
  ArchiveLzDecode(data, size, out.data(), out.size());
  // A smaller capacity than declared must be refused, never overrun.
  if (capacity > 0) {
    std::vector<uint8_t> small(capacity / 2);
    ArchiveLzDecode(data, size, small.data(), small.size());
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  std::vector<std::vector<uint8_t>> inputs;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "event line " + std::to_string(i % 13) + "\n";
  inputs.emplace_back(text.begin(), text.end());
  inputs.emplace_back(5000, 0x10);
  std::vector<uint8_t> mixed;
  for (int i = 0; i < 3000; ++i) mixed.push_back(static_cast<uint8_t>((i * 37) ^ (i >> 3)));
  inputs.push_back(mixed);
  inputs.push_back({});
  int n = 0;
  for (const auto& input : inputs) WriteSeed(dir, "lz" + std::to_string(n++) + ".bin", LzEncode(input));
}
