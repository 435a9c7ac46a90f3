#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder/truetype_writer.h"

namespace {

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b.at(at)} << 24) | (uint32_t{b.at(at + 1)} << 16) | (uint32_t{b.at(at + 2)} << 8) |
         b.at(at + 3);
}

// A font with one glyph ('A', a 300 x 700 box) beside the missing-glyph box.
std::vector<uint8_t> OneGlyphFont() {
  TrueTypeWriter w("One", "Regular", 1000, 800, 200);
  w.AddGlyph('A', 500, {TrueTypeWriter::Box(100, 0, 400, 700)});
  return w.Build();
}

TEST(builder_truetype, OneGlyphFontDirectoryMatchesHandCheckedBytes) {
  std::vector<uint8_t> font = OneGlyphFont();
  // Offset table: TrueType outlines, 10 tables, searchRange 8 * 16,
  // entrySelector 3, rangeShift 160 - 128.
  const std::vector<uint8_t> header = {0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x80, 0x00, 0x03, 0x00, 0x20};
  ASSERT_GE(font.size(), 172u);
  EXPECT_EQ(std::vector<uint8_t>(font.begin(), font.begin() + 12), header);

  // Sizes worked out by hand: glyf holds the missing-glyph box (2 contours,
  // 8 points: 56 bytes) and 'A' (1 contour, 4 points: 34 bytes padded to
  // 36); cmap is its 20-byte header, a 2-segment format 4 (32) and a
  // 1-group format 12 (28); name has 4 records (6 + 48 bytes) and 64 bytes
  // of UTF-16 ("One", "Regular", "One Regular", "One-Regular").
  struct Entry {
    const char* tag;
    uint32_t offset;
    uint32_t length;
  };
  const Entry expected[] = {
      {"OS/2", 172, 96}, {"cmap", 268, 80}, {"glyf", 348, 92}, {"head", 440, 54}, {"hhea", 496, 36},
      {"hmtx", 532, 8},  {"loca", 540, 12}, {"maxp", 552, 32}, {"name", 584, 118}, {"post", 704, 32},
  };
  for (size_t i = 0; i < 10; ++i) {
    size_t at = 12 + 16 * i;
    SCOPED_TRACE(expected[i].tag);
    EXPECT_EQ(std::memcmp(font.data() + at, expected[i].tag, 4), 0);
    EXPECT_EQ(ReadU32(font, at + 8), expected[i].offset);
    EXPECT_EQ(ReadU32(font, at + 12), expected[i].length);
    // head's own checksum is taken with its checkSumAdjustment at zero.
    std::vector<uint8_t> table(font.begin() + expected[i].offset,
                               font.begin() + expected[i].offset + expected[i].length);
    if (std::strcmp(expected[i].tag, "head") == 0) std::memset(table.data() + 8, 0, 4);
    EXPECT_EQ(ReadU32(font, at + 4), TrueTypeTableChecksum(table.data(), table.size()));
  }
  EXPECT_EQ(font.size(), 736u);
  // post by hand: 0x00030000 + 0xFF9C0032 (underline -100, thickness 50).
  EXPECT_EQ(ReadU32(font, 12 + 16 * 9 + 4), 0xFF9F0032u);
  // The whole file sums to the magic value through head's adjustment.
  EXPECT_EQ(TrueTypeTableChecksum(font.data(), font.size()), 0xB1B0AFBAu);
}

TEST(builder_truetype, OneGlyphFontHeadMatchesHandCheckedBytes) {
  std::vector<uint8_t> font = OneGlyphFont();
  std::vector<uint8_t> head(font.begin() + 440, font.begin() + 440 + 54);
  // checkSumAdjustment (bytes 8-11) is covered by the whole-file sum above.
  for (int i = 8; i < 12; ++i) head[i] = 0;
  const std::vector<uint8_t> expected = {
      0x00, 0x01, 0x00, 0x00,  // version
      0x00, 0x01, 0x00, 0x00,  // revision
      0x00, 0x00, 0x00, 0x00,  // adjustment (cleared)
      0x5F, 0x0F, 0x3C, 0xF5,  // magic
      0x00, 0x0B,              // flags
      0x03, 0xE8,              // 1000 units per em
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // dates
      0x00, 0x32, 0x00, 0x00, 0x01, 0xC2, 0x02, 0xBC,  // bounds 50, 0, 450, 700
      0x00, 0x00,                                      // mac style
      0x00, 0x08, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,
  };
  EXPECT_EQ(head, expected);
}

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { EXPECT_EQ(FT_Init_FreeType(&library_), 0); }
  ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

