/*
 * Writes fuzz seed files byte for byte into a corpus folder.
 */
#include "builder/seed_corpus_writer.h"

#include <fstream>

void WriteSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  // Views the bytes as chars so that both overloads share one writer.
  WriteSeedText(dir, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteSeedText(const std::string& dir, const std::string& name, std::string_view bytes) {
  // Binary mode keeps every byte, NULs and line ends included, unchanged.
  std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
