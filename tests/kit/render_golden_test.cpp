// Whole scenes drawn by the renderer and compared byte for byte with PNG
// goldens in tests/kit/golden/. The goldens were made by this renderer and
// checked by eye; VESK_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "builder/png_writer.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_blend.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "vesk_test_paths.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A 24 x 32 character chip: a body on a transparent background with a soft
// edge, so alpha 0, partial and 255 all occur.
ImageRgba Chip(ColourRgba body) {
  ImageRgba img = MakeSolidImage(24, 32, ColourRgba{0, 0, 0, 0});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 24; ++x) {
      const double dx = (x + 0.5 - 12) / 10, dy = (y + 0.5 - 17) / 14;
      const double r = std::sqrt(dx * dx + dy * dy);
      const int a = std::clamp(static_cast<int>(std::lround((1.0 - r) * 4 * 255)), 0, 255);
      const uint8_t shade = static_cast<uint8_t>(std::clamp(255 - y * 4, 0, 255));
      SetPixel(img, x, y, ColourRgba{static_cast<uint8_t>(body.r * shade / 255), static_cast<uint8_t>(body.g * shade / 255),
                                     static_cast<uint8_t>(body.b * shade / 255), static_cast<uint8_t>(a)});
    }
  }
  return img;
}

// A 32 x 24 picture with a translucent border and an arrow-like asymmetry,
// so turns and flips show.
ImageRgba Picture() {
  ImageRgba img = MakeCheckerImage(32, 24, 4, ColourRgba{230, 60, 40, 255}, ColourRgba{250, 230, 90, 255});
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (x == 0 || y == 0 || x == 31 || y == 23) SetPixel(img, x, y, ColourRgba{20, 20, 200, 128});
      if (x > 20 && y < 8) SetPixel(img, x, y, ColourRgba{30, 160, 60, 255});
    }
  }
  return img;
}

void Background() {
  const int bg = LoadGeneratedImage(
      MakeVerticalGradient(kWidth, kHeight, ColourRgba{40, 60, 90, 255}, ColourRgba{150, 120, 80, 255}));
  KitSetBlendMode(0, 255);
  KitDrawImage(0, 0, bg, 0);
}

void TileAndChipScene() {
  const int sheet = LoadGeneratedImage(MakeNumberedTiles(16, 16, 4, 2));
  for (int y = 0; y < kHeight; y += 16) {
    for (int x = 0; x < kWidth; x += 16) {
      const int tile = (x / 16 + y / 16 * 3) % 8;
      KitDrawImageRegion(x, y, tile % 4 * 16, tile / 4 * 16, 16, 16, sheet, 1, 0, 0);
    }
  }
  // Chips from a sheet through sub-images, one mirrored through the region.
  const int chip = LoadGeneratedImage(Chip(ColourRgba{240, 200, 160, 255}));
  const int half = KitCreateSubImage(0, 0, 24, 20, chip);
  KitDrawImage(8, 20, chip, 1);
  KitDrawImageRegion(40, 20, 0, 0, 24, 32, chip, 1, 1, 0);
  KitDrawImage(72, 24, half, 1);
  // Tinted chips: an evening tone, and a tint clamped from out-of-range values.
  KitSetDrawTint(255, 160, 120);
  KitDrawImage(100, 20, chip, 1);
  KitSetDrawTint(-5, 300, 128);
  KitDrawImage(130, 20, chip, 1);
  KitSetDrawTint(255, 255, 255);
  // A translucent chip (mode 1) and an opaque copy without transparency.
  KitSetBlendMode(1, 128);
  KitDrawImage(8, 70, chip, 1);
  KitSetBlendMode(0, 255);
  KitDrawImage(40, 70, chip, 0);
  KitSetDrawTint(128, 128, 255);
  KitSetBlendMode(1, 200);
  KitDrawImageStretched(72, 64, 150, 116, chip, 1);
}

void TurnedScene() {
  Background();
  const int pic = LoadGeneratedImage(Picture());
  KitSetBlendMode(1, 255);
  for (int sampling = 0; sampling < 2; ++sampling) {
    KitSetSamplingMode(sampling);
    const int y = 30 + sampling * 60;
    KitDrawImageRotatedF(30, static_cast<float>(y), 1.0, 0.5, pic, 1, 0, 0);
    KitDrawImageRotatedF(75, static_cast<float>(y), 1.5, -1.0, pic, 1, 1, 0);
    KitDrawImageRotatedAtFast(120, y, 0, 0, 0.8f, 1.6f, 2.4f, pic, 1, 0, 1);
    KitSetBlendMode(1, 160);
    KitDrawImageRotatedAt(140.5f, static_cast<float>(y) + 10.25f, 16, 12, 0.6, 0.6, M_PI / 2, pic, 1, 0, 0);
    KitSetBlendMode(1, 255);
  }
  KitSetSamplingMode(0);
}

