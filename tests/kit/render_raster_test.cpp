// Stretched, turned, four-point and tiled draws against hand-computed pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_blend.h"
#include "kit/render/kit_render.h"
#include "render_test_support.h"

namespace {

const uint8_t* Px(int x, int y) { return KitBackBuffer().At(x, y); }

class kit_raster : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKitDrawing(16, 16);
    KitSetSamplingMode(0);
  }
  void TearDown() override { KitHandles().Clear(); }
  // 2 x 2: red values 0, 100 / 200, 40 (top-left, top-right / bottom row).
  static int TwoByTwo() {
    ImageRgba img = MakeSolidImage(2, 2, ColourRgba{0, 0, 0, 255});
    SetPixel(img, 1, 0, ColourRgba{100, 0, 0, 255});
    SetPixel(img, 0, 1, ColourRgba{200, 0, 0, 255});
    SetPixel(img, 1, 1, ColourRgba{40, 0, 0, 255});
    return LoadGeneratedImage(img);
  }
};

TEST_F(kit_raster, StretchNearestAndBilinear) {
  const int img = TwoByTwo();
  KitDrawImageStretched(0, 0, 4, 4, img, 0);
  const int nearest[4][4] = {{0, 0, 100, 100}, {0, 0, 100, 100}, {200, 200, 40, 40}, {200, 200, 40, 40}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(x, y)[0], nearest[y][x]) << x << "," << y;
  // Bilinear: centres at source 0.25 and 0.75 give weights 0 / 64 / 192 / 256
  // (of 256) toward the right neighbour, rounding each direction.
  KitSetSamplingMode(1);
  KitDrawImageStretched(0, 0, 4, 4, img, 0);
  const int bilinear[4][4] = {{0, 25, 75, 100}, {50, 59, 76, 85}, {150, 126, 79, 55}, {200, 160, 80, 40}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(x, y)[0], bilinear[y][x]) << x << "," << y;
}

TEST_F(kit_raster, ReversedStretchMirrorsAndEmptyDrawsNothing) {
  const int img = TwoByTwo();
  KitDrawImageStretched(4, 0, 0, 4, img, 0);
  EXPECT_EQ(Px(0, 0)[0], 100);
  EXPECT_EQ(Px(3, 0)[0], 0);
  EXPECT_EQ(Px(0, 3)[0], 40);
  KitBackBuffer().Resize(16, 16, 7, 7, 7, 255);
  KitDrawImageStretched(2, 2, 2, 9, img, 0);
  KitDrawImageStretched(2, 2, 9, 2, img, 0);
  for (size_t i = 0; i < KitBackBuffer().pixels.size(); i += 4) ASSERT_EQ(KitBackBuffer().pixels[i], 7);
}

TEST_F(kit_raster, QuarterTurnOfTwoByOneIsExact) {
  ImageRgba src = MakeSolidImage(2, 1, ColourRgba{10, 0, 0, 255});
  SetPixel(src, 1, 0, ColourRgba{20, 0, 0, 255});
  const int img = LoadGeneratedImage(src);
  KitBackBuffer().Resize(16, 16, 0, 0, 0, 255);
  // Centre at (10.5, 10): the turned image covers x 10, y 9..10. Clockwise:
  // the left pixel goes to the top.
  KitDrawImageRotatedF(10.5f, 10.0f, 1.0, M_PI / 2, img, 0, 0, 0);
  EXPECT_EQ(Px(10, 9)[0], 10);
  EXPECT_EQ(Px(10, 10)[0], 20);
  int drawn = 0;
  for (size_t i = 0; i < KitBackBuffer().pixels.size(); i += 4) drawn += KitBackBuffer().pixels[i] != 0;
  EXPECT_EQ(drawn, 2);
}