TEST(builder_truetype, TestFaceRoundTripsThroughFreeType) {
  TrueTypeWriter writer = TrueTypeWriter::MakeTestFace();
  writer.AddLocalName(0x0411, "ベスク試験書体");
  writer.AddGlyph(0x1F600, 1000, {TrueTypeWriter::Box(100, 0, 900, 800)});
  std::vector<uint8_t> bytes = writer.Build();
  FreeTypeLibrary library;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library.Get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
  EXPECT_STREQ(face->family_name, "Vesk Test Face");
  EXPECT_STREQ(face->style_name, "Regular");
  // Missing-glyph box, space, 94 printable ASCII, 6 CJK and the emoji.
  EXPECT_EQ(face->num_glyphs, 1 + 1 + 94 + 6 + 1);
  EXPECT_EQ(face->units_per_EM, 1000);

  struct Case {
    uint32_t codePoint;
    int advance;
    int contours;
    int points;
  };
  const Case cases[] = {{'A', 500, 1, 3}, {'B', 500, 1, 4}, {'C', 500, 2, 8}, {U'あ', 1000, 2, 8},
                        {U'日', 1000, 3, 12}, {0x1F600, 1000, 1, 4}, {' ', 500, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePoint);
    FT_UInt index = FT_Get_Char_Index(face, c.codePoint);
    ASSERT_NE(index, 0u);
    ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->metrics.horiAdvance, c.advance);
    EXPECT_EQ(face->glyph->outline.n_contours, c.contours);
    EXPECT_EQ(face->glyph->outline.n_points, c.points);
  }
  // 'A' is the triangle (40, 0), (250, 440), (460, 0): 'A' % 7 = 2.
  FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_NO_SCALE);
  const FT_Vector* p = face->glyph->outline.points;
  EXPECT_EQ(p[0].x, 40);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[1].x, 250);
  EXPECT_EQ(p[1].y, 440);
  EXPECT_EQ(p[2].x, 460);
  EXPECT_EQ(FT_Get_Char_Index(face, 0x4E00), 0u);

  // The Japanese family name is in the name table beside the English one.
  bool foundLocal = false;
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.language_id == 0x0411 && name.name_id == TT_NAME_ID_FONT_FAMILY) {
      // "ベ" is U+30D9.
      foundLocal = name.string_len >= 2 && name.string[0] == 0x30 && name.string[1] == 0xD9;
    }
  }
  EXPECT_TRUE(foundLocal);
  FT_Done_Face(face);
}

TEST(builder_truetype, BoldFaceCarriesTheBoldStyle) {
  std::vector<uint8_t> bytes = TrueTypeWriter::MakeTestFace(true).Build();
  FreeTypeLibrary library;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(library.Get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
  EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
  EXPECT_STREQ(face->style_name, "Bold");
  FT_Done_Face(face);
}

TEST(builder_truetype, CollectionHoldsEveryFace) {
  std::vector<uint8_t> bytes = BuildTrueTypeCollection({OneGlyphFont(), TrueTypeWriter::MakeTestFace(true).Build()});
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{'t', 't', 'c', 'f'}));
  FreeTypeLibrary library;
  const char* families[] = {"One", "Vesk Test Face"};
  for (FT_Long index = 0; index < 2; ++index) {
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library.Get(), bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face), 0);
    EXPECT_EQ(face->num_faces, 2);
    EXPECT_STREQ(face->family_name, families[index]);
    // The glyphs are found through the moved table offsets.
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'), FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->metrics.horiAdvance, 500);
    FT_Done_Face(face);
  }
}

}  // namespace
