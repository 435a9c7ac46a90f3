// GIF files: one frame, a global palette of the image's own colours (up to
// 256), an optional transparent index for pixels of alpha below 128, and
// our own LZW coder.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

class GifWriter {
 public:
  // Empty for an empty image, one above 65535 on a side or one with more
  // than 256 colours (transparent pixels counting as one).
  std::vector<uint8_t> Write(const ImageRgba& image) const;
};