TEST_F(kit_raster, QuadSplitsAlongTopRightToBottomLeft) {
  // A kite (bottom-right corner pulled out) textured with a 1 x 2 image:
  // top row red 50, bottom row red 150. At pixel (7, 6) the triangle
  // (TR, BR, BL) gives v = 0.5 - 0.05 x + 0.15 y = 1.1 (bottom row); the
  // TL-BR split would give v = 2 y / 15 = 0.87 (top row).
  ImageRgba src = MakeSolidImage(1, 2, ColourRgba{50, 0, 0, 255});
  SetPixel(src, 0, 1, ColourRgba{150, 0, 0, 255});
  const int img = LoadGeneratedImage(src);
  KitDrawImageQuadF(0, 0, 10, 0, 15, 15, 0, 10, img, 0);
  EXPECT_EQ(Px(7, 6)[0], 150);
  EXPECT_EQ(Px(2, 2)[0], 50);
  EXPECT_EQ(Px(14, 5)[0], 0);  // outside
}

TEST_F(kit_raster, SharedEdgesCoverEveryPixelOnce) {
  const int img = LoadGeneratedImage(MakeSolidImage(4, 4, ColourRgba{255, 255, 255, 255}));
  KitBackBuffer().Resize(16, 16, 0, 0, 0, 255);
  KitSetBlendMode(2, 1);
  KitSetSamplingMode(1);
  // Quads whose diagonals and outer edges pass through pixel centres.
  KitDrawImageQuadF(1.5f, 1.5f, 13.5f, 2.5f, 12.5f, 14.5f, 0.5f, 11.5f, img, 0);
  KitDrawImageQuadF(13.5f, 2.5f, 15.5f, 2.5f, 15.5f, 14.5f, 12.5f, 14.5f, img, 0);
  KitDrawTriangleShape(0, 0, 16, 0, 0, 16, KitMakeColor(255, 255, 255), 1);
  KitDrawTriangleShape(16, 0, 16, 16, 0, 16, KitMakeColor(255, 255, 255), 1);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int v = Px(x, y)[1];
      ASSERT_TRUE(v == 1 || v == 2) << x << "," << y << " = " << v;
    }
  }
  // The two triangles tile the screen: every pixel exactly once from them,
  // so the quads added at most one more.
  KitBackBuffer().Resize(16, 16, 0, 0, 0, 255);
  KitDrawTriangleShape(0, 0, 16, 0, 0, 16, KitMakeColor(255, 255, 255), 1);
  KitDrawTriangleShape(16, 0, 16, 16, 0, 16, KitMakeColor(255, 255, 255), 1);
  for (size_t i = 0; i < KitBackBuffer().pixels.size(); i += 4) ASSERT_EQ(KitBackBuffer().pixels[i], 1);
}

TEST_F(kit_raster, BilinearStretchOfSubImageNeverBleeds) {
  ImageRgba sheet = MakeSolidImage(8, 4, ColourRgba{0, 0, 255, 255});
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) SetPixel(sheet, x, y, ColourRgba{255, 0, 0, 255});
  const int parent = LoadGeneratedImage(sheet);
  const int cell = KitCreateSubImage(0, 0, 4, 4, parent);
  KitSetSamplingMode(1);
  KitDrawImageStretched(0, 0, 16, 16, cell, 0);
  for (size_t i = 0; i < KitBackBuffer().pixels.size(); i += 4) {
    ASSERT_EQ(KitBackBuffer().pixels[i], 0);
    ASSERT_EQ(KitBackBuffer().pixels[i + 2], 255);
  }
}

TEST_F(kit_raster, TiledWindowEdgeShowsPartialTilesAtBothEnds) {
  KitBackBuffer().Resize(120, 4, 0, 0, 0, 255);
  // A 16-pixel piece whose red value is its column.
  ImageRgba piece = MakeSolidImage(16, 1, ColourRgba{0, 0, 0, 255});
  for (int x = 0; x < 16; ++x) SetPixel(piece, x, 0, ColourRgba{static_cast<uint8_t>(x + 1), 0, 0, 255});
  const int img = LoadGeneratedImage(piece);
  KitDrawImageTiled(10, 0, 110, 1, 10, 0, 1.0, 0.0, img, 0);
  EXPECT_EQ(Px(9, 0)[0], 0);
  EXPECT_EQ(Px(10, 0)[0], 7);    // column 6: a 10-pixel partial tile
  EXPECT_EQ(Px(19, 0)[0], 16);
  EXPECT_EQ(Px(20, 0)[0], 1);    // first whole tile
  EXPECT_EQ(Px(100, 0)[0], 1);   // last, partial tile starts
  EXPECT_EQ(Px(109, 0)[0], 10);  // 10 pixels of it
  EXPECT_EQ(Px(110, 0)[0], 0);
}

