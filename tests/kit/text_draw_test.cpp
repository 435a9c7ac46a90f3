/*
 * Checks the kit's text drawing on a 320×160 back buffer. Glyphs must stay inside the cells they
 * are measured to fill, and a line's measure must equal the sum of its characters and the distance
 * the pen moves. Zoomed and turned text, broken UTF-8 shown as U+FFFD, positions at the ends of
 * the int range, lead-byte lengths and tint, blend and mask on text are checked as well. The glyph
 * row and glyph bitmap blends are compared byte for byte against the renderer's own row blend. A
 * scene drawn with a font made by the builder is compared to a stored golden PNG.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "builder/png_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/truetype_writer.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "kit/render/kit_raster.h"
#include "kit/text/kit_text.h"
#include "kit/text/glyph_blend.h"
#include "kit/text/glyph_cache.h"
#include "kit/text/kit_text_probe.h"
#include "kit/text/utf8_reader.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned int kWhite = 0xFFFFFF;
constexpr int kWidth = 320;
constexpr int kHeight = 160;

// Every test starts from a black back buffer that is drawn to directly, with no blend, a neutral
// tint and sampling mode 0. Fonts and the mask buffer are removed afterwards so that none leaks
// into the next test.
class TextDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    KitSetDrawTarget(kKitBackBufferTarget);
    KitSetBlendMode(kKitBlendNone, 255);
    KitSetDrawTint(255, 255, 255);
    KitSetSamplingMode(0);
  }
  void TearDown() override {
    KitDeleteAllFonts();
    KitEnableMaskBuffer(0);
    KitDeleteMaskBuffer();
  }
  // Fills all three colour channels with grey; the default of 0 keeps LitBox's test for black
  // pixels meaningful.
  static void Clear(uint8_t grey = 0) { KitBackBuffer().Resize(kWidth, kHeight, grey, grey, grey); }
  // Starts inverted, so a search that finds nothing leaves right at -1, which the tests read as
  // nothing drawn.
  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
  };
  // Bounding box of every pixel whose RGB is not all zero; alpha is ignored. It only makes sense
  // after Clear(0).
  static Box LitBox() {
    Box b;
    const KitPixelStore& bb = KitBackBuffer();
    for (int y = 0; y < bb.height; ++y) {
      for (int x = 0; x < bb.width; ++x) {
        const uint8_t* p = bb.At(x, y);
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }
};
using kit_textdraw = TextDrawTest;

// One string per code point, cut at the start and byte count ForEachCodePoint reports, so each
// character can be measured or drawn on its own.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> out;
  ForEachCodePoint(text, [&](uint32_t, size_t at, size_t n) { out.emplace_back(text.substr(at, n)); });
  return out;
}

TEST_F(kit_textdraw, TextCoversOnlyItsCellsWithoutMissingGlyphs) {
  int font = KitCreateFont("MS Gothic", 16, 5, 34);
  for (const char* text : {"Hello", "日本語のテキスト"}) {
    SCOPED_TRACE(text);
    Clear();
    for (const std::string& c : Characters(text)) {
      size_t n = 0;
      // Every character's code point must be present in the font, so no missing-glyph shape is
      // drawn in its place.
      EXPECT_FALSE(KitFontLacksCharacter(font, DecodeUtf8At(c, 0, &n)));
    }
    ASSERT_EQ(KitDrawTextWithFont(40, 30, text, kWhite, font), 0);
    Box b = LitBox();
    ASSERT_GE(b.right, 0);
    EXPECT_GE(b.left, 40);
    // Lit pixels must lie within the measured advance from x = 40 and within the 16-pixel size
    // from y = 30.
    EXPECT_LT(b.right, 40 + KitMeasureTextWithFont(text, font));
    EXPECT_GE(b.top, 30);
    EXPECT_LT(b.bottom, 30 + 16);
  }
}

TEST_F(kit_textdraw, MeasureIsTheSumOfCharactersAndTheDistanceDrawingMoves) {
  int font = KitCreateFont("MS Gothic", 22, 7, 35, -1, 2);
  const std::string text = "Vesk 日本語 text, ｶﾀｶﾅ!";
  int sum = 0;
  for (const std::string& c : Characters(text)) sum += KitMeasureTextWithFont(c, font);
  EXPECT_EQ(KitMeasureTextWithFont(text, font), sum);
  // Drawing the whole line equals drawing each character where the pen
  // stands after the ones before it.
  KitDrawTextWithFont(3, 40, text, kWhite, font, 0x0000FF);
  std::vector<uint8_t> whole = KitBackBuffer().pixels;
  Clear();
  // Edges go under every body: draw all edges first by drawing with the
  // body colour equal to the edge colour, then the bodies without edges.
  int pen = 3;
  for (const std::string& c : Characters(text)) {
    KitDrawTextWithFont(pen, 40, c, 0x0000FF, font, 0x0000FF);
    pen += KitMeasureTextWithFont(c, font);
  }
  // Same face, size and thickness, but type 34 with no edge colour: pass two lays the white bodies
  // over the blue from pass one.
  int plain = KitCreateFont("MS Gothic", 22, 7, 34);
  pen = 3;
  for (const std::string& c : Characters(text)) {
    KitDrawTextWithFont(pen, 40, c, kWhite, plain);
    pen += KitMeasureTextWithFont(c, plain);
  }
  // Equal bytes mean the whole-line call puts all edges under all bodies and moves the pen exactly
  // by each measure.
  EXPECT_EQ(KitBackBuffer().pixels, whole);
}

TEST_F(kit_textdraw, ScaledTextCoversTwiceTheWidth) {
  int font = KitCreateFont("MS Gothic", 16, 5, 0);
  KitDrawTextWithFont(10, 10, "abcあい", kWhite, font);
  Box one = LitBox();
  Clear();
  ASSERT_EQ(KitDrawTextScaledF(10.0f, 10.0f, 2.0, 2.0, "abcあい", kWhite, font), 0);
  Box two = LitBox();
  // A tolerance of 2 allows for rounding at the zoomed glyph edges.
  EXPECT_NEAR(two.Width(), 2 * one.Width(), 2);
  EXPECT_NEAR(two.Height(), 2 * one.Height(), 2);
  // The gap between the draw point and the first lit column doubles as well.
  EXPECT_EQ(two.left - 10, 2 * (one.left - 10));
  // At zoom 1 on whole pixels the quad path gives the same pixels.
  Clear();
  KitDrawTextWithFont(10, 10, "abcあい", kWhite, font);
  std::vector<uint8_t> direct = KitBackBuffer().pixels;
  Clear();
  KitDrawTextScaledF(10.0f, 10.0f, 1.0, 1.0, "abcあい", kWhite, font);
  EXPECT_EQ(KitBackBuffer().pixels, direct);
  // An unknown font handle fails with -1, while a NaN zoom is not treated as an error and returns
  // 0.
  EXPECT_EQ(KitDrawTextScaledF(0, 0, 1, 1, "x", kWhite, 999999), -1);
  EXPECT_EQ(KitDrawTextScaledF(0, 0, std::numeric_limits<double>::quiet_NaN(), 1, "x", kWhite, font), 0);
}

TEST_F(kit_textdraw, TurnedTextRunsDownwards) {
  int font = KitCreateFont("MS Gothic", 16, 5, 0);
  // A quarter turn about the draw point: five 16-pixel glyphs stack to more than 70 rows, yet stay
  // under 20 columns wide.
  ASSERT_EQ(KitDrawTextRotated(100.0f, 20.0f, 1.0, 1.0, 0.0f, 0.0f, M_PI / 2, kWhite, font, 0, "あいうえお"), 0);
  Box b = LitBox();
  EXPECT_GT(b.Height(), 70);
  EXPECT_LT(b.Width(), 20);
  // Turned about the draw point: the glyphs lie left of it, below it.
  EXPECT_LE(b.right, 100);
  // 19 rather than 20 allows one row of rounding above the draw point.
  EXPECT_GE(b.top, 19);
  EXPECT_EQ(KitDrawTextRotated(0, 0, 1, 1, 0, 0, 1.0, kWhite, 999999, 0, "x"), -1);
}

TEST_F(kit_textdraw, HalfCutLinesDrawAndMeasureWithoutFailing) {
  KitSetDefaultFontFace("MS Gothic", 7);
  KitSetDefaultFontSize(11);
  KitSetDefaultFontType(2);
  const std::string line = "マップ読込エラー：存在しないファイルです";
  // The line is 20 three-byte characters, 60 bytes. size / 2 + 1 = 31, so the first part holds 10
  // whole characters plus one byte of the 11th, and the second starts with that character's other
  // two bytes.
  const std::string first = line.substr(0, line.size() / 2 + 1);  // cut inside a character
  const std::string second = line.substr(line.size() / 2 + 1);
  // The two halves are drawn at y = 50 and y = 60.
  EXPECT_EQ(KitDrawText(10, 200 - 150, first, kWhite), 0);
  EXPECT_EQ(KitDrawText(10, 210 - 150, second, kWhite), 0);
  EXPECT_GT(KitMeasureText(first), 0);
  // Each maximal broken sequence is one U+FFFD, measured and drawn alike.
  const int replacement = KitMeasureText("\xEF\xBF\xBD");
  // A cut-off lead with its one continuation byte is a single broken sequence, while two stray
  // continuation bytes are two. 0xC0 is never a valid lead, so it and 0xAF count separately.
  EXPECT_EQ(KitMeasureText("\xE3\x83"), replacement);
  EXPECT_EQ(KitMeasureText("\x80\x80"), 2 * replacement);
  EXPECT_EQ(KitMeasureText("a\xF0\x9F\x98"), KitMeasureText("a") + replacement);
  EXPECT_EQ(KitMeasureText("\xC0\xAF"), 2 * replacement);
  // Text ends at its length or its first zero byte; controls advance 0.
  EXPECT_EQ(KitMeasureText(std::string_view("ab\0cd", 5)), KitMeasureText("ab"));
  EXPECT_EQ(KitMeasureText(std::string_view("abcd", 2)), KitMeasureText("ab"));
  EXPECT_EQ(KitMeasureText("a\r\n\tb"), KitMeasureText("ab"));
}

TEST_F(kit_textdraw, PositionsAtTheEndsOfTheIntRangeDrawNothing) {
  int font = KitCreateFont("MS Gothic", 16, 5, 35, -1, 2);
  // Glyph offsets added to these positions must not wrap around into view. LitBox's right staying
  // below 0 proves nothing was drawn.
  const int far[] = {INT_MAX, INT_MAX - 10, INT_MIN, INT_MIN + 10};
  for (int x : far) {
    EXPECT_EQ(KitDrawTextWithFont(x, 10, "あいうabc", kWhite, font, kWhite), 0);
    EXPECT_EQ(KitDrawTextWithFont(10, x, "あいうabc", kWhite, font, kWhite), 0);
  }
  EXPECT_LT(LitBox().right, 0);
}

TEST_F(kit_textdraw, CharBytesFollowsTheLeadByte) {
  struct Case {
    int from, to, bytes;
  };
  // Expected byte counts for each range of lead bytes; the same counts are expected for both of
  // the second arguments passed below.
  const Case cases[] = {{0x00, 0x7F, 1}, {0x80, 0xBF, 1}, {0xC0, 0xC1, 1}, {0xC2, 0xDF, 2},
                        {0xE0, 0xEF, 3}, {0xF0, 0xF4, 4}, {0xF5, 0xFF, 1}};
  for (const Case& c : cases) {
    for (int b = c.from; b <= c.to; ++b) {
      EXPECT_EQ(KitCharBytes(static_cast<unsigned char>(b), 65001), c.bytes) << b;
      EXPECT_EQ(KitCharBytes(static_cast<unsigned char>(b), 932), c.bytes) << b;
    }
  }
}

TEST_F(kit_textdraw, LongFormattedTextIsDrawnWhole) {
  KitSetDefaultFontFace("MS Gothic", 7);
  KitSetDefaultFontSize(16);
  KitSetDefaultFontType(0);
  const std::string spaces(5000, ' ');
  // The "X" after 5,000 spaces lands at x = 20 only if nothing was cut.
  ASSERT_EQ(KitDrawTextFormatted(20 - 8 * 5000, 10, kWhite, "%s%s%d", spaces.c_str(), "X", 7), 0);
  Box b = LitBox();
  EXPECT_GE(b.left, 20);
  EXPECT_LT(b.right, 20 + 16);
}

TEST_F(kit_textdraw, TintBlendModesAndTheMaskActOnText) {
  int font = KitCreateFont("MS Gothic", 16, 5, 0);
  // A red tint on white text must leave green at 0 everywhere and bring some pixels to full red.
  KitSetDrawTint(255, 0, 0);
  KitDrawTextWithFont(10, 10, "あ", kWhite, font);
  const KitPixelStore& bb = KitBackBuffer();
  bool red = false;
  for (size_t i = 0; i < bb.pixels.size(); i += 4) {
    ASSERT_EQ(bb.pixels[i + 1], 0);
    red |= bb.pixels[i] == 255;
  }
  EXPECT_TRUE(red);
  KitSetDrawTint(255, 255, 255);

  Clear(100);
  KitSetBlendMode(kKitBlendAdd, 255);
  // Add mode on grey 100: 100 + 0x40 (64) = 164 where glyph coverage is full.
  KitDrawTextWithFont(10, 10, "あ", 0x404040, font);
  int added = 0;
  for (size_t i = 0; i < bb.pixels.size(); i += 4) added += bb.pixels[i] == 164;
  EXPECT_GT(added, 0);

  Clear(100);
  KitSetBlendMode(kKitBlendAlpha, 128);
  KitDrawTextWithFont(10, 10, "あ", kWhite, font);
  int half = 0;
  for (size_t i = 0; i < bb.pixels.size(); i += 4) half += bb.pixels[i] == 178;  // 100 + 155 * 128 / 255
  EXPECT_GT(half, 0);

  Clear();
  KitSetBlendMode(kKitBlendNone, 255);
  // A mask filled with 255 and enabled must hide the whole text, leaving nothing lit.
  ASSERT_EQ(KitCreateMaskBuffer(), 0);
  KitFillMaskBuffer(255);
  KitEnableMaskBuffer(1);
  KitDrawTextWithFont(10, 10, "あいう", kWhite, font);
  EXPECT_LT(LitBox().right, 0);
}

// Text has its own row loop for the common passes; it must give the
// renderer's bytes for a source row of (colour, coverage) in every mode,
// with and without tint, value, mask, alpha target and AVX2, at every row
// length (the vector loops' ends).
TEST_F(kit_textdraw, GlyphRowBlendGivesTheRenderersBytes) {
  // Fixed seeds make every trial repeat exactly.
  std::mt19937 random(7);
  auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  // Coverage rich in 0 and 255, as glyphs are.
  auto coverageByte = [&] {
    const uint32_t r = random() % 4;
    return r == 0 ? uint8_t{0} : r == 1 ? uint8_t{255} : byte();
  };
  for (bool avx2 : {true, false}) {
    KitAllowAvx2(avx2);
    for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
      for (int trial = 0; trial < 40; ++trial) {
        KitBlendPass pass;
        pass.mode = mode;
        // The value cycles through full, zero and random so that both end cases are hit.
        pass.value = trial % 5 == 0 ? 255 : trial % 5 == 1 ? 0 : byte();
        pass.neutralTint = trial % 3 != 0;
        for (int& t : pass.tint) t = pass.neutralTint ? 255 : byte();
        pass.targetAlpha = trial % 7 == 6;
        const bool masked = trial % 4 == 3;
        const GlyphColour colour{byte(), byte(), byte()};
        // Row lengths from 1 to 37 reach the tails of the vector loops.
        const int n = 1 + trial % 37;
        std::vector<uint8_t> coverage(static_cast<size_t>(n)), mask(static_cast<size_t>(n));
        std::vector<uint8_t> target(static_cast<size_t>(n) * 4), source(static_cast<size_t>(n) * 4);
        for (int i = 0; i < n; ++i) {
          coverage[i] = coverageByte();
          mask[i] = trial % 8 == 3 ? uint8_t{0} : coverageByte();
          for (int c = 0; c < 4; ++c) target[i * 4 + c] = byte();
          // Unless targetAlpha is set, the target is opaque, as the back buffer is.
          if (!pass.targetAlpha) target[i * 4 + 3] = 255;
          source[i * 4] = colour.r;
          source[i * 4 + 1] = colour.g;
          source[i * 4 + 2] = colour.b;
          source[i * 4 + 3] = coverage[i];
        }
        std::vector<uint8_t> expected = target;
        // Reference: the renderer's blend of an RGBA source whose alpha carries the coverage,
        // against the glyph blend fed the coverage alone.
        KitBlendRow(expected.data(), source.data(), masked ? mask.data() : nullptr, n, pass);
        BlendGlyphRow(target.data(), coverage.data(), masked ? mask.data() : nullptr, n, MakeGlyphBlend(pass, colour));
        ASSERT_EQ(target, expected) << "avx2 " << avx2 << " mode " << mode << " trial " << trial;
      }
    }
  }
  // AVX2 is turned back on so later tests run with it.
  KitAllowAvx2(true);
}

// A whole glyph is blended at once, its rows' vectors set up once: it must
// give, row by row, the bytes of the row blend on each covered run, placed
// anywhere (clipped at every edge), masked or not, with and without AVX2.
TEST_F(kit_textdraw, GlyphBitmapBlendGivesTheRowBlendsBytes) {
  std::mt19937 random(11);
  auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  auto coverageByte = [&] {
    const uint32_t r = random() % 4;
    return r == 0 ? uint8_t{0} : r == 1 ? uint8_t{255} : byte();
  };
  constexpr int kSide = 40;
  for (bool avx2 : {true, false}) {
    KitAllowAvx2(avx2);
    for (int trial = 0; trial < 120; ++trial) {
      const int w = 1 + static_cast<int>(random() % 27), h = 1 + static_cast<int>(random() % 27);
      std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
      for (int y = 0; y < h; ++y) {
        // A covered run with holes, as glyph rows have.
        const int first = static_cast<int>(random() % static_cast<unsigned>(w));
        // end falls in [first, w], so a row's covered run may be empty.
        const int end = first + static_cast<int>(random() % static_cast<unsigned>(w - first + 1));
        for (int x = first; x < end; ++x) coverage[static_cast<size_t>(y) * w + x] = coverageByte();
      }
      // Two entries per row, read below as spans[y * 2] (first) and spans[y * 2 + 1] (end).
      const std::vector<uint16_t> spans = CoverageRowSpans(coverage, w, h);
      KitBlendPass pass;
      // trial % 3 picks mode 0 or 1, or at remainder 2 picks 10 for odd trials and 2 for even
      // ones: trial 5 gives 10, trial 2 gives 2.
      pass.mode = trial % 3 == 0 ? 0 : trial % 3 == 1 ? 1 : (trial % 2 ? 10 : 2);
      pass.value = trial % 5 == 0 ? 255 : byte();
      pass.neutralTint = trial % 4 != 0;
      for (int& t : pass.tint) t = pass.neutralTint ? 255 : byte();
      const GlyphBlend blend = MakeGlyphBlend(pass, GlyphColour{byte(), byte(), byte()});
      const bool masked = trial % 6 == 5;
      // The mask is removed on every trial so an unmasked trial never inherits the last one's
      // mask.
      KitEnableMaskBuffer(0);
      KitDeleteMaskBuffer();
      if (masked) {
        ASSERT_EQ(KitCreateMaskBuffer(), 0);
        KitFillMaskBuffer(byte());
        KitEnableMaskBuffer(1);
      }
      std::vector<uint8_t> expected(static_cast<size_t>(kSide) * kSide * 4);
      for (size_t i = 0; i < expected.size(); ++i) expected[i] = i % 4 == 3 ? 255 : byte();
      std::vector<uint8_t> pixels = expected;
      GlyphBitmapDraw bitmap;
      bitmap.target.base = pixels.data();
      bitmap.target.stride = kSide * 4;
      bitmap.target.width = kSide;
      bitmap.target.height = kSide;
      // random % (kSide + 2w) - w - 1 lies in [-w-1, kSide+w-2], from fully off the left or top
      // edge to fully off the right or bottom.
      bitmap.x = static_cast<int>(random() % (kSide + 2 * w)) - w - 1;
      bitmap.y = static_cast<int>(random() % (kSide + 2 * h)) - h - 1;
      bitmap.width = w;
      bitmap.height = h;
      bitmap.coverage = coverage.data();
      bitmap.spans = spans.data();
      bitmap.masked = masked;
      BlendGlyphBitmap(bitmap, blend);
      std::vector<uint8_t> maskRow;
      for (int y = 0; y < h; ++y) {
        const int ty = bitmap.y + y;
        // The row's span, clipped to the target's columns 0 to kSide - 1.
        const int first = std::max<int>(spans[y * 2], -bitmap.x);
        const int end = std::min<int>(spans[y * 2 + 1], kSide - bitmap.x);
        if (ty < 0 || ty >= kSide || first >= end) continue;
        // Reads the mask for just the clipped run into maskRow.
        const uint8_t* mask = masked ? KitMaskRow(bitmap.x + first, ty, end - first, maskRow) : nullptr;
        BlendGlyphRow(expected.data() + (static_cast<size_t>(ty) * kSide + bitmap.x + first) * 4,
                      coverage.data() + static_cast<size_t>(y) * w + first, mask, end - first, blend);
      }
      ASSERT_EQ(pixels, expected) << "avx2 " << avx2 << " trial " << trial;
    }
  }
  KitAllowAvx2(true);
}

// A scene of the builder's font that does not change with the installed
// fonts: types 0, 34 and 35, thickness 5 and 7, zoomed and turned.
std::vector<uint8_t> DrawGoldenScene() {
  KitBackBuffer().Resize(kWidth, kHeight, 20, 30, 40);
  int plain = KitCreateFont("Vesk Test Face", 20, 5, 0);
  int smooth = KitCreateFont("Vesk Test Face", 20, 5, 34);
  int edged = KitCreateFont("Vesk Test Face", 20, 5, 35, -1, 2);
  int bold = KitCreateFont("Vesk Test Face", 20, 7, 34);
  KitDrawTextWithFont(4, 4, "AbC/gあ日", 0xFFFFFF, plain);
  KitDrawTextWithFont(4, 30, "AbC/gあ日", 0xFFE080, smooth);
  KitDrawTextWithFont(4, 56, "AbC/gあ日", 0xFFFFFF, edged, 0x802020);
  KitDrawTextWithFont(4, 82, "AbC/gあ日", 0x80FF80, bold);
  KitSetSamplingMode(1);
  KitDrawTextScaledF(4.5f, 108.0f, 1.5, 2.0, "Ab本", 0xFFFFFF, smooth);
  KitSetSamplingMode(0);
  KitDrawTextRotated(250.0f, 10.0f, 1.0, 1.0, 0.0f, 0.0f, 0.5, 0xA0C0FF, edged, 0x000000, "語いう");
  return KitBackBuffer().pixels;
}

TEST_F(kit_textdraw, GoldenSceneOfTheBuilderFont) {
  TempGameFolder folder("vesk-textdraw");
  folder.WriteFile("face.ttf", TrueTypeWriter::MakeTestFace().Build());
  // Adding the font must return 1 before the scene can use the face.
  ASSERT_EQ(KitAddPrivateFont(folder.PathOf("face.ttf")), 1);
  std::vector<uint8_t> pixels = DrawGoldenScene();
  KitRemovePrivateFont(folder.PathOf("face.ttf"));

  const std::string golden = std::string(VESK_SOURCE_DIR) + "/tests/kit/golden/text_scene.png";
  const char* update = std::getenv("VESK_UPDATE_GOLDEN");
  // With VESK_UPDATE_GOLDEN=1 the golden file is rewritten from this scene before the comparison,
  // so the comparison then matches trivially.
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::vector<uint8_t> png = PngWriter().Write(pixels, kWidth, kHeight, PngPixelKind::kRgba8);
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                  static_cast<std::streamsize>(png.size()));
  }
  int image = KitLoadImage(golden.c_str(), 0);
  ASSERT_GT(image, 0) << "missing " << golden << " (VESK_UPDATE_GOLDEN=1 writes it)";
  KitSurfaceView view;
  ASSERT_TRUE(KitResolveImage(image, view));
  ASSERT_EQ(view.width, kWidth);
  ASSERT_EQ(view.height, kHeight);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Only RGB is compared, so alpha is skipped. Each differing channel counts once and the
        // test allows none.
        differing += view.At(x, y)[c] != pixels[(static_cast<size_t>(y) * kWidth + x) * 4 + c];
      }
    }
  }
  EXPECT_EQ(differing, 0);
  KitDeleteHandle(image);
}

}  // namespace
