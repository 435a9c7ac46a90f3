// JPEG files through libjpeg-turbo (baseline, 4:2:0 chroma), for fixtures.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

class JpegWriter {
 public:
  explicit JpegWriter(int quality = 90, bool grey = false) : quality_(quality), grey_(grey) {}
  // Alpha is dropped. Empty for an empty image or on an encoder error.
  std::vector<uint8_t> Write(const ImageRgba& image) const;

 private:
  int quality_;
  bool grey_;
};
