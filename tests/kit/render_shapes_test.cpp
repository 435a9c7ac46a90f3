// Rectangles, lines, ellipses and triangles.
#include <gtest/gtest.h>

#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "render_test_support.h"

namespace {

class kit_shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKitDrawing(24, 24);
  }
  static int At(int x, int y) { return KitBackBuffer().At(x, y)[0]; }
  static int Count() {
    int n = 0;
    for (size_t i = 0; i < KitBackBuffer().pixels.size(); i += 4) n += KitBackBuffer().pixels[i] != 0;
    return n;
  }
  static const unsigned kWhite = 0xFFFFFF;
};

// Corners (2, 3) and (6, 5) cover columns 2 to 5 and rows 3 to 4, a 4 by 2 block of 8 pixels, so
// the far edges are not drawn.
TEST_F(kit_shapes, RectangleEdgesAreExclusive) {
  KitDrawRectangle(2, 3, 6, 5, kWhite, 1);
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(At(2, 3), 255);
  EXPECT_EQ(At(5, 4), 255);
  EXPECT_EQ(At(6, 4), 0);
  EXPECT_EQ(At(5, 5), 0);
  // Reversed corners are normalised; zero width draws nothing.
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  KitDrawRectangle(6, 5, 2, 3, kWhite, 1);
  EXPECT_EQ(Count(), 8);
  // Both x corners are 10, so the width is 0 and the count stays at the 8 pixels from the
  // reversed-corner rectangle.
  KitDrawRectangle(10, 10, 10, 20, kWhite, 1);
  EXPECT_EQ(Count(), 8);
}

TEST_F(kit_shapes, OutlineIsTheOnePixelBorderDrawnOnce) {
  KitSetBlendMode(2, 1);  // each cover adds exactly 1
  KitDrawRectangle(1, 1, 6, 5, kWhite, 0);
  // The box spans columns 1 to 5 and rows 1 to 4: the top and bottom rows give 5 pixels each, and
  // each side adds its 2 inner rows, so the total is 14.
  EXPECT_EQ(Count(), 2 * 5 + 2 * 2);
  // Because each cover adds only 1, a corner drawn by two edges would read 2 and fail here.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_LE(At(x, y), 1);
  EXPECT_EQ(At(1, 1), 1);
  EXPECT_EQ(At(5, 4), 1);
  EXPECT_EQ(At(3, 2), 0);
}

TEST_F(kit_shapes, LinesStopBeforeTheEndPixel) {
  // The line runs from x 2 up to 7 but stops before 7, so it lights columns 2 to 6, five pixels.
  KitDrawLineSegment(2, 2, 7, 2, kWhite, 1);
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(At(6, 2), 255);
  EXPECT_EQ(At(7, 2), 0);
  // Vertical, thickness 0 draws as 1.
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  // Rows 1 to 8 are lit, eight pixels, with the end row 9 left out.
  KitDrawLineSegment(4, 1, 4, 9, kWhite, 0);
  EXPECT_EQ(Count(), 8);
  EXPECT_EQ(At(4, 8), 255);
  // Diagonal: one pixel per step.
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  // The longer x axis gives ten steps with one pixel each, and the end point (10, 5) is left out.
  KitDrawLineSegment(0, 0, 10, 5, kWhite, 1);
  EXPECT_EQ(Count(), 10);
  EXPECT_EQ(At(0, 0), 255);
  EXPECT_EQ(At(2, 1), 255);  // 2 * 5 / 10 = 1
  // Far outside: clipped without walking the whole line.
  KitDrawLineSegment(-2000000000, 12, 2000000000, 12, kWhite, 1);
  // Row 12 crosses the whole buffer, so both edge columns are lit.
  EXPECT_EQ(At(0, 12), 255);
  EXPECT_EQ(At(23, 12), 255);
}

TEST_F(kit_shapes, ThickLineIsABandCentredOnTheSegment) {
  KitDrawLineSegment(2, 10, 12, 10, kWhite, 3);
  // Thickness 3 centred on row 10 covers rows 9 to 11 over columns 2 to 11, giving 3 by 10 = 30
  // pixels.
  EXPECT_EQ(Count(), 30);
  EXPECT_EQ(At(2, 9), 255);
  EXPECT_EQ(At(11, 11), 255);
  EXPECT_EQ(At(12, 10), 0);
  EXPECT_EQ(At(5, 8), 0);
}

TEST_F(kit_shapes, EllipseIsSymmetricAndOutlineIsHollow) {
  KitDrawEllipse(12, 12, 7, 4, kWhite, 1, 1);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Pixel x has its centre at x + 0.5, so about the centre coordinate 12, column x mirrors
      // column 23 - x, and rows mirror the same way.
      ASSERT_EQ(At(x, y), At(23 - x, y)) << x << "," << y;
      ASSERT_EQ(At(x, y), At(x, 23 - y)) << x << "," << y;
    }
  }
  EXPECT_EQ(At(12, 12), 255);
  EXPECT_EQ(At(5, 12), 255);   // centre 5.5: (6.5/7)^2 < 1
  // Pixel 4 has its centre at 4.5, which is 7.5 from 12; (7.5/7)^2 > 1, so it lies outside.
  EXPECT_EQ(At(4, 12), 0);
  const int filled = Count();
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  KitDrawEllipse(12, 12, 7, 4, kWhite, 0, 1);
  EXPECT_LT(Count(), filled);
  EXPECT_EQ(At(12, 12), 0);
  EXPECT_EQ(At(5, 12), 255);
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  // A zero horizontal radius draws nothing.
  KitDrawEllipse(12, 12, 0, 4, kWhite, 1, 1);
  EXPECT_EQ(Count(), 0);
}

TEST_F(kit_shapes, TriangleWindingsGiveTheSamePixels) {
  KitDrawTriangleShape(1, 1, 20, 4, 6, 19, kWhite, 1);
  const std::vector<uint8_t> a = KitBackBuffer().pixels;
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  // These are the same corners in the opposite winding order.
  KitDrawTriangleShape(1, 1, 6, 19, 20, 4, kWhite, 1);
  EXPECT_EQ(KitBackBuffer().pixels, a);
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  KitDrawTriangleShape(1, 1, 20, 4, 6, 19, kWhite, 0);
  const std::vector<uint8_t> outline = KitBackBuffer().pixels;
  KitBackBuffer().Resize(24, 24, 0, 0, 0, 255);
  KitDrawTriangleShape(1, 1, 6, 19, 20, 4, kWhite, 0);
  // This guards against the equality check passing on two empty buffers.
  EXPECT_GT(Count(), 0);
  EXPECT_EQ(KitBackBuffer().pixels, outline);
}

TEST_F(kit_shapes, WhiteShapeTakesTintAndValue) {
  KitSetDrawTint(255, 128, 0);
  KitSetBlendMode(1, 255);
  // White times the tint (255, 128, 0) gives exactly those channels at full value.
  KitDrawRectangle(0, 0, 1, 1, kWhite, 1);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[0], 255);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[1], 128);
  EXPECT_EQ(KitBackBuffer().At(0, 0)[2], 0);
  // The tint persists across draws, so it is set back to white here.
  KitSetDrawTint(255, 255, 255);
}

}  // namespace
