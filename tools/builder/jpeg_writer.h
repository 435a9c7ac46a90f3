// JPEG files through libjpeg-turbo (baseline, 4:2:0 chroma), for fixtures.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

enum class JpegColours {
  kYCbCr,      // colour
  kGrey,       // one component: the luminance (77 R + 150 G + 29 B + 128) >> 8
  kAdobeCmyk,  // four components and the Adobe marker, stored inverted as
               // Photoshop does (255 - ink): (R, G, B, 255), no black ink
};

class JpegWriter {
 public:
  explicit JpegWriter(int quality = 90, JpegColours colours = JpegColours::kYCbCr)
      : quality_(quality), colours_(colours) {}
  // Alpha is dropped. Empty for an empty image or on an encoder error.
  std::vector<uint8_t> Write(const ImageRgba& image) const;

 private:
  int quality_;
  JpegColours colours_;
};