TEST_F(kit_raster, RegionIsClippedToTheImageAndMirrors) {
  ImageRgba src = MakeSolidImage(4, 1, ColourRgba{0, 0, 0, 255});
  for (int x = 0; x < 4; ++x) SetPixel(src, x, 0, ColourRgba{static_cast<uint8_t>(10 * (x + 1)), 0, 0, 255});
  const int img = LoadGeneratedImage(src);
  // Columns -2..1 asked; only 0 and 1 exist and keep their places.
  KitDrawImageRegion(5, 0, -2, 0, 4, 1, img, 0, 0, 0);
  EXPECT_EQ(Px(6, 0)[0], 0);
  EXPECT_EQ(Px(7, 0)[0], 10);
  EXPECT_EQ(Px(8, 0)[0], 20);
  EXPECT_EQ(Px(9, 0)[0], 0);
  // Mirrored: the region's columns reversed in place.
  KitDrawImageRegion(0, 2, 1, 0, 3, 1, img, 0, 1, 0);
  EXPECT_EQ(Px(0, 2)[0], 40);
  EXPECT_EQ(Px(2, 2)[0], 20);
  // Mirrored upside down and cut at the top: target rows 0 and 1 show
  // source rows 1 and 0, every column in place.
  ImageRgba rows = MakeSolidImage(9, 3, ColourRgba{0, 0, 0, 255});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 9; ++x) {
      SetPixel(rows, x, y, ColourRgba{static_cast<uint8_t>(10 * (y + 1)), static_cast<uint8_t>(x), 0, 255});
    }
  }
  KitDrawImageRegion(4, -1, 0, 0, 9, 3, LoadGeneratedImage(rows), 1, 0, 1);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(Px(4 + x, 0)[0], 20);
    EXPECT_EQ(Px(4 + x, 1)[0], 10);
    EXPECT_EQ(Px(4 + x, 1)[1], x);
  }
  // Zero width or height: nothing.
  KitBackBuffer().Resize(16, 16, 0, 0, 0, 255);
  KitDrawImageRegion(0, 0, 0, 0, 0, 1, img, 0, 0, 0);
  KitDrawImageRegion(0, 0, 0, 0, 4, 0, img, 0, 0, 0);
  for (size_t i = 0; i < KitBackBuffer().pixels.size(); i += 4) ASSERT_EQ(KitBackBuffer().pixels[i], 0);
}

TEST_F(kit_raster, HugeAndNonFiniteArgumentsAreSafe) {
  const int img = TwoByTwo();
  KitDrawImage(2000000000, -2000000000, img, 1);
  KitDrawImageStretched(-2000000000, -2000000000, 2000000000, 2000000000, img, 1);
  KitDrawImageRotatedF(NAN, 3, 1, 0, img, 1, 0, 0);
  KitDrawImageRotatedF(3, 3, std::numeric_limits<double>::infinity(), 0, img, 1, 0, 0);
  KitDrawImageRotatedF(3, 3, 1e30, 1, img, 1, 0, 0);
  KitDrawImageQuadF(-1e30f, 0, 1e30f, 0, 5, 5, NAN, 3, img, 1);
  KitDrawImageTiled(-2000000000, 0, 2000000000, 16, 0, 0, 1e-30, 0, img, 1);
  KitDrawImageTiled(0, 0, 16, 16, 2000000000, -2000000000, 1e9, 7, img, 1);
  KitDrawImageRotatedAtFast(5, 5, 1e30f, -1e30f, 1e-30f, 1e30f, 3, img, 1, 1, 1);
  SUCCEED();
}

