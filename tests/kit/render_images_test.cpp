// Decoding every format, sub-images, handles and counts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "builder/bmp_writer.h"
#include "builder/gif_writer.h"
#include "builder/image_gen.h"
#include "builder/jpeg_writer.h"
#include "builder/png_writer.h"
#include "builder/tga_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/tiff_writer.h"
#include "kit/kit_file_source.h"
#include "kit/kit_handles.h"
#include "kit/kit_log.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "render_test_support.h"

namespace {

int Load(const std::vector<uint8_t>& bytes) { return KitCreateImageFromMemory(bytes.data(), bytes.size()); }

ImageRgba Sample() {
  ImageRgba img = MakeCheckerImage(5, 3, 1, ColourRgba{250, 10, 20, 255}, ColourRgba{5, 100, 200, 128});
  SetPixel(img, 4, 2, ColourRgba{1, 2, 3, 0});
  return img;
}

ImageRgba Opaque(ImageRgba img) {
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

class kit_images : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKitDrawing(16, 16);
  }
  void TearDown() override { KitHandles().Clear(); }
};

TEST_F(kit_images, EveryFormatRoundTrips) {
  const ImageRgba img = Sample();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageRgba expected;
  } cases[] = {
      {"png", PngWriter().Write(img), img},
      {"bmp 32", BmpWriter(32).Write(img), img},
      {"bmp 24", BmpWriter(24).Write(img), Opaque(img)},
      {"tga 32", TgaWriter(32, false).Write(img), img},
      {"tga 32 rle", TgaWriter(32, true).Write(img), img},
      {"tga 24 rle", TgaWriter(24, true).Write(img), Opaque(img)},
      {"tiff rgb", TiffWriter(false).Write(img), Opaque(img)},
  };
  for (const Case& c : cases) {
    const int h = Load(c.bytes);
    ASSERT_GE(h, 1) << c.name;
    EXPECT_EQ(Pixels(h).pixels, c.expected.pixels) << c.name;
  }
  // TIFF with alpha: the library premultiplies, so translucent colour comes
  // back within rounding.
  const ImageRgba tiff = Pixels(Load(TiffWriter(true).Write(img)));
  ASSERT_EQ(tiff.pixels.size(), img.pixels.size());
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    if (img.pixels[i | 3] != 0) {
      EXPECT_NEAR(tiff.pixels[i], img.pixels[i], 2) << i;
    }
  }
  // GIF: palette colours exact, alpha below 128 transparent.
  ImageRgba gif = Opaque(img);
  SetPixel(gif, 4, 2, ColourRgba{0, 0, 0, 0});
  const int g = Load(GifWriter().Write(img));
  ASSERT_GE(g, 1);
  ImageRgba got = Pixels(g);
  EXPECT_EQ(PixelAt(got, 0, 0).r, 250);
  EXPECT_EQ(PixelAt(got, 1, 0).b, 200);
  EXPECT_EQ(PixelAt(got, 4, 2).a, 0);
  // A GIF large enough to fill the LZW table and clear it.
  ImageRgba big = MakeNumberedTiles(16, 16, 8, 4);
  const int gb = Load(GifWriter().Write(big));
  ASSERT_GE(gb, 1);
  EXPECT_EQ(Pixels(gb).pixels, big.pixels);
  // JPEG within a tolerance.
  const ImageRgba smooth = MakeHorizontalGradient(32, 8, ColourRgba{0, 50, 100, 255}, ColourRgba{255, 200, 100, 255});
  const int j = Load(JpegWriter(95).Write(smooth));
  ASSERT_GE(j, 1);
  const ImageRgba jp = Pixels(j);
  for (size_t i = 0; i < jp.pixels.size(); ++i) ASSERT_NEAR(jp.pixels[i], smooth.pixels[i], 8) << i;
  // Grey JPEGs come back grey; Adobe CMYK (stored inverted) is converted.
  const ImageRgba grey = Pixels(Load(JpegWriter(95, JpegColours::kGrey).Write(smooth)));
  ASSERT_EQ(grey.pixels.size(), smooth.pixels.size());
  for (size_t i = 0; i < grey.pixels.size(); i += 4) {
    const uint8_t* s = &smooth.pixels[i];
    ASSERT_EQ(grey.pixels[i], grey.pixels[i + 1]) << i;
    ASSERT_EQ(grey.pixels[i], grey.pixels[i + 2]) << i;
    ASSERT_NEAR(grey.pixels[i], (77 * s[0] + 150 * s[1] + 29 * s[2] + 128) >> 8, 8) << i;
  }
  const ImageRgba cmyk = Pixels(Load(JpegWriter(95, JpegColours::kAdobeCmyk).Write(smooth)));
  ASSERT_EQ(cmyk.pixels.size(), smooth.pixels.size());
  for (size_t i = 0; i < cmyk.pixels.size(); ++i) ASSERT_NEAR(cmyk.pixels[i], smooth.pixels[i], 8) << i;
}

