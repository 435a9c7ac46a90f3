// TIFF files: little-endian, one uncompressed strip of 8-bit RGB or RGBA
// (unassociated alpha), our own IFD writer.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

class TiffWriter {
 public:
  explicit TiffWriter(bool withAlpha = true) : alpha_(withAlpha) {}
  std::vector<uint8_t> Write(const ImageRgba& image) const;

 private:
  bool alpha_;
};
