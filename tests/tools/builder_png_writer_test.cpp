// PngWriter: the exact bytes of a small image with stored deflate blocks, and
// round trips through libpng for every pixel kind and deflate level.

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "builder/image_gen.h"
#include "builder/png_writer.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Decoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  Bytes pixels;
};

Decoded DecodeWithLibpng(const Bytes& file, png_uint_32 format) {
  Decoded out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return out;
  image.format = format;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  out.ok = true;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

}  // namespace

TEST(builder_png_writer, StoredBlocksGiveTheseExactBytes) {
  // 2 x 2 RGBA: red, half-transparent green / clear blue, white.
  Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
  Bytes expected = {
      0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
      // IHDR: 2 x 2, 8 bits, colour type 6, deflate, adaptive filters, no interlace
      0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 0, 0x72, 0xB6, 0x0D, 0x24,
      // IDAT: zlib header, one final stored block of 18 bytes, Adler-32
      0, 0, 0, 29, 'I', 'D', 'A', 'T', 0x78, 0x01, 0x01, 0x12, 0x00, 0xED, 0xFF,
      0, 255, 0, 0, 255, 0, 255, 0, 128,  // filter byte 0, then row 0
      0, 0, 0, 255, 0, 255, 255, 255, 255,  // filter byte 0, then row 1
      0x3F, 0xD7, 0x08, 0x79, 0x12, 0x2A, 0xD9, 0x88,
      // IEND
      0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(PngWriter(0).Write(pixels, 2, 2, PngPixelKind::kRgba8), expected);
}

TEST(builder_png_writer, LibpngReadsBackEveryKindAtEveryLevel) {
  ImageRgba picture = MakeNumberedTiles(16, 12, 3, 2);
  struct Kind {
    PngPixelKind kind;
    int bytesPerPixel;
    png_uint_32 libpngFormat;
  };
  const Kind kinds[] = {{PngPixelKind::kRgba8, 4, PNG_FORMAT_RGBA},
                        {PngPixelKind::kRgb8, 3, PNG_FORMAT_RGB},
                        {PngPixelKind::kGrey8, 1, PNG_FORMAT_GRAY}};
  for (const Kind& kind : kinds) {
    // Take the first bytesPerPixel channels of each pixel of the picture.
    Bytes pixels;
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
      pixels.insert(pixels.end(), picture.pixels.begin() + static_cast<long>(i),
                    picture.pixels.begin() + static_cast<long>(i) + kind.bytesPerPixel);
    for (int level : {0, 1, 9}) {
      SCOPED_TRACE(testing::Message() << "bytes per pixel " << kind.bytesPerPixel << " level " << level);
      Bytes file = PngWriter(level).Write(pixels, picture.width, picture.height, kind.kind);
      Decoded decoded = DecodeWithLibpng(file, kind.libpngFormat);
      ASSERT_TRUE(decoded.ok);
      EXPECT_EQ(decoded.width, picture.width);
      EXPECT_EQ(decoded.height, picture.height);
      EXPECT_EQ(decoded.pixels, pixels);
    }
  }
  Decoded whole = DecodeWithLibpng(PngWriter().Write(picture), PNG_FORMAT_RGBA);
  ASSERT_TRUE(whole.ok);
  EXPECT_EQ(whole.pixels, picture.pixels);
}

TEST(builder_png_writer, BadSizesGiveNoFile) {
  Bytes four(16, 0);
  EXPECT_TRUE(PngWriter().Write(four, 0, 2, PngPixelKind::kRgba8).empty());
  EXPECT_TRUE(PngWriter().Write(four, 2, -1, PngPixelKind::kRgba8).empty());
  EXPECT_TRUE(PngWriter().Write(four, 3, 2, PngPixelKind::kRgba8).empty());  // buffer too short
  EXPECT_TRUE(PngWriter().Write(four, 1, 1, PngPixelKind::kGrey8).empty());  // buffer too long
  EXPECT_FALSE(PngWriter().Write(four, 4, 4, PngPixelKind::kGrey8).empty());
  // A palette image needs its palette, and no more alphas than entries.
  EXPECT_TRUE(PngWriter().Write(four, 4, 4, PngPixelKind::kPalette8).empty());
  EXPECT_TRUE(PngWriter().Write(four, 4, 4, PngPixelKind::kPalette8, PngLayout{{0, 0, 0}, {1, 2}, false}).empty());
  EXPECT_FALSE(PngWriter().Write(four, 4, 4, PngPixelKind::kPalette8, PngLayout{{0, 0, 0}, {1}, false}).empty());
}
