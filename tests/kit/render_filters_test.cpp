// Filters and the rule-image transition on hand-computed pixels.
#include <gtest/gtest.h>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "render_test_support.h"

namespace {

// Resolves the handle on every call, so no pointer is held across a filter that rewrites the
// pixels.
const uint8_t* Px(int h, int x, int y) {
  KitSurfaceView v;
  EXPECT_TRUE(KitResolveImage(h, v));
  return v.At(x, y);
}

class kit_filters : public ::testing::Test {
 protected:
  // Whatever draw state an earlier test left (a mask, bilinear sampling).
  void SetUp() override { ResetKitDrawing(16, 16); }
  void TearDown() override { KitHandles().Clear(); }
};

TEST_F(kit_filters, InvertLevelsAndHue) {
  // Pure red at alpha 77: invert must flip the colour and keep the alpha; the second invert below
  // restores red before the hue checks.
  const int img = LoadGeneratedImage(MakeSolidImage(2, 1, ColourRgba{255, 0, 0, 77}));
  KitFilterImage(img, kKitFilterInvert);
  EXPECT_EQ(Px(img, 0, 0)[0], 0);
  EXPECT_EQ(Px(img, 0, 0)[1], 255);
  EXPECT_EQ(Px(img, 0, 0)[3], 77);
  KitFilterImage(img, kKitFilterInvert);
  // First argument 0 shifts the hue by 120, taking red to green; at 1 the hue is set outright,
  // here to blue.
  KitFilterImage(img, kKitFilterHsb, 0, 120, 0, 0);
  EXPECT_EQ(Px(img, 1, 0)[0], 0);
  EXPECT_EQ(Px(img, 1, 0)[1], 255);
  EXPECT_EQ(Px(img, 1, 0)[2], 0);
  KitFilterImage(img, kKitFilterHsb, 1, 240, 0, 0);  // set: blue
  EXPECT_EQ(Px(img, 1, 0)[2], 255);
  EXPECT_EQ(Px(img, 1, 0)[1], 0);
  KitFilterImage(img, kKitFilterHsb, 0, 0, -255, 0);  // grey
  EXPECT_EQ(Px(img, 1, 0)[0], Px(img, 1, 0)[1]);
  EXPECT_EQ(Px(img, 1, 0)[1], Px(img, 1, 0)[2]);
  const int ramp = LoadGeneratedImage(
      MakeHorizontalGradient(256, 1, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  // On the ramp pixel x holds value x, so these settings must leave every pixel unchanged.
  KitFilterImage(ramp, kKitFilterLevels, 0, 255, 100, 0, 255);
  for (int x = 0; x < 256; ++x) ASSERT_EQ(Px(ramp, x, 0)[0], x);
  // (64, 192, gamma 1, 10, 110): c = 128 maps to 10 + 100 * 0.5 = 60.
  KitFilterImage(ramp, kKitFilterLevels, 64, 192, 100, 10, 110);
  EXPECT_EQ(Px(ramp, 128, 0)[0], 60);
  // Inputs below 64 clamp to output 10 and inputs above 192 clamp to 110.
  EXPECT_EQ(Px(ramp, 0, 0)[0], 10);
  EXPECT_EQ(Px(ramp, 255, 0)[0], 110);
}

TEST_F(kit_filters, BlurIsSymmetricKeepsTheSumAndIsBounded) {
  ImageRgba dot = MakeSolidImage(33, 33, ColourRgba{0, 0, 0, 255});
  SetPixel(dot, 16, 16, ColourRgba{255, 255, 255, 255});
  const int img = LoadGeneratedImage(dot);
  // A second argument of 0 leaves the single white dot untouched.
  KitFilterImage(img, kKitFilterBlur, 8, 0);
  EXPECT_EQ(Px(img, 16, 16)[0], 255);
  KitFilterImage(img, kKitFilterBlur, 8, 10);  // too narrow to reach a neighbour
  EXPECT_EQ(Px(img, 16, 16)[0], 255);
  EXPECT_EQ(Px(img, 15, 16)[0], 0);
  // The dot at (16, 16) must spread mirror-symmetrically in both axes, keep its total near 255 and
  // dim the centre.
  KitFilterImage(img, kKitFilterBlur, 8, 150);
  int sum = 0;
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 33; ++x) {
      sum += Px(img, x, y)[0];
      ASSERT_EQ(Px(img, x, y)[0], Px(img, 32 - x, y)[0]);
      ASSERT_EQ(Px(img, x, y)[0], Px(img, x, 32 - y)[0]);
    }
  }
  EXPECT_NEAR(sum, 255, 40);
  EXPECT_LT(Px(img, 16, 16)[0], 255);
  KitFilterImage(img, kKitFilterBlur, 32, 3360);  // bounded by the width
  // A sub-image filter touches only its rectangle.
  const int whole = LoadGeneratedImage(MakeSolidImage(4, 4, ColourRgba{10, 10, 10, 255}));
  // The sub-image covers x and y 1 to 2, so (1, 1) inverts from 10 to 245 while (0, 0) and (3, 2)
  // stay 10.
  const int sub = KitCreateSubImage(1, 1, 2, 2, whole);
  KitFilterImage(sub, kKitFilterInvert);
  EXPECT_EQ(Px(whole, 0, 0)[0], 10);
  EXPECT_EQ(Px(whole, 1, 1)[0], 245);
  EXPECT_EQ(Px(whole, 3, 2)[0], 10);
}

TEST_F(kit_filters, kit_transition_RuleRampAndFade) {
  KitBackBuffer().Resize(256, 1, 0, 0, 0, 255);
  KitSetDrawTarget(kKitBackBufferTarget);
  const int old = LoadGeneratedImage(MakeSolidImage(256, 1, ColourRgba{200, 200, 200, 255}));
  const int rule =
      LoadGeneratedImage(MakeHorizontalGradient(256, 1, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  KitSetBlendMode(1, 255);
  KitSetDrawTint(255, 255, 255);
  // Border 0 leaves the old image whole, 200 everywhere; border 255 below removes it, leaving the
  // black buffer.
  KitDrawBlendTransition(0, 0, old, 0, rule, 0, 64);
  for (int x = 0; x < 256; ++x) ASSERT_EQ(KitBackBuffer().At(x, 0)[0], 200) << x;
  KitBackBuffer().Resize(256, 1, 0, 0, 0, 255);
  KitDrawBlendTransition(0, 0, old, 0, rule, 255, 64);
  for (int x = 0; x < 256; ++x) ASSERT_EQ(KitBackBuffer().At(x, 0)[0], 0) << x;
  // Border 128: t = 96; grey 96 and below gone, 160 and above whole, a
  // band of 64 levels between.
  KitBackBuffer().Resize(256, 1, 0, 0, 0, 255);
  KitDrawBlendTransition(0, 0, old, 0, rule, 128, 64);
  EXPECT_EQ(KitBackBuffer().At(96, 0)[0], 0);
  EXPECT_EQ(KitBackBuffer().At(160, 0)[0], 200);
  EXPECT_EQ(KitBackBuffer().At(128, 0)[0], 100);  // weight 127: div255(200 * 127)
  // Rule -1: a plain fade with weight 255 - border.
  KitBackBuffer().Resize(256, 1, 0, 0, 0, 255);
  KitDrawBlendTransition(0, 0, old, 0, -1, 155, 64);
  EXPECT_EQ(KitBackBuffer().At(7, 0)[0], 78);  // div255(200 * 100)
  // Returns to mode 0 so later draws do not blend.
  KitSetBlendMode(0, 255);
}

}  // namespace
