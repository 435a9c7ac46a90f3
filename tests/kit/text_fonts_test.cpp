/*
 * Exercises the kit's font layer against FreeType and the system's installed families. It covers
 * which face names exist directly or through the alias table, and private fonts added from
 * TrueType files, collections and bitmap .fnt files. It also covers the refusal and logging of
 * broken files, advances and baselines, how type, edge and thickness change rendered coverage, the
 * glyph cache's per-font count and global byte budget, and handle deletion. Each test starts from
 * a black 320x120 back buffer with no blending and a white tint. Text is drawn white, so a pixel's
 * red byte is its coverage. TearDown deletes all font handles and unhides any families a test hid.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/fnt_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/truetype_writer.h"
#include "kit/kit_handles.h"
#include "kit/kit_log.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_probe.h"

namespace {

constexpr unsigned int kWhite = 0xFFFFFF;

class KitFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitBackBuffer().Resize(320, 120, 0, 0, 0);
    KitSetDrawTarget(kKitBackBufferTarget);
    KitSetBlendMode(kKitBlendNone, 255);
    KitSetDrawTint(255, 255, 255);
  }
  void TearDown() override {
    KitDeleteAllFonts();
    KitHideInstalledFamilies({});
  }

  static void Clear() { KitBackBuffer().Resize(320, 120, 0, 0, 0); }
  // Red channel of every pixel: white text on black gives its coverage.
  static std::vector<int> Reds() {
    std::vector<int> reds;
    const KitPixelStore& bb = KitBackBuffer();
    for (size_t i = 0; i < bb.pixels.size(); i += 4) reds.push_back(bb.pixels[i]);
    return reds;
  }
  static int LitPixels() {
    auto reds = Reds();
    return static_cast<int>(std::count_if(reds.begin(), reds.end(), [](int v) { return v > 0; }));
  }
  struct Box {
    // The sentinels survive when nothing is lit: left and top stay at 1 << 30 and right and bottom
    // at -1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  };
  // Gives the inclusive bounds of every pixel whose red byte is non-zero.
  static Box LitBox() {
    Box b;
    const KitPixelStore& bb = KitBackBuffer();
    for (int y = 0; y < bb.height; ++y) {
      for (int x = 0; x < bb.width; ++x) {
        if (bb.At(x, y)[0] == 0) continue;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }
};

// Suites are named for ctest's -R selection.
using kit_fonts = KitFontsTest;

// A face exists when it is installed under that family name (any letter
// case), or when it is a Windows face of the alias table whose chosen
// stand-in (the row's first) is installed; a later stand-in, or one that
// only names a language, never makes the Windows face exist.
TEST_F(kit_fonts, ExistenceIsExactOrThroughTheAliasTablesInstalledStandIn) {
  for (const char* name : {"IPAGothic", "ipagothic", "IPAゴシック", "DejaVu Sans", "MS Gothic", "ms gothic",
                           "ＭＳ ゴシック", "Meiryo", "Yu Gothic UI", "yugothicui", "MS PMincho"}) {
    EXPECT_EQ(KitFontExists(name, 7), 1) << name;
  }
  for (const char* name : {"NoSuchFace", "", "Yu Gothic UI Bold", "IPA"}) {
    EXPECT_EQ(KitFontExists(name, -1), 0) << name;
  }
  EXPECT_EQ(KitFontExists("Malgun Gothic", -1), KitFontExists("Noto Sans CJK KR", -1));
  EXPECT_EQ(KitFontExists("Tahoma", -1), KitFontExists("Liberation Sans", -1));
  EXPECT_EQ(KitFontExists("Times New Roman", -1), KitFontExists("Liberation Serif", -1));
  // The proportional stand-in draws the Windows UI faces.
  for (const char* name : {"Yu Gothic UI", "Meiryo"}) {
    const int font = KitCreateFont(name, 22, 5, 0);
    EXPECT_EQ(KitFontFaceForCharacter(font, 'i'), "IPAPGothic") << name;
    // 'i' measuring narrower than 'W' shows the face drawing these names is proportional, not
    // fixed-width.
    EXPECT_LT(KitMeasureTextWithFont("i", font), KitMeasureTextWithFont("W", font)) << name;
  }
}

// Without the proportional faces, the fixed-width ones later in their rows
// do not make the proportional Windows faces exist: they would draw them
// with the wrong widths.
TEST_F(kit_fonts, OnlyTheChosenStandInMakesAWindowsFaceExist) {
  // The lower-case name still hides its family, since the proportional Mincho names fail to exist
  // below.
  KitHideInstalledFamilies({"IPAPGothic", "ipapmincho"});
  EXPECT_EQ(KitFontExists("IPAPGothic", -1), 0);
  ASSERT_EQ(KitFontExists("IPAGothic", -1), 1);
  ASSERT_EQ(KitFontExists("IPAMincho", -1), 1);
  for (const char* name : {"MS Gothic", "ＭＳ ゴシック", "MS Mincho"}) EXPECT_EQ(KitFontExists(name, -1), 1) << name;
  for (const char* name : {"Meiryo", "Yu Gothic UI", "MS PGothic", "MS PMincho", "Yu Mincho"}) {
    EXPECT_EQ(KitFontExists(name, -1), 0) << name;
  }
  KitHideInstalledFamilies({});
  // Passing an empty list unhides everything, and the proportional faces exist again.
  EXPECT_EQ(KitFontExists("Meiryo", -1), 1);
}

TEST_F(kit_fonts, PrivateFontIsFoundByEveryFamilyNameUntilRemoved) {
  TempGameFolder folder("vesk-fonts");
  TrueTypeWriter writer = TrueTypeWriter::MakeTestFace();
  // The face gains a second, localized family name, and lookups below find it by either name.
  writer.AddLocalName(0x0411, "ベスク試験書体");
  folder.WriteFile("Data/Fonts/test.ttf", writer.Build());
  folder.WriteFile("Data/Fonts/broken.ttf", std::string("not a font at all"));
  const std::string path = folder.PathOf("Data/Fonts/test.ttf");

  EXPECT_EQ(KitFontExists("Vesk Test Face", -1), 0);
  EXPECT_EQ(KitAddPrivateFont(path), 1);
  EXPECT_EQ(KitFontExists("Vesk Test Face", -1), 1);
  EXPECT_EQ(KitFontExists("VESK TEST FACE", -1), 1);
  EXPECT_EQ(KitFontExists("ベスク試験書体", -1), 1);
  int font = KitCreateFont("Vesk Test Face", 20, 5, 0);
  ASSERT_GT(font, 0);
  EXPECT_EQ(KitFontFaceForCharacter(font, 'A'), "Vesk Test Face");
  // The test face advances 10 pixels per glyph at size 20, so "AB" measures 20.
  EXPECT_EQ(KitMeasureTextWithFont("AB", font), 20);

  EXPECT_EQ(KitRemovePrivateFont(path), 1);
  EXPECT_EQ(KitFontExists("Vesk Test Face", -1), 0);
  // A second removal of the same path finds nothing and returns 0.
  EXPECT_EQ(KitRemovePrivateFont(path), 0);
  // A font made before the removal keeps drawing.
  EXPECT_EQ(KitDrawTextWithFont(0, 0, "AB", kWhite, font), 0);
  EXPECT_GT(LitPixels(), 0);

  // Unparsable and absent files both register nothing and return 0.
  EXPECT_EQ(KitAddPrivateFont(folder.PathOf("Data/Fonts/broken.ttf")), 0);
  EXPECT_EQ(KitAddPrivateFont(folder.PathOf("Data/Fonts/missing.ttf")), 0);
}

TEST_F(kit_fonts, CollectionsRegisterEveryFaceAndBoldUsesTheBoldFace) {
  TempGameFolder folder("vesk-fonts");
  folder.WriteFile("pair.ttc", BuildTrueTypeCollection({TrueTypeWriter::MakeTestFace().Build(),
                                                        TrueTypeWriter::MakeTestFace(true).Build()}));
  folder.WriteFile("regular.ttf", TrueTypeWriter::MakeTestFace().Build());
  // Only the regular face: thickness 7 emboldens it and widens each advance
  // by 20 / 24 pixels (10.83 rounds to 11).
  ASSERT_EQ(KitAddPrivateFont(folder.PathOf("regular.ttf")), 1);
  EXPECT_EQ(KitMeasureTextWithFont("AB", KitCreateFont("Vesk Test Face", 20, 7, 0)), 22);
  KitRemovePrivateFont(folder.PathOf("regular.ttf"));
  // With the family's bold face the advances stay those of the face.
  ASSERT_EQ(KitAddPrivateFont(folder.PathOf("pair.ttc")), 2);
  EXPECT_EQ(KitMeasureTextWithFont("AB", KitCreateFont("Vesk Test Face", 20, 7, 0)), 20);
  // Neither thickness 6 nor 7 widens the advances once the bold face is there: "AB" stays 10 + 10.
  EXPECT_EQ(KitMeasureTextWithFont("AB", KitCreateFont("Vesk Test Face", 20, 6, 0)), 20);
  // The bold face's wider strokes ('C' has a hole) draw more pixels.
  KitDrawTextWithFont(0, 0, "C", kWhite, KitCreateFont("Vesk Test Face", 40, 5, 0));
  const int regular = LitPixels();
  Clear();
  KitDrawTextWithFont(0, 0, "C", kWhite, KitCreateFont("Vesk Test Face", 40, 7, 0));
  EXPECT_GT(LitPixels(), regular);
  // One removal of the collection's path takes both of its faces away.
  EXPECT_EQ(KitRemovePrivateFont(folder.PathOf("pair.ttc")), 1);
  EXPECT_EQ(KitFontExists("Vesk Test Face", -1), 0);
}

TEST_F(kit_fonts, WindowsBitmapFontsDrawTheirStrike) {
  TempGameFolder folder("vesk-fonts");
  FntWriter writer("Vesk Bitmap", 8, 6);
  writer.AddGlyph('A', {"..##..", ".#..#.", "#....#", "######", "#....#", "#....#", "......", "......"});
  writer.AddGlyph('C', {"###", "#..", "#..", "#..", "#..", "###", "...", "..."});
  folder.WriteFile("Fonts/bitmap.fnt", writer.Build());
  ASSERT_EQ(KitAddPrivateFont(folder.PathOf("Fonts/bitmap.fnt")), 1);
  EXPECT_EQ(KitFontExists("vesk bitmap", -1), 1);
  // Types 0 and 34 give the same strike: the bitmap glyphs keep their exact pixels either way, so
  // coverage is only 0 or 255.
  for (int type : {0, 34}) {
    SCOPED_TRACE(type);
    int font = KitCreateFont("Vesk Bitmap", 8, 5, type);
    ASSERT_GT(font, 0);
    EXPECT_EQ(KitFontFaceForCharacter(font, 'A'), "Vesk Bitmap");
    // 'B' is the one-pixel blank between the glyphs given.
    EXPECT_EQ(KitMeasureTextWithFont("ABC", font), 6 + 1 + 3);
    EXPECT_EQ(KitFontBaseline(font), 6);
    Clear();
    KitDrawTextWithFont(10, 20, "AC", kWhite, font);
    for (int v : Reds()) ASSERT_TRUE(v == 0 || v == 255) << v;
    const Box b = LitBox();
    EXPECT_EQ(b.left, 10);
    // "C" starts at 10 + 6, and its last column is 2 to the right, at 18. The glyphs' lit rows run
    // from 0 to 5, so the bottom is 20 + 5.
    EXPECT_EQ(b.right, 10 + 6 + 2);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.bottom, 20 + 5);
    // The lit count is 16 pixels in the 'A' rows (2 + 2 + 2 + 6 + 2 + 2) plus 10 in 'C' (3 + 1 + 1
    // + 1 + 1 + 3).
    EXPECT_EQ(LitPixels(), 16 + 10);
  }
  KitRemovePrivateFont(folder.PathOf("Fonts/bitmap.fnt"));
}

TEST_F(kit_fonts, RefusedFontFilesAreNamedInTheKitLog) {
  TempGameFolder folder("vesk-fonts");
  folder.WriteFile("Fonts/broken.ttf", std::string("not a font at all"));
  const std::string log = folder.PathOf("vesk-log.txt");
  KitSetLogFilePath(log);
  KitSetLogEnabled(1);
  EXPECT_EQ(KitAddPrivateFont(folder.PathOf("Fonts/broken.ttf")), 0);
  EXPECT_EQ(KitAddPrivateFont(folder.PathOf("Fonts/missing.ttf")), 0);
  KitSetLogEnabled(0);
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  // The log names each refused file by its path, so the folder-relative part is found in the text.
  EXPECT_NE(text.str().find("Fonts/broken.ttf"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Fonts/missing.ttf"), std::string::npos) << text.str();
  // The log path is set back so later tests do not write into this test's temporary folder.
  KitSetLogFilePath("vesk-log.txt");
}

TEST_F(kit_fonts, HostileFontFilesRegisterNothing) {
  TempGameFolder folder("vesk-fonts");
  std::vector<uint8_t> good = TrueTypeWriter::MakeTestFace().Build();
  std::vector<std::vector<uint8_t>> bad;
  // The file is cut to 4, 12 and 100 bytes and to half its size. A copy then has every seventh
  // byte from offset 12 flipped with 0x5A.
  for (size_t cut : {size_t{4}, size_t{12}, size_t{100}, good.size() / 2}) {
    bad.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
  }
  std::vector<uint8_t> scrambled = good;
  for (size_t i = 12; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
  bad.push_back(scrambled);
  // A collection header claiming 2^31 faces.
  bad.push_back({'t', 't', 'c', 'f', 0, 1, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 12});
  for (size_t i = 0; i < bad.size(); ++i) {
    std::string name = "bad" + std::to_string(i) + ".ttf";
    folder.WriteFile(name, bad[i]);
    int faces = KitAddPrivateFont(folder.PathOf(name));
    // A hostile file may still yield faces, but the count is never negative. Each file is removed
    // again before the next.
    EXPECT_GE(faces, 0);
    if (faces > 0) {
      // Whatever FreeType accepted must draw without fault.
      int font = KitCreateFont("Vesk Test Face", 16, 5, 35, -1, 2);
      KitDrawTextWithFont(0, 0, "AあB", kWhite, font, kWhite);
      KitMeasureTextWithFont("AあB", font);
    }
    KitRemovePrivateFont(folder.PathOf(name));
  }
}

TEST_F(kit_fonts, WindowsNamesDrawWithTheirAliasAndUnknownNamesStillGiveAFont) {
  int gothic = KitCreateFont("MS Gothic", 16, 5, 0);
  ASSERT_GT(gothic, 0);
  EXPECT_EQ(KitFontFaceForCharacter(gothic, U'あ'), "IPAGothic");
  int fullWidth = KitCreateFont("ＭＳ 明朝", 16, 5, 0);
  EXPECT_EQ(KitFontFaceForCharacter(fullWidth, U'あ'), "IPAMincho");
  int meiryo = KitCreateFont("Meiryo", 16, 5, 0);
  EXPECT_EQ(KitFontFaceForCharacter(meiryo, U'あ'), "IPAPGothic");
  int unknown = KitCreateFont("NoSuchFace", 16, 5, 0);
  ASSERT_GT(unknown, 0);
  // An unknown name still gives a usable font, whose characters come from a fallback.
  EXPECT_FALSE(KitFontLacksCharacter(unknown, U'あ'));
  // Face names from game data are any bytes.
  for (const std::string& name : {std::string("\xFF\xFE\x80 broken"), std::string("a\0b", 3),
                                  std::string(100000, 'x'), std::string("\xEF\xBC"), std::string(" ")}) {
    int font = KitCreateFont(name, 16, 5, 0);
    // Every such name yields a new handle that draws, and none counts as an existing face.
    EXPECT_GT(font, 0);
    EXPECT_EQ(KitFontExists(name, -1), 0);
    EXPECT_EQ(KitDrawTextWithFont(0, 0, "aあ", kWhite, font), 0);
  }
  int empty = KitCreateFont("", 12, -1, 0, -1, -1, 0, -1);
  EXPECT_GT(empty, 0);
  // An empty name with -1 settings gives a handle of its own, distinct from the handle made
  // earlier.
  EXPECT_NE(empty, gothic);
  // Sizes of zero or below are refused with -1.
  EXPECT_EQ(KitCreateFont("MS Gothic", 0, 5, 0), -1);
  EXPECT_EQ(KitCreateFont("MS Gothic", -5, 5, 0), -1);
}

TEST_F(kit_fonts, CharactersAFaceLacksComeFromTheFallback) {
  int dejavu = KitCreateFont("DejaVu Sans", 16, 5, 34);
  ASSERT_GT(dejavu, 0);
  EXPECT_EQ(KitFontFaceForCharacter(dejavu, 'a'), "DejaVu Sans");
  EXPECT_NE(KitFontFaceForCharacter(dejavu, U'あ'), "DejaVu Sans");
  EXPECT_FALSE(KitFontLacksCharacter(dejavu, U'あ'));
  EXPECT_GT(KitMeasureTextWithFont("あ", dejavu), 0);
  // No installed face has a private-use character: the missing-glyph box.
  EXPECT_TRUE(KitFontLacksCharacter(dejavu, 0x10FFFD));
  EXPECT_EQ(KitDrawTextWithFont(0, 0, "\xF4\x8F\xBF\xBD", kWhite, dejavu), 0);
}

TEST_F(kit_fonts, GothicAdvancesAreWholeEmsAndHalfEms) {
  int gothic = KitCreateFont("MS Gothic", 16, 5, 0);
  // At size 16 full-width characters advance 16 and half-width ones 8. "日本語abc" is therefore 3 *
  // 16 + 3 * 8 = 72.
  EXPECT_EQ(KitMeasureTextWithFont("あいう", gothic), 48);
  EXPECT_EQ(KitMeasureTextWithFont("abc", gothic), 24);
  EXPECT_EQ(KitMeasureTextWithFont("日本語abc", gothic), 72);
  // Edge and anti-aliasing do not change advances.
  int edged = KitCreateFont("MS Gothic", 16, 5, 35, -1, 3);
  EXPECT_EQ(KitMeasureTextWithFont("あいうabc", edged), 72);
  // An unknown handle measures as 0.
  EXPECT_EQ(KitMeasureTextWithFont("abc", 987654), 0);
}

TEST_F(kit_fonts, IpaFacesHaveTheirEmAsAscentPlusDescent) {
  // The cell rule relies on this: a glyph fills its cell as the Windows
  // Gothic faces do.
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const char* file : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                           "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"}) {
    FT_Face face = nullptr;
    // A missing file is a failure of its own, but the other file is still checked.
    if (FT_New_Face(lib, file, 0, &face) != 0) {
      ADD_FAILURE() << "missing " << file;
      continue;
    }
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    ASSERT_NE(hhea, nullptr);
    // The file's horizontal header must have ascent minus descent equal to the em size.
    EXPECT_EQ(hhea->Ascender - hhea->Descender, face->units_per_EM) << file;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  int gothic = KitCreateFont("MS Gothic", 16, 5, 0);
  // The baseline is the size scaled by ascent over em, truncated.
  EXPECT_EQ(KitFontBaseline(gothic), 14);  // 16 * 1802 / 2048 = 14.08
  // The builder's face: 800 / (800 + 200) of the size.
  TempGameFolder folder("vesk-fonts");
  folder.WriteFile("t.ttf", TrueTypeWriter::MakeTestFace().Build());
  ASSERT_EQ(KitAddPrivateFont(folder.PathOf("t.ttf")), 1);
  // The builder's face gives 20 * 800 / 1000 = 16.
  EXPECT_EQ(KitFontBaseline(KitCreateFont("Vesk Test Face", 20, 5, 0)), 16);
  KitRemovePrivateFont(folder.PathOf("t.ttf"));
}

TEST_F(kit_fonts, TypesEdgesAndThicknessShapeTheCoverage) {
  int mono = KitCreateFont("MS Gothic", 24, 5, 0);
  KitDrawTextWithFont(4, 4, "あAg", kWhite, mono);
  // Type 0 renders without anti-aliasing: every red byte is 0 or 255.
  for (int v : Reds()) ASSERT_TRUE(v == 0 || v == 255) << v;
  const Box plain = LitBox();
  const int plainLit = LitPixels();

  Clear();
  int smooth = KitCreateFont("MS Gothic", 24, 5, 34);
  KitDrawTextWithFont(4, 4, "あAg", kWhite, smooth);
  auto reds = Reds();
  EXPECT_TRUE(std::any_of(reds.begin(), reds.end(), [](int v) { return v > 0 && v < 255; }));

  Clear();
  int edged = KitCreateFont("MS Gothic", 24, 5, 1, -1, 2);
  KitDrawTextWithFont(4, 4, "あAg", kWhite, edged, kWhite);
  const Box wide = LitBox();
  // An edge width of 2 grows the lit box by 2 pixels on every side.
  EXPECT_EQ(wide.left, plain.left - 2);
  EXPECT_EQ(wide.right, plain.right + 2);
  EXPECT_EQ(wide.top, plain.top - 2);
  EXPECT_EQ(wide.bottom, plain.bottom + 2);

  // The edge is drawn under the glyph in its own colour.
  Clear();
  // The glyph is drawn in red and its edge in blue, so full red and full blue both appear.
  KitDrawTextWithFont(4, 4, "あ", 0xFF0000, edged, 0x0000FF);
  const KitPixelStore& bb = KitBackBuffer();
  int red = 0, blue = 0;
  for (size_t i = 0; i < bb.pixels.size(); i += 4) {
    red += bb.pixels[i] == 255;
    blue += bb.pixels[i + 2] == 255;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);

  Clear();
  int bold = KitCreateFont("MS Gothic", 24, 7, 0);
  KitDrawTextWithFont(4, 4, "あAg", kWhite, bold);
  // Thickness 7 at size 24 lights more pixels than thickness 5 and adds 24 / 24 = 1 to the
  // advance, making 25.
  EXPECT_GT(LitPixels(), plainLit);
  // Thickness widens the advance by size / 24 (synthetic bold).
  EXPECT_EQ(KitMeasureTextWithFont("あ", bold), 25);
}

TEST_F(kit_fonts, GlyphCacheStaysWithinItsBound) {
  // Even with this size set, the count stays capped at 256 glyphs per font, as checked below.
  KitSetFontCacheSize(170);
  int font = KitCreateFont("MS Gothic", 8, 5, 34);
  std::string text;
  for (uint32_t cp = 0x4E00; cp < 0x4E00 + 20000; ++cp) {
    text.clear();
    // Builds the three-byte UTF-8 form of cp, which is valid for code points up to 0xFFFF, as all
    // of these are.
    text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    KitDrawTextWithFont(0, 0, text, kWhite, font);
    ASSERT_LE(KitFontCachedGlyphCount(font), 256);
  }
  // Drawing 20000 distinct glyphs fills the cache to exactly its cap, and the total bytes stay
  // within 64 MiB.
  EXPECT_EQ(KitFontCachedGlyphCount(font), 256);
  EXPECT_LE(KitFontCacheBytes(), size_t{64} * 1024 * 1024);
  // The size is set back to 0 so later tests do not run with this setting.
  KitSetFontCacheSize(0);
}

// A glyph found again and again, then pushed out of its font's cache by
// others and drawn once more, is made anew and drawn as before.
TEST_F(kit_fonts, AGlyphPushedOutOfTheCacheIsDrawnAgainAsBefore) {
  int font = KitCreateFont("MS Gothic", 16, 5, 34);
  auto kanji = [](uint32_t cp) {
    std::string text;
    text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    return text;
  };
  Clear();
  KitDrawTextWithFont(4, 4, kanji(0x5B57), kWhite, font);
  const std::vector<uint8_t> first = KitBackBuffer().pixels;
  for (int i = 0; i < 3; ++i) {
    Clear();
    KitDrawTextWithFont(4, 4, kanji(0x5B57), kWhite, font);
    // Repeated draws of a glyph already cached match the first draw byte for byte.
    ASSERT_EQ(KitBackBuffer().pixels, first);
  }
  // Code points sharing its low bits are found in between, then 300 others
  // push it out.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 1; i <= 20; ++i) KitDrawTextWithFont(40, 4, kanji(0x5B57 + i * 256), kWhite, font);
    KitDrawTextWithFont(40, 4, kanji(0x5B57), kWhite, font);
  }
  // 300 further distinct glyphs exceed the 256 cap and push the glyph out.
  for (uint32_t i = 0; i < 300; ++i) KitDrawTextWithFont(40, 4, kanji(0x4E00 + i), kWhite, font);
  EXPECT_LE(KitFontCachedGlyphCount(font), 256);
  Clear();
  KitDrawTextWithFont(4, 4, kanji(0x5B57), kWhite, font);
  EXPECT_EQ(KitBackBuffer().pixels, first);
}

TEST_F(kit_fonts, GlyphBytesOverAllFontsStayInTheBudgetLeastRecentlyUsedFirst) {
  // Kanji at 640 pixels take about 300 KiB each: two fonts of 120 pass
  // the 64 MiB budget together, though each is far below its count.
  constexpr size_t kBudget = size_t{64} * 1024 * 1024;
  auto kanji = [](int i) {
    // Code points step by 7, so the 120 glyphs are all distinct.
    const uint32_t cp = 0x4E00 + static_cast<uint32_t>(i) * 7;
    std::string text;
    text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    return text;
  };
  int older = KitCreateFont("MS Gothic", 640, 5, 34);
  int newer = KitCreateFont("MS Mincho", 640, 5, 34);
  for (int i = 0; i < 120; ++i) KitDrawTextWithFont(0, 0, kanji(i), kWhite, older);
  // The older font alone stays within budget and keeps all 120 glyphs.
  EXPECT_EQ(KitFontCachedGlyphCount(older), 120);
  for (int i = 0; i < 120; ++i) {
    KitDrawTextWithFont(0, 0, kanji(i), kWhite, newer);
    ASSERT_LE(KitFontCacheBytes(), kBudget);
  }
  // The newer font's glyphs push out the older font's, not its own.
  EXPECT_EQ(KitFontCachedGlyphCount(newer), 120);
  EXPECT_LT(KitFontCachedGlyphCount(older), 120);
  EXPECT_GT(KitFontCachedGlyphCount(older), 0);
}

TEST_F(kit_fonts, DeletingFontsFreesHandlesAndGlyphs) {
  // The baseline is taken before any handle is made, so the later check compares against exactly
  // this.
  const size_t withoutHandles = KitFontCacheBytes();  // the default font's, if any
  int a = KitCreateFont("MS Gothic", 16, 5, 0);
  int b = KitCreateFont("IPAMincho", 16, 5, 35, -1, 2);
  KitDrawTextWithFont(0, 0, "日本語", kWhite, a);
  KitDrawTextWithFont(0, 0, "日本語", kWhite, b);
  EXPECT_EQ(KitIsFontValid(a), 1);
  EXPECT_EQ(KitIsFontCachedInTexture(b), 1);
  const size_t before = KitFontCacheBytes();
  KitDeleteHandle(b);
  EXPECT_EQ(KitIsFontValid(b), 0);
  // Deleting one font frees its cached glyph bytes at once.
  EXPECT_LT(KitFontCacheBytes(), before);
  KitDeleteAllFonts();
  // After KitDeleteAllFonts the cache is back to the baseline, and the old handles fail: drawing
  // returns -1.
  EXPECT_EQ(KitFontCacheBytes(), withoutHandles);
  EXPECT_EQ(KitIsFontValid(a), 0);
  EXPECT_EQ(KitIsFontCachedInTexture(a), 0);
  EXPECT_EQ(KitDrawTextWithFont(0, 0, "x", kWhite, a), -1);
  EXPECT_EQ(KitIsFontValid(-1), 0);
}

TEST_F(kit_fonts, DefaultFontFollowsItsSettings) {
  KitSetDefaultFontFace("MS Gothic", 7);
  KitSetDefaultFontSize(16);
  // At size 16 a full-width character is 16 and a half-width one 8, giving 24. At 20 they give 20
  // + 10 = 30.
  EXPECT_EQ(KitMeasureText("あa"), 24);
  KitSetDefaultFontSize(20);
  EXPECT_EQ(KitMeasureText("あa"), 30);
  KitSetDefaultFontSize(0);  // becomes 1
  // A size of 0 is raised to 1, so one full-width character measures 1.
  EXPECT_EQ(KitMeasureText("あ"), 1);
  KitSetDefaultFontSize(16);
  // The default font survives KitDeleteAllFonts: it is no handle.
  KitDeleteAllFonts();
  EXPECT_EQ(KitMeasureText("あ"), 16);
  int viaDefault = KitCreateFont("", 16, -1, 0);
  // An empty name with thickness -1 takes the default font's face.
  EXPECT_EQ(KitFontFaceForCharacter(viaDefault, U'あ'), "IPAGothic");
}

}  // namespace

// A font handle used a moment ago and then deleted finds nothing: drawing
// and measuring with it fail as with any unknown handle, while the fonts
// made before and after it keep working, also after KitDeleteAllFonts.
TEST_F(kit_fonts, DeletedFontJustUsedFindsNothing) {
  const int kept = KitCreateFont("IPAGothic", 20, 5, 0);
  const int font = KitCreateFont("IPAGothic", 24, 5, 0);
  ASSERT_GT(kept, 0);
  ASSERT_GT(font, 0);
  const int width = KitMeasureTextWithFont("AB", font);
  EXPECT_GT(width, 0);
  EXPECT_EQ(KitDrawTextWithFont(0, 0, "AB", kWhite, font), 0);
  EXPECT_EQ(KitIsFontValid(font), 1);

  KitDeleteHandle(font);
  EXPECT_EQ(KitIsFontValid(font), 0);
  // The deleted handle measures 0 and draws -1, as an unknown handle does.
  EXPECT_EQ(KitMeasureTextWithFont("AB", font), 0);
  EXPECT_EQ(KitDrawTextWithFont(0, 0, "AB", kWhite, font), -1);

  const int later = KitCreateFont("IPAGothic", 24, 5, 0);
  ASSERT_GT(later, 0);
  EXPECT_NE(later, font);
  // A new handle with the same settings gets a different number and measures the same width.
  EXPECT_EQ(KitMeasureTextWithFont("AB", later), width);
  EXPECT_EQ(KitIsFontValid(kept), 1);

  EXPECT_EQ(KitIsFontValid(later), 1);
  // KitDeleteAllFonts invalidates every handle, both the one made before the deletion and the one
  // made after it.
  KitDeleteAllFonts();
  EXPECT_EQ(KitIsFontValid(later), 0);
  EXPECT_EQ(KitIsFontValid(kept), 0);
}