TEST_F(kit_raster, UnscaledFastPathEqualsGeneralPath) {
  const int img = LoadGeneratedImage(MakeNumberedTiles(5, 7, 2, 1));
  KitDrawImage(3, 4, img, 1);
  const std::vector<uint8_t> fast = KitBackBuffer().pixels;
  KitBackBuffer().Resize(16, 16, 0, 0, 0, 255);
  // A quad is always the general path.
  KitDrawImageQuadF(3, 4, 13, 4, 13, 11, 3, 11, img, 1);
  EXPECT_EQ(KitBackBuffer().pixels, fast);
}

// Bilinear turned and stretched draws take the wider vector paths where
// the machine has them: every pass (blend modes and values, tint, the
// transparency flag) over views of every kind (two by two, thin, a
// sub-image inside a wider store) and samples beyond each side of the
// picture must give the baseline path's bytes.
TEST_F(kit_raster, BilinearDrawsMatchWithoutAvx2) {
  if (!KitUseAvx2()) GTEST_SKIP() << "this machine has no AVX2";
  // Noise with every alpha from clear to opaque (a fixed linear
  // congruential sequence).
  ImageRgba noise = MakeSolidImage(37, 29, ColourRgba{0, 0, 0, 0});
  uint32_t seed = 12345;
  for (uint8_t& byte : noise.pixels) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  const int picture = LoadGeneratedImage(noise);
  const int views[4] = {picture, KitCreateSubImage(5, 3, 19, 17, picture), TwoByTwo(),
                        LoadGeneratedImage(MakeAlphaRamp(3, 40, ColourRgba{90, 200, 30, 255}))};
  struct Pass {
    int mode, value, r, g, b, trans;
  };
  const Pass passes[] = {{1, 200, 255, 255, 255, 1}, {1, 255, 255, 255, 255, 0}, {0, 255, 255, 255, 255, 1},
                         {10, 180, 255, 255, 255, 1}, {1, 128, 200, 90, 30, 1},   {0, 77, 255, 255, 255, 0}};
  // Each pass onto its own copy of a background that is not flat.
  auto drawAll = [&] {
    std::vector<uint8_t> all;
    for (const Pass& p : passes) {
      KitBackBuffer().Resize(96, 80, 0, 0, 0, 255);
      KitSetBlendMode(0, 255);
      KitSetDrawTint(255, 255, 255);
      KitSetSamplingMode(0);
      KitDrawImageStretched(0, 0, 96, 80, picture, 0);
      KitSetSamplingMode(1);
      KitSetBlendMode(p.mode, p.value);
      KitSetDrawTint(p.r, p.g, p.b);
      for (int v = 0; v < 4; ++v) {
        const int x = 10 + v * 22;
        KitDrawImageRotatedAtFast(x, 40, 9.5f, 7.25f, 2.3f, 1.7f, 0.4f + 0.9f * static_cast<float>(v), views[v],
                                  p.trans, v & 1, v >> 1);
        KitDrawImageStretched(x - 9, 2, x + 40, 30, views[v], p.trans);
      }
      KitDrawImageRotatedF(48.5f, 45.25f, 3.1, 2.2, picture, p.trans, 0, 0);
      all.insert(all.end(), KitBackBuffer().pixels.begin(), KitBackBuffer().pixels.end());
    }
    return all;
  };
  const std::vector<uint8_t> wide = drawAll();
  KitAllowAvx2(false);
  const std::vector<uint8_t> baseline = drawAll();
  KitAllowAvx2(true);
  ASSERT_EQ(wide.size(), baseline.size());
  int differing = 0;
  for (size_t i = 0; i < wide.size(); ++i) differing += wide[i] != baseline[i];
  EXPECT_EQ(differing, 0);
}

// Every vector path the machine has draws turned, scaled and stretched
// bilinear pictures, and unscaled ones, with the scalar path's bytes: blend modes and values,
// tint, the transparency flag and the mask (which sample into a row before
// blending), views of every shape, pictures cut by each side of the target
// and by a small render target, groups that start and end anywhere.
class kit_raster_paths : public ::testing::TestWithParam<KitSimd> {
 protected:
  void SetUp() override { ResetKitDrawing(16, 16); }
  void TearDown() override {
    KitLimitSimd(KitSimdAvailable());
    KitHandles().Clear();
  }
};