void QuadAndTiledScene() {
  Background();
  const int pic = LoadGeneratedImage(Picture());
  const int tiles = LoadGeneratedImage(MakeNumberedTiles(8, 8, 2, 2));
  for (int sampling = 0; sampling < 2; ++sampling) {
    KitSetSamplingMode(sampling == 0 ? 0 : 2);
    const float ox = sampling * 80.0f;
    // A non-parallelogram: the two triangles' maps meet on the diagonal.
    KitDrawImageQuadF(ox + 6, 4, ox + 70, 10, ox + 60, 50, ox + 12, 40, pic, 1);
    KitDrawImageTiled(static_cast<int>(ox) + 4, 60, static_cast<int>(ox) + 76, 116, 3, 5, 1.5, 0.35, tiles, 1);
  }
  KitSetSamplingMode(0);
  // Unturned tiling with a pattern offset, as a window's tiled background.
  KitSetBlendMode(1, 180);
  KitDrawImageTiled(60, 52, 100, 68, 10, 0, 1.0, 0.0, pic, 1);
  KitSetBlendMode(0, 255);
}

void BlendStripScene() {
  const int ramp = LoadGeneratedImage(
      MakeHorizontalGradient(kWidth, kHeight, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  KitSetBlendMode(0, 255);
  KitDrawImage(0, 0, ramp, 0);
  const int swatch = LoadGeneratedImage(
      MakeCheckerImage(20, 16, 5, ColourRgba{220, 40, 40, 255}, ColourRgba{40, 120, 220, 160}));
  const int modes[7] = {0, 1, 2, 3, 4, 10, 11};
  for (int row = 0; row < 3; ++row) {
    const int value = row == 0 ? 255 : row == 1 ? 128 : 200;
    if (row == 2) KitSetDrawTint(255, 200, 100);
    for (int m = 0; m < 7; ++m) {
      KitSetBlendMode(modes[m], value);
      KitDrawImage(4 + m * 22, 4 + row * 20, swatch, 1);
    }
  }
  KitSetDrawTint(255, 255, 255);
  // The same modes onto an alpha render target, then shown over the ramp.
  const int layer = KitCreateRenderTarget(154, 20, 1);
  KitSetDrawTarget(layer);
  KitSetBlendMode(0, 255);
  KitDrawRectangle(0, 0, 154, 10, KitMakeColor(90, 200, 90), 1);
  for (int m = 0; m < 7; ++m) {
    KitSetBlendMode(modes[m], 200);
    KitDrawImage(m * 22, 2, swatch, 1);
  }
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(1, 255);
  KitDrawImage(4, 68, layer, 1);
  // Shapes through every mode at half value.
  for (int m = 0; m < 7; ++m) {
    KitSetBlendMode(modes[m], 128);
    KitDrawRectangle(4 + m * 22, 94, 24 + m * 22, 116, KitMakeColor(200, 120, 40), 1);
  }
  KitSetBlendMode(0, 255);
}

void MaskScene() {
  Background();
  const int pic = LoadGeneratedImage(Picture());
  KitCreateMaskBuffer();
  // A checker mask image: black reveals, white hides; mode 0 skips white
  // pixels, mode 1 skips black ones.
  const int checker = LoadGeneratedMask(
      MakeCheckerImage(48, 48, 8, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  const int soft = LoadGeneratedMask(
      MakeHorizontalGradient(64, 40, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  KitFillMaskBuffer(1);
  KitDrawMaskImage(4, 4, checker, 0);
  KitDrawMaskImage(90, 4, soft, 1);
  KitDrawMaskImage(-9998, 0, checker, 0);
  KitEnableMaskBuffer(1);
  KitSetBlendMode(1, 255);
  KitDrawImageStretched(0, 0, 160, 60, pic, 1);
  KitDrawRectangle(0, 60, 160, 120, KitMakeColor(255, 255, 255), 1);
  // Clearing the buffer lets everything pass again.
  KitFillMaskBuffer(0);
  KitDrawMaskImage(60, 70, soft, 0);
  KitSetBlendMode(2, 255);
  KitDrawEllipse(80, 90, 40, 20, KitMakeColor(0, 0, 200), 1, 0);
  KitEnableMaskBuffer(0);
  KitDeleteMaskBuffer();
  KitSetBlendMode(0, 255);
}

void TransitionScene() {
  // The gradient is the new screen; the old one (a checker) is drawn over it
  // weighted by a left-to-right rule ramp, half-way through: the dark left
  // end has already given way, the light right end still shows the old screen.
  Background();
  const int oldScreen = LoadGeneratedImage(
      MakeCheckerImage(kWidth, 80, 10, ColourRgba{250, 250, 250, 255}, ColourRgba{30, 30, 30, 255}));
  const int rule = LoadGeneratedImage(
      MakeHorizontalGradient(40, 10, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  KitSetBlendMode(1, 255);
  KitDrawBlendTransition(0, 0, oldScreen, 0, rule, 128, 64);
  // No rule image: a plain fade.
  KitDrawBlendTransition(0, 84, oldScreen, 0, -1, 160, 64);
}

void ShapesScene() {
  Background();
  KitSetBlendMode(0, 255);
  KitDrawRectangle(4, 4, 40, 30, KitMakeColor(220, 30, 30), 1);
  KitDrawRectangle(44, 4, 80, 30, KitMakeColor(30, 220, 30), 0);
  KitDrawRectangle(120, 30, 84, 4, KitMakeColor(250, 250, 250), 0);  // reversed
  KitDrawRectangle(124, 4, 124, 30, KitMakeColor(255, 0, 255), 1);   // zero width
  for (int t = 0; t < 4; ++t) {
    KitDrawLineSegment(4 + t * 10, 36, 40 + t * 30, 60, KitMakeColor(255, 255, 0), t * 2);
  }
  KitDrawLineSegment(150, 36, 150, 60, KitMakeColor(0, 255, 255), 1);
  KitDrawEllipse(30, 86, 24, 16, KitMakeColor(60, 120, 255), 1, 0);
  KitDrawEllipse(85, 86, 24, 16, KitMakeColor(255, 160, 60), 0, 3);
  KitSetBlendMode(1, 140);
  KitDrawTriangleShape(110, 70, 156, 80, 120, 116, KitMakeColor(255, 255, 255), 1);
  KitDrawTriangleShape(120, 116, 156, 80, 156, 116, KitMakeColor(255, 255, 255), 1);
  KitSetBlendMode(0, 255);
  KitDrawTriangleShape(112, 64, 150, 64, 130, 40, KitMakeColor(0, 0, 0), 0);
}

void FilterScene() {
  const int a = LoadGeneratedImage(Picture());
  const int b = LoadGeneratedImage(Picture());
  const int c = LoadGeneratedImage(Picture());
  const int d = LoadGeneratedImage(Picture());
  const int e = LoadGeneratedImage(
      MakeCheckerImage(32, 24, 4, ColourRgba{255, 255, 255, 255}, ColourRgba{0, 0, 0, 255}));
  KitFilterImage(a, kKitFilterBlur, 8, 150);
  KitFilterImage(b, kKitFilterHsb, 0, 120, -60, 30);
  KitFilterImage(c, kKitFilterInvert);
  KitFilterImage(d, kKitFilterLevels, 30, 220, 150, 20, 240);
  const int part = KitCreateSubImage(8, 6, 16, 12, e);
  KitFilterImage(part, kKitFilterBlur, 16, 400);
  Background();
  KitSetBlendMode(1, 255);
  const int all[5] = {a, b, c, d, e};
  for (int i = 0; i < 5; ++i) KitDrawImageStretched(4 + (i % 3) * 52, 4 + (i / 3) * 56, 52 + (i % 3) * 52, 40 + (i / 3) * 56, all[i], 1);
  KitSetBlendMode(0, 255);
}

struct Scene {
  const char* name;
  std::function<void()> draw;
};

// A blank back buffer and the default draw state, nothing else alive.
void ResetRenderer() { ResetKitDrawing(kWidth, kHeight); }

class kit_golden : public ::testing::TestWithParam<Scene> {
 protected:
  void SetUp() override { ResetRenderer(); }
  void TearDown() override {
    KitAllowAvx2(true);
    KitHandles().Clear();
  }
};

TEST_P(kit_golden, MatchesItsGolden) {
  const Scene& scene = GetParam();
  scene.draw();
  const KitPixelStore& back = KitBackBuffer();
  ImageRgba drawn;
  drawn.width = back.width;
  drawn.height = back.height;
  drawn.pixels = back.pixels;
  const std::string golden = std::string(VESK_SOURCE_DIR) + "/tests/kit/golden/" + scene.name + ".png";
  const char* update = std::getenv("VESK_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    const std::vector<uint8_t> png = PngWriter(9).Write(drawn);
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                  static_cast<std::streamsize>(png.size()));
  }
  std::ifstream in(golden, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const int image = KitCreateImageFromMemory(bytes.data(), bytes.size());
  ASSERT_GT(image, 0) << "missing " << golden << " (VESK_UPDATE_GOLDEN=1 writes it)";
  KitSurfaceView want;
  ASSERT_TRUE(KitResolveImage(image, want));
  ASSERT_EQ(want.width, kWidth);
  ASSERT_EQ(want.height, kHeight);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (std::memcmp(want.At(x, y), back.At(x, y), 4) != 0) {
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0) << scene.name << ": first difference at (" << firstX << ", " << firstY << ")";

  // The wider vector paths, where the machine has them, give the same bytes
  // as the baseline ones.
  if (KitUseAvx2()) {
    ResetRenderer();
    KitAllowAvx2(false);
    scene.draw();
    KitAllowAvx2(true);
    EXPECT_TRUE(KitBackBuffer().pixels == drawn.pixels) << scene.name << " differs without AVX2";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, kit_golden,
                         ::testing::Values(Scene{"render_tiles_chips", TileAndChipScene},
                                           Scene{"render_turned", TurnedScene},
                                           Scene{"render_quad_tiled", QuadAndTiledScene},
                                           Scene{"render_blend_strip", BlendStripScene},
                                           Scene{"render_mask", MaskScene},
                                           Scene{"render_transition", TransitionScene},
                                           Scene{"render_shapes", ShapesScene},
                                           Scene{"render_filters", FilterScene}),
                         [](const ::testing::TestParamInfo<Scene>& p) { return std::string(p.param.name); });

}  // namespace
