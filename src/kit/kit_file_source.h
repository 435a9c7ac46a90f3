// The road by which the kit's own loaders (images, fonts, sounds, movies)
// read whole files by path. The default reads plain files from the current
// folder; the data layer installs one that reads the game's archives first.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class KitFileSource {
 public:
  virtual ~KitFileSource() = default;
  // Reads the whole file. The path may use "\" or "/". False when the file
  // is missing or cannot be read; out is then empty.
  virtual bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out) = 0;
};

// Installs the source; null restores the plain-file default.
void KitSetFileSource(std::shared_ptr<KitFileSource> source);
KitFileSource& KitGetFileSource();