std::string PathName(KitSimd path) {
  switch (path) {
    case KitSimd::kSse2: return "Sse2";
    case KitSimd::kAvx2: return "Avx2";
    case KitSimd::kAvx512: return "Avx512";
    default: return "Scalar";
  }
}

TEST_P(kit_raster_paths, BilinearDrawsMatchTheScalarPath) {
  const KitSimd path = GetParam();
  if (path > KitSimdAvailable()) GTEST_SKIP() << "this machine has no " << PathName(path) << " path";
  ImageRgba noise = MakeSolidImage(37, 29, ColourRgba{0, 0, 0, 0});
  uint32_t seed = 777;
  for (uint8_t& byte : noise.pixels) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  // A few clear and opaque runs, so whole groups of either kind occur.
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 24; ++x) noise.pixels[(static_cast<size_t>(y) * 37 + x) * 4 + 3] = y < 14 ? 0 : 255;
  }
  const int picture = LoadGeneratedImage(noise);
  const int wideStrip = LoadGeneratedImage(MakeCheckerImage(150, 5, 3, ColourRgba{200, 30, 90, 255},
                                                            ColourRgba{20, 220, 60, 140}));
  const int views[5] = {picture, KitCreateSubImage(6, 2, 23, 25, picture),
                        LoadGeneratedImage(MakeSolidImage(2, 2, ColourRgba{10, 200, 60, 180})),
                        LoadGeneratedImage(MakeAlphaRamp(3, 40, ColourRgba{90, 200, 30, 255})), wideStrip};
  // Views at the picture's last columns and rows, where a read past the
  // view's edge is another view's pixel or past the picture's end, two
  // pixels wide or tall, and pictures one pixel wide or tall.
  const int edgeViews[5] = {KitCreateSubImage(19, 12, 18, 17, picture), KitCreateSubImage(35, 0, 2, 29, picture),
                            KitCreateSubImage(0, 27, 37, 2, picture),
                            LoadGeneratedImage(MakeAlphaRamp(1, 23, ColourRgba{250, 20, 120, 255})),
                            LoadGeneratedImage(MakeCheckerImage(31, 1, 2, ColourRgba{5, 90, 250, 255},
                                                                ColourRgba{240, 240, 0, 100}))};
  struct Pass {
    int mode, value, r, g, b, trans;
    bool masked;
  };
  const Pass passes[] = {{1, 200, 255, 255, 255, 1, false}, {1, 255, 255, 255, 255, 1, false},
                         {0, 255, 255, 255, 255, 1, false}, {1, 255, 255, 255, 255, 0, false},
                         {10, 180, 255, 255, 255, 1, false}, {1, 128, 200, 90, 30, 1, false},
                         {0, 77, 255, 255, 255, 0, false},  {2, 160, 255, 255, 255, 1, false},
                         {1, 200, 255, 255, 255, 1, true},  {0, 77, 255, 255, 255, 1, false},
                         {10, 255, 255, 255, 255, 1, false}, {10, 90, 60, 140, 250, 0, false},
                         {1, 1, 255, 255, 255, 1, false},   {0, 255, 120, 200, 40, 1, false}};
  auto drawAll = [&](KitSimd limit) {
    KitLimitSimd(limit);
    std::vector<uint8_t> all;
    for (const Pass& p : passes) {
      for (int onTarget = 0; onTarget < 3; ++onTarget) {
        // A background that is not flat, on the back buffer, on a small
        // render target that cuts every picture, or on a view into such a
        // target, whose rows lie further apart than its width and outside
        // which nothing may change.
        KitSetDrawTarget(kKitBackBufferTarget);
        KitBackBuffer().Resize(173, 131, 0, 0, 0, 255);
        int target = kKitBackBufferTarget;
        if (onTarget) {
          target = KitCreateRenderTarget(61, 47, 0);
          KitSetDrawTarget(target);
        }
        KitSetBlendMode(0, 255);
        KitSetDrawTint(255, 255, 255);
        KitSetSamplingMode(0);
        KitDrawImageStretched(0, 0, 173, 131, picture, 0);
        if (onTarget == 2) KitSetDrawTarget(KitCreateSubImage(7, 5, 43, 33, target));
        if (p.masked) {
          KitCreateMaskBuffer();
          KitFillMaskBuffer(90);
          KitEnableMaskBuffer(1);
        }
        KitSetSamplingMode(1);
        KitSetBlendMode(p.mode, p.value);
        KitSetDrawTint(p.r, p.g, p.b);
        for (int v = 0; v < 5; ++v) {
          // Turns of every quadrant, scales from below one to five, and
          // centres beyond each side of the target.
          const float angle = 0.3f + 1.37f * static_cast<float>(v);
          const float scale = 0.7f + 1.1f * static_cast<float>(v);
          KitDrawImageRotatedAtFast(-10 + v * 45, 60 + (v % 3) * 30, 9.5f, 7.25f, scale, 0.5f * scale + 1.0f, angle,
                                    views[v], p.trans, v & 1, v >> 1);
          KitDrawImageRotatedF(165.0f - 3.3f * static_cast<float>(v), -4.0f + 33.5f * static_cast<float>(v),
                               1.9 + 0.6 * v, -0.8 * v - 0.1, views[v], p.trans, 0, 0);
          KitDrawImageStretched(-7 + v * 31, 3 + v * 17, 40 + v * 37, 29 + v * 23, views[v], p.trans);
          KitDrawImage(-5 + v * 40, 100 - v * 27, views[v], p.trans);
        }
        KitDrawImageQuadF(2.5f, 120.0f, 180.0f, 100.0f, 150.0f, 140.0f, -5.0f, 135.0f, wideStrip, p.trans);
        for (int v = 0; v < 5; ++v) {
          KitDrawImageRotatedF(20.0f + 29.0f * static_cast<float>(v), 15.0f + 21.0f * static_cast<float>(v),
                               3.1 - 0.4 * v, 0.45 + 1.3 * v, edgeViews[v], p.trans, v & 1, 0);
          KitDrawImageStretched(150 - v * 33, 2 + v * 25, 115 - v * 25, 40 + v * 19, edgeViews[v], p.trans);
        }
        // Unscaled draws mirrored top to bottom (the rectangle blend walks
        // the source rows backwards) and both ways.
        KitDrawImageRotatedAtFast(41, 70, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, picture, p.trans, 0, 1);
        KitDrawImageRotatedAtFast(3, 9, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, wideStrip, p.trans, 1, 1);
        // A picture shrunk below two pixels, each step crossing many source
        // pixels, and one blown up twentyfold.
        KitDrawImageRotatedF(33.0f, 20.0f, 0.05, 0.4, picture, p.trans, 0, 0);
        KitDrawImageRotatedF(15.0f, 11.0f, 0.03, 2.0, wideStrip, p.trans, 0, 0);
        KitDrawImageRotatedF(90.0f, 70.0f, 21.0, 2.2, edgeViews[0], p.trans, 0, 0);
        if (p.masked) KitDeleteMaskBuffer();
        if (onTarget) {
          const std::vector<uint8_t> pixels = Pixels(target).pixels;
          all.insert(all.end(), pixels.begin(), pixels.end());
        } else {
          all.insert(all.end(), KitBackBuffer().pixels.begin(), KitBackBuffer().pixels.end());
        }
      }
    }
    return all;
  };
  const std::vector<uint8_t> scalar = drawAll(KitSimd::kScalar);
  const std::vector<uint8_t> vector = drawAll(path);
  ASSERT_EQ(vector.size(), scalar.size());
  size_t differing = 0, first = vector.size();
  for (size_t i = 0; i < vector.size(); ++i) {
    if (vector[i] != scalar[i]) {
      ++differing;
      first = std::min(first, i);
    }
  }
  EXPECT_EQ(differing, 0u) << "first at byte " << first;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, kit_raster_paths,
                         ::testing::Values(KitSimd::kSse2, KitSimd::kAvx2, KitSimd::kAvx512),
                         [](const ::testing::TestParamInfo<KitSimd>& path) { return PathName(path.param); });

}  // namespace
