// ImageGen: the pictures fixtures and golden images are drawn from.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "builder/image_gen.h"

namespace {
// Turns a colour into a tuple, so EXPECT_EQ can compare and print all four channels at once.
std::tuple<int, int, int, int> Rgba(ColourRgba c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

TEST(builder_image_gen, GradientsRampsAndCheckersHitTheirEnds) {
  ImageRgba h = MakeHorizontalGradient(5, 2, {0, 0, 0, 0}, {200, 100, 40, 255});
  EXPECT_EQ(h.pixels.size(), 5u * 2u * 4u);
  EXPECT_EQ(Rgba(PixelAt(h, 0, 1)), std::make_tuple(0, 0, 0, 0));
  // Halfway along five pixels, x = 2 of 4 steps: 200, 100 and 40 halve exactly, while 255 · 2 / 4
  // = 127.5 shows as 127.
  EXPECT_EQ(Rgba(PixelAt(h, 2, 0)), std::make_tuple(100, 50, 20, 127));
  EXPECT_EQ(Rgba(PixelAt(h, 4, 1)), std::make_tuple(200, 100, 40, 255));

  ImageRgba v = MakeVerticalGradient(1, 3, {255, 255, 255, 255}, {0, 0, 0, 255});
  // Going from 255 down to 0, the middle of three rows gives 128, so this halfway value comes out
  // as 255 − 127 rather than 127.
  EXPECT_EQ(Rgba(PixelAt(v, 0, 1)), std::make_tuple(128, 128, 128, 255));
  ImageRgba one = MakeHorizontalGradient(1, 1, {9, 9, 9, 9}, {0, 0, 0, 0});
  // A one-pixel gradient takes the start colour.
  EXPECT_EQ(Rgba(PixelAt(one, 0, 0)), std::make_tuple(9, 9, 9, 9));

  // The ramp's alpha runs from 0 to 255 across the width, whatever alpha the colour holds, while
  // the colour channels stay as given.
  ImageRgba ramp = MakeAlphaRamp(3, 1, {10, 20, 30, 99});
  EXPECT_EQ(PixelAt(ramp, 0, 0).a, 0);
  EXPECT_EQ(PixelAt(ramp, 1, 0).a, 127);
  EXPECT_EQ(PixelAt(ramp, 2, 0).a, 255);
  EXPECT_EQ(PixelAt(ramp, 2, 0).g, 20);

  // With squares of 2 pixels, (1, 1) lies in the first red square, (2, 1) in the blue one beside
  // it, and (3, 3) in the red one diagonal to the first.
  ImageRgba checker = MakeCheckerImage(4, 4, 2, {255, 0, 0, 255}, {0, 0, 255, 255});
  EXPECT_EQ(PixelAt(checker, 1, 1).r, 255);
  EXPECT_EQ(PixelAt(checker, 2, 1).b, 255);
  EXPECT_EQ(PixelAt(checker, 3, 3).r, 255);

  EXPECT_TRUE(MakeSolidImage(-3, 4, {}).pixels.empty());
  EXPECT_EQ(PixelAt(checker, 4, 0).a, 0);  // outside reads as nothing
}

TEST(builder_image_gen, NumberedTilesAreFramedDistinctAndNumbered) {
  ImageRgba sheet = MakeNumberedTiles(16, 16, 4, 3);
  ASSERT_EQ(sheet.width, 64);
  ASSERT_EQ(sheet.height, 48);
  std::set<std::tuple<int, int, int, int>> fills;
  for (int i = 0; i < 12; ++i) {
    int left = (i % 4) * 16;
    int top = (i / 4) * 16;
    EXPECT_EQ(Rgba(PixelAt(sheet, left, top)), std::make_tuple(255, 255, 255, 255));
    EXPECT_EQ(Rgba(PixelAt(sheet, left + 15, top + 15)), std::make_tuple(255, 255, 255, 255));
    EXPECT_EQ(Rgba(PixelAt(sheet, left + 12, top + 12)), Rgba(TileColour(i)));
    fills.insert(Rgba(TileColour(i)));
  }
  EXPECT_EQ(fills.size(), 12u);
  // Tile 1's digit "1": its 3x5 glyph has the middle column set on every row.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Rgba(PixelAt(sheet, 16 + 2 + 1, 2 + y)), std::make_tuple(0, 0, 0, 255));
  // Tile 0's "0" is hollow in the middle.
  EXPECT_EQ(Rgba(PixelAt(sheet, 2 + 1, 2 + 2)), Rgba(TileColour(0)));
}
