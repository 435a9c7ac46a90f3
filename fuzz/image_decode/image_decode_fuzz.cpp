// Bytes through the image loader, then a size query, one draw and one filter.

#include "builder/bmp_writer.h"
#include "builder/gif_writer.h"
#include "builder/image_gen.h"
#include "builder/jpeg_writer.h"
#include "builder/png_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/tga_writer.h"
#include "builder/tiff_writer.h"
#include "fuzz_entry.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (KitBackBuffer().width != 64) KitBackBuffer().Resize(64, 48);
  const int h = KitCreateImageFromMemory(data, size);
  if (h >= 1) {
    int w = 0, ht = 0;
    KitGetImageSize(h, &w, &ht);
    KitSetBlendMode(1, 200);
    KitDrawImageRotatedF(32, 24, 0.5, 0.3, h, 1, 0, 0);
    // A few bytes of run-length data can make a legal image of tens of
    // millions of pixels; the blur over it is slow, not wrong, and would
    // hide the decoders' own findings behind time-outs.
    constexpr int64_t kMaxFilteredPixels = 1 << 20;
    if (static_cast<int64_t>(w) * ht <= kMaxFilteredPixels) KitFilterImage(h, kKitFilterBlur, 8, 120);
    KitDeleteHandle(h);
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const ImageRgba img = MakeNumberedTiles(8, 8, 3, 2);
  // PNG forms beyond plain RGBA: a palette with transparency, grey with
  // alpha, 16 bits and Adam7 interlacing.
  std::vector<uint8_t> indices(static_cast<size_t>(img.width) * img.height), greyAlpha, wide;
  for (size_t i = 0; i < indices.size(); ++i) {
    indices[i] = static_cast<uint8_t>(i % 3);
    greyAlpha.push_back(img.pixels[i * 4]);
    greyAlpha.push_back(img.pixels[i * 4 + 3]);
    for (int c = 0; c < 4; ++c) {
      wide.push_back(img.pixels[i * 4 + c]);
      wide.push_back(static_cast<uint8_t>(i));
    }
  }
  const PngLayout palette{{255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 100}, true};
  PngLayout adam7;
  adam7.interlaced = true;
  const std::vector<std::vector<uint8_t>> seeds = {
      PngWriter().Write(img),         BmpWriter(32).Write(img),      BmpWriter(24).Write(img),
      TgaWriter(32, true).Write(img), TgaWriter(24, false).Write(img), GifWriter().Write(img),
      TiffWriter(true).Write(img),    TiffWriter(false).Write(img),  JpegWriter(80).Write(img),
      JpegWriter(80, JpegColours::kGrey).Write(img), JpegWriter(80, JpegColours::kAdobeCmyk).Write(img),
      PngWriter().Write(indices, img.width, img.height, PngPixelKind::kPalette8, palette),
      PngWriter().Write(greyAlpha, img.width, img.height, PngPixelKind::kGreyAlpha8),
      PngWriter().Write(wide, img.width, img.height, PngPixelKind::kRgba16, adam7),
  };
  for (size_t i = 0; i < seeds.size(); ++i) WriteSeed(dir, "seed" + std::to_string(i), seeds[i]);
}
