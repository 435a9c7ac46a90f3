// TGA files: true colour, 24 or 32 bits, uncompressed or run-length coded,
// rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

class TgaWriter {
 public:
  explicit TgaWriter(int bitsPerPixel = 32, bool runLength = false)
      : bits_(bitsPerPixel == 24 ? 24 : 32), runLength_(runLength) {}
  // Empty for an empty image or one wider or taller than 65535.
  std::vector<uint8_t> Write(const ImageRgba& image) const;

 private:
  int bits_;
  bool runLength_;
};