TEST_F(kit_images, PngVariantsDecodeStraight) {
  // Palette with transparency: opaque red, half-transparent green, clear blue
  // and an entry past the tRNS chunk, which stays opaque.
  const PngLayout palette{{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7}, {255, 128, 0}, false};
  ImageRgba got = Pixels(Load(PngWriter().Write({0, 1, 2, 3}, 2, 2, PngPixelKind::kPalette8, palette)));
  EXPECT_EQ(got.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 255}));
  // Grey, and grey with alpha.
  got = Pixels(Load(PngWriter().Write({7, 200}, 2, 1, PngPixelKind::kGrey8)));
  EXPECT_EQ(got.pixels, (std::vector<uint8_t>{7, 7, 7, 255, 200, 200, 200, 255}));
  got = Pixels(Load(PngWriter().Write({7, 0, 200, 90}, 2, 1, PngPixelKind::kGreyAlpha8)));
  EXPECT_EQ(got.pixels, (std::vector<uint8_t>{7, 7, 7, 0, 200, 200, 200, 90}));
  // 16 bits scaled to 8 with rounding, not cut to the high byte:
  // 0x01FF -> 2 (cut: 1), 0x00C0 -> 1 (cut: 0), 0x7FFF -> 127, 0xFFFF -> 255.
  got = Pixels(Load(PngWriter().Write({0x01, 0xFF, 0x00, 0xC0, 0x7F, 0xFF, 0xFF, 0xFF}, 1, 1, PngPixelKind::kRgba16)));
  EXPECT_EQ(got.pixels, (std::vector<uint8_t>{2, 1, 127, 255}));
  // Interlaced (Adam7) gives the same pixels as plain rows.
  const ImageRgba tiles = MakeNumberedTiles(5, 3, 3, 4);
  PngLayout adam7;
  adam7.interlaced = true;
  const std::vector<uint8_t> interlaced = PngWriter().Write(tiles.pixels, tiles.width, tiles.height, PngPixelKind::kRgba8, adam7);
  ASSERT_EQ(interlaced[8 + 8 + 12], 1) << "IHDR interlace method";
  EXPECT_EQ(Pixels(Load(interlaced)).pixels, tiles.pixels);
}

TEST_F(kit_images, WritersMatchHandMadeBytes) {
  ImageRgba img = MakeSolidImage(1, 1, ColourRgba{0x11, 0x22, 0x33, 0x44});
  const std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28, 0x33, 0x22, 0x11, 0x44};
  EXPECT_EQ(TgaWriter(32, false).Write(img), tga);
  std::vector<uint8_t> bmp24 = BmpWriter(24).Write(img);
  ASSERT_EQ(bmp24.size(), 58u);
  EXPECT_EQ(bmp24[0], 'B');
  EXPECT_EQ(bmp24[10], 54);
  EXPECT_EQ(std::vector<uint8_t>(bmp24.begin() + 54, bmp24.end()), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0}));
  // A hand-made GIF: 1 x 1, two-colour table, codes clear(4), 0, end(5) at 3 bits.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF0, 0, 0, 0x11, 0x22, 0x33, 0, 0, 0,
                                    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  EXPECT_EQ(GifWriter().Write(MakeSolidImage(1, 1, ColourRgba{0x11, 0x22, 0x33, 255})), gif);
  const int h = Load(gif);
  ASSERT_GE(h, 1);
  EXPECT_EQ(PixelAt(Pixels(h), 0, 0).g, 0x22);

  // BMP, 32 bits: file header, BITMAPINFOHEADER, one B, G, R, A pixel.
  const std::vector<uint8_t> bmp32 = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                      40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                      0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0x33, 0x22, 0x11, 0x44};
  EXPECT_EQ(BmpWriter(32).Write(img), bmp32);
  EXPECT_EQ(Pixels(Load(bmp32)).pixels, img.pixels);

  // TGA, 24 bits, run-length coded: a run of two equal pixels, then a raw
  // packet of one.
  ImageRgba three = MakeSolidImage(3, 1, ColourRgba{0x11, 0x22, 0x33, 255});
  SetPixel(three, 2, 0, ColourRgba{0x44, 0x55, 0x66, 255});
  const std::vector<uint8_t> tgaRle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 24, 0x20,
                                       0x81, 0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44};
  EXPECT_EQ(TgaWriter(24, true).Write(three), tgaRle);
  EXPECT_EQ(Pixels(Load(tgaRle)).pixels, three.pixels);

  // TIFF, little-endian RGB: header, the strip (padded to a word), the
  // BitsPerSample values, then the IFD's ten entries (tag, type, count,
  // value) in tag order and no next IFD.
  const std::vector<uint8_t> tiff = {
      'I', 'I', 42, 0, 18, 0, 0, 0,
      0x11, 0x22, 0x33, 0,
      8, 0, 8, 0, 8, 0,
      10, 0,
      0x00, 0x01, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,   // ImageWidth 1
      0x01, 0x01, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,   // ImageLength 1
      0x02, 0x01, 3, 0, 3, 0, 0, 0, 12, 0, 0, 0,  // BitsPerSample at 12
      0x03, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,   // Compression none
      0x06, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,   // Photometric RGB
      0x11, 0x01, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0,   // StripOffsets 8
      0x15, 0x01, 3, 0, 1, 0, 0, 0, 3, 0, 0, 0,   // SamplesPerPixel 3
      0x16, 0x01, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,   // RowsPerStrip 1
      0x17, 0x01, 4, 0, 1, 0, 0, 0, 3, 0, 0, 0,   // StripByteCounts 3
      0x1C, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,   // PlanarConfiguration chunky
      0, 0, 0, 0};
  EXPECT_EQ(TiffWriter(false).Write(img), tiff);
  EXPECT_EQ(Pixels(Load(tiff)).pixels, (std::vector<uint8_t>{0x11, 0x22, 0x33, 255}));
}

