// BMP files (24 or 32 bits a pixel, uncompressed, rows bottom to top).
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

class BmpWriter {
 public:
  // 24 drops alpha; 32 keeps it in the fourth byte. Other values count as 32.
  explicit BmpWriter(int bitsPerPixel = 32) : bits_(bitsPerPixel == 24 ? 24 : 32) {}
  // Empty for an empty image.
  std::vector<uint8_t> Write(const ImageRgba& image) const;

 private:
  int bits_;
};
