// PNG files from raw pixels, written chunk by chunk over zlib so fixtures
// need no image library and their bytes can be checked by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_gen.h"

enum class PngPixelKind {
  kRgba8,       // four bytes a pixel: R, G, B, A
  kRgb8,        // three bytes a pixel: R, G, B
  kGrey8,       // one byte a pixel
  kGreyAlpha8,  // two bytes a pixel: grey, alpha
  kRgba16,      // eight bytes a pixel: R, G, B, A, each 16 bits big-endian
  kPalette8,    // one byte a pixel: an index into PngLayout::palette
};

// What the plain forms leave out: the palette of kPalette8 with its
// transparency, and Adam7 interlacing.
struct PngLayout {
  std::vector<uint8_t> palette;       // R, G, B per entry (PLTE)
  std::vector<uint8_t> paletteAlpha;  // alpha of the first entries (tRNS); empty: none
  bool interlaced = false;
};

class PngWriter {
 public:
  // zlib's deflate level, 0 to 9. Level 0 gives stored blocks: the pixel
  // bytes appear verbatim in the file.
  explicit PngWriter(int deflateLevel = kDefaultDeflateLevel);

  // One PNG image, rows top to bottom with no padding, every row given the
  // filter byte "none". Sizes below 1 or a pixel buffer of the wrong length
  // give an empty result.
  std::vector<uint8_t> Write(const std::vector<uint8_t>& pixels, int width, int height, PngPixelKind kind) const;
  std::vector<uint8_t> Write(const std::vector<uint8_t>& pixels, int width, int height, PngPixelKind kind,
                             const PngLayout& layout) const;
  std::vector<uint8_t> Write(const ImageRgba& image) const;

  static constexpr int kDefaultDeflateLevel = 6;

 private:
  int deflateLevel_;
};