TEST_F(kit_images, TopDownBmpDecodesTheRightWayUp) {
  // A 1 x 2 32-bit BMP stored top-down (negative height): red above blue.
  std::vector<uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                              0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0};
  bmp.resize(54, 0);
  const uint8_t rows[] = {0, 0, 255, 255, 255, 0, 0, 255};  // B, G, R, A per pixel
  bmp.insert(bmp.end(), rows, rows + sizeof rows);
  const int h = Load(bmp);
  ASSERT_GE(h, 1);
  const ImageRgba px = Pixels(h);
  ASSERT_EQ(px.height, 2);
  EXPECT_EQ(PixelAt(px, 0, 0).r, 255);
  EXPECT_EQ(PixelAt(px, 0, 1).b, 255);
  // A 32-bit BMP whose fourth bytes are all 0 carries no alpha: opaque.
  const ImageRgba clear = MakeSolidImage(3, 2, ColourRgba{9, 8, 7, 0});
  EXPECT_EQ(Pixels(Load(BmpWriter(32).Write(clear))).pixels, Opaque(clear).pixels);
}

TEST_F(kit_images, BadBytesFailCleanly) {
  const std::vector<uint8_t> png = PngWriter().Write(Sample());
  for (size_t cut : {size_t{0}, size_t{3}, size_t{20}, png.size() / 2, png.size() - 13}) {
    std::vector<uint8_t> part(png.begin(), png.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_EQ(KitCreateImageFromMemory(part.data(), part.size()), -1) << cut;
  }
  std::vector<uint8_t> jpeg = JpegWriter().Write(Sample());
  jpeg.resize(jpeg.size() / 2);
  EXPECT_EQ(Load(jpeg), -1);
  std::vector<uint8_t> tiff = TiffWriter().Write(Sample());
  tiff.resize(tiff.size() - 40);
  EXPECT_EQ(Load(tiff), -1);
  // Headers claiming sizes far past the limits: refused before allocation
  // (an allocation of that size would stop the sanitizer build).
  auto putLe32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto putBe32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  std::vector<uint8_t> bmp = BmpWriter(24).Write(Sample());
  putLe32(bmp, 18, 100000);
  putLe32(bmp, 22, 100000);
  std::vector<uint8_t> tga = TgaWriter(32, false).Write(Sample());
  tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;  // 65535 x 65535
  std::vector<uint8_t> gif = GifWriter().Write(Sample());
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // logical screen 65535 x 65535
  std::vector<uint8_t> tif = TiffWriter(false).Write(Sample());
  const size_t ifd = tif[4] | (tif[5] << 8);
  putLe32(tif, ifd + 2 + 8, 100000);       // ImageWidth
  putLe32(tif, ifd + 2 + 12 + 8, 100000);  // ImageLength
  std::vector<uint8_t> jpg = JpegWriter().Write(Sample());
  for (size_t i = 0; i + 9 < jpg.size(); ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {  // start of frame: height, width big-endian
      jpg[i + 5] = jpg[i + 6] = jpg[i + 7] = jpg[i + 8] = 0xFF;
      break;
    }
  }
  std::vector<uint8_t> pngHuge = PngWriter().Write(Sample());
  putBe32(pngHuge, 16, 100000);
  putBe32(pngHuge, 20, 100000);
  putBe32(pngHuge, 29, static_cast<uint32_t>(crc32(0, pngHuge.data() + 12, 17)));  // IHDR's CRC
  for (const auto* lying : {&bmp, &tga, &gif, &tif, &jpg, &pngHuge}) EXPECT_EQ(Load(*lying), -1);
  EXPECT_EQ(KitGetImageCount(), 0);
  EXPECT_EQ(KitLoadImage("intro.mp4", 0), -1);
  EXPECT_EQ(KitLoadImage("no such file.png", 0), -1);
}

// Files served from memory, as the archive reader serves them; it notes
// every path it is asked for.
class MemoryFileSource : public KitFileSource {
 public:
  bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out) override {
    asked.emplace_back(path);
    const auto it = files.find(std::string(path));
    if (it == files.end()) {
      out.clear();
      return false;
    }
    out = it->second;
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> asked;
};

TEST_F(kit_images, LoadsGoThroughTheFileHook) {
  auto source = std::make_shared<MemoryFileSource>();
  source->files["Picture/a.png"] = PngWriter().Write(MakeSolidImage(3, 2, ColourRgba{10, 20, 30, 255}));
  source->files["Picture/b.bmp"] = BmpWriter(24).Write(MakeSolidImage(3, 2, ColourRgba{40, 50, 60, 255}));
  source->files["Rule/r.png"] = PngWriter().Write(MakeSolidImage(2, 1, ColourRgba{255, 0, 0, 255}));
  source->files["<<mask"] = PngWriter().Write(MakeSolidImage(2, 1, ColourRgba{0, 0, 255, 255}));
  source->files["clip.Mp4"] = source->files["Picture/a.png"];
  source->files["bad.png"] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};
  KitSetFileSource(source);
  TempGameFolder folder("vesk-kit-images");
  KitSetLogFilePath(folder.PathOf("vesk-log.txt"));
  KitSetLogEnabled(1);

  const int h = KitLoadImage("Picture/a.png", 0);
  ASSERT_GE(h, 1);
  const int cell = KitCreateSubImage(1, 0, 2, 2, h);
  EXPECT_EQ(PixelAt(Pixels(cell), 0, 0).b, 30);
  // A reload through the hook shows through the sub-image; a missing file
  // keeps the old pixels.
  EXPECT_EQ(KitReloadImage("Picture/b.bmp", h, 0), 0);
  EXPECT_EQ(PixelAt(Pixels(cell), 1, 1).b, 60);
  EXPECT_EQ(KitReloadImage("Picture/gone.png", h, 0), -1);
  EXPECT_EQ(PixelAt(Pixels(cell), 1, 1).b, 60);
  // A rule image is its luminance: (77 * 255 + 128) >> 8 = 77 for red.
  const int rule = KitLoadBlendImage("Rule/r.png");
  ASSERT_GE(rule, 1);
  EXPECT_EQ(Pixels(rule).pixels, (std::vector<uint8_t>{77, 77, 77, 255, 77, 77, 77, 255}));
  // Mask names are passed on as the caller gives them.
  const int mask = KitLoadMaskImage("<<mask");
  int w = 0, ht = 0;
  EXPECT_EQ(KitGetMaskImageSize(&w, &ht, mask), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(source->asked.back(), "<<mask");
  // A movie file is no image, even when its bytes would decode.
  const size_t askedBefore = source->asked.size();
  EXPECT_EQ(KitLoadImage("clip.Mp4", 0), -1);
  EXPECT_EQ(source->asked.size(), askedBefore);
  // A file that cannot be decoded: -1, nothing made, one log line naming
  // the file and the reason.
  const int count = KitGetImageCount();
  EXPECT_EQ(KitLoadImage("bad.png", 0), -1);
  EXPECT_EQ(KitGetImageCount(), count);

  KitSetLogEnabled(0);
  KitSetLogFilePath("");
  KitSetFileSource(nullptr);
  const std::vector<uint8_t> log = folder.ReadFile("vesk-log.txt");
  std::string text(log.begin(), log.end());
  const size_t at = text.find("bad.png");
  ASSERT_NE(at, std::string::npos) << text;
  const size_t lineEnd = text.find('\n', at);
  const std::string line = text.substr(text.rfind('\n', at) + 1, lineEnd - text.rfind('\n', at) - 1);
  EXPECT_NE(line.find("PNG"), std::string::npos) << line;
  EXPECT_EQ(text.find("bad.png", at + 1), std::string::npos) << text;
  EXPECT_NE(text.find("Picture/gone.png"), std::string::npos) << text;
}

TEST_F(kit_images, SubImagesShareTheStore) {
  const int parent = Load(PngWriter().Write(MakeSolidImage(8, 8, ColourRgba{10, 20, 30, 255})));
  const int sub = KitCreateSubImage(6, 6, 4, 4, parent);  // clipped to 2 x 2
  int w = 0, h = 0;
  EXPECT_EQ(KitGetImageSize(sub, &w, &h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  const int subsub = KitCreateSubImage(1, 1, 5, 5, sub);
  EXPECT_EQ(KitGetImageSize(subsub, &w, &h), 0);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(KitCreateSubImage(8, 0, 2, 2, parent), -1);
  EXPECT_EQ(KitCreateSubImage(0, 0, 0, 2, parent), -1);
  EXPECT_EQ(KitCreateSubImage(0, 0, 2, 2, 999), -1);
  EXPECT_EQ(KitGetImageCount(), 3);
  // A filter of the parent shows through.
  KitFilterImage(parent, kKitFilterInvert);
  EXPECT_EQ(PixelAt(Pixels(subsub), 0, 0).r, 245);
  // A reload of the parent shows through; a failed reload keeps the pixels.
  const std::vector<uint8_t> red = PngWriter().Write(MakeSolidImage(8, 8, ColourRgba{255, 0, 0, 255}));
  EXPECT_EQ(KitReloadImageFromMemory(red.data(), red.size(), parent), 0);
  EXPECT_EQ(PixelAt(Pixels(sub), 1, 1).r, 255);
  const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_EQ(KitReloadImageFromMemory(junk.data(), junk.size(), parent), -1);
  EXPECT_EQ(PixelAt(Pixels(sub), 1, 1).r, 255);
  // A reload to a smaller size clips the views.
  const std::vector<uint8_t> small = PngWriter().Write(MakeSolidImage(7, 7, ColourRgba{1, 1, 1, 255}));
  KitReloadImageFromMemory(small.data(), small.size(), parent);
  EXPECT_EQ(KitGetImageSize(sub, &w, &h), 0);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(KitGetImageSize(parent, &w, &h), 0);
  EXPECT_EQ(w, 7);
  // Freeing the parent leaves the sub-images drawing.
  KitDeleteHandle(parent);
  KitDrawImage(0, 0, sub, 0);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[0], 1);
  // -1 after a failed sub-image: draws and deletes are no-ops.
  EXPECT_EQ(KitDrawImage(0, 0, -1, 1), -1);
  KitDeleteHandle(-1);
  EXPECT_EQ(KitGetImageSize(-1, &w, &h), -1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(kit_images, TargetsCountAndDeleteAllReturnsToTheBackBuffer) {
  const int a = KitCreateRenderTarget(4, 4, 1);
  const int b = KitCreateRenderTarget(4, 4, 0);
  const int blank = KitCreateBlankImage(4, 4, 0);
  const int soft = KitCreateSoftImage(4, 4);
  EXPECT_EQ(Pixels(a).pixels, std::vector<uint8_t>(64, 0));
  EXPECT_EQ(PixelAt(Pixels(b), 0, 0).a, 255);
  EXPECT_EQ(PixelAt(Pixels(blank), 3, 3).a, 255);
  EXPECT_EQ(KitGetImageCount(), 3);
  EXPECT_GE(soft, 1);
  KitSetDrawTarget(a);
  KitDeleteAllImages();
  EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
  EXPECT_EQ(KitGetImageCount(), 0);
  // Deleting the current target one by one: drawing returns to the back buffer.
  const int c = KitCreateRenderTarget(4, 4, 0);
  KitSetDrawTarget(c);
  KitDeleteHandle(c);
  EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
  KitDrawRectangle(0, 0, 1, 1, 0xFFFFFF, 1);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[0], 255);
  EXPECT_EQ(KitCreateRenderTarget(0, 4, 0), -1);
  EXPECT_EQ(KitCreateRenderTarget(20000, 4, 0), -1);
}

}  // namespace
