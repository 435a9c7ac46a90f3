// Hand-computed 1 x 1 cases of every blend mode, tint, value and mask.
#include <gtest/gtest.h>

#include <string>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_blend.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "render_test_support.h"

namespace {

// Channels are held as int 0 to 255 and narrowed to uint8_t only when DrawOne builds the source
// image.
struct Rgba {
  int r, g, b, a;
};

class kit_blend : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from a 1 x 1 opaque grey 200 target, the value the tables assume.
    ResetKitDrawing(1, 1);
    KitBackBuffer().Resize(1, 1, 200, 200, 200, 255);
  }
  void TearDown() override { KitHandles().Clear(); }
  // Draws a 1 x 1 source onto the current target and reads the target.
  static Rgba DrawOne(Rgba src, int mode, int value, int trans) {
    const int img = LoadGeneratedImage(MakeSolidImage(1, 1, ColourRgba{static_cast<uint8_t>(src.r), static_cast<uint8_t>(src.g),
                                                                static_cast<uint8_t>(src.b), static_cast<uint8_t>(src.a)}));
    KitSetBlendMode(mode, value);
    EXPECT_EQ(KitDrawImage(0, 0, img, trans), 0);
    KitSetBlendMode(0, 255);
    return ReadTarget();
  }
  static Rgba ReadTarget() {
    KitSurfaceView t;
    // Resolves whichever target is current, the back buffer or a render target chosen with
    // KitSetDrawTarget.
    EXPECT_TRUE(KitResolveDrawTarget(t));
    const uint8_t* p = t.At(0, 0);
    return Rgba{p[0], p[1], p[2], p[3]};
  }
};

// Checks every product of two bytes, up to 255 * 255 = 65025; e.g. x = 127 gives 509 / 510 = 0 and
// x = 128 gives 511 / 510 = 1, so 127.5 / 255 rounds up.
TEST_F(kit_blend, Div255RoundsHalfUpAndIsExact) {
  for (int x = 0; x <= 65025; ++x) {
    ASSERT_EQ(KitDiv255(x), (2 * x + 255) / 510) << x;
  }
}

struct OpaqueCase {
  const char* name;
  int mode, value, trans;
  Rgba src;
  int expected;  // every colour channel, target 200 before
};

TEST_F(kit_blend, OpaqueTargetTable) {
  // The worked example is div255(200 * 127 + 100 * 128) = div255(38200) = 150. Multiply is
  // div255(200 * 100) = 78, and with source alpha 128 it becomes div255(200 * 127 + 78 * 128) =
  // 139. Inverted source at value 128 is div255(200 * 127 + 155 * 128) = 177. Mode 7 gives the
  // alpha result.
  const OpaqueCase cases[] = {
      {"worked example: alpha 128 at full value", 1, 255, 1, {100, 100, 100, 128}, 150},
      {"alpha, value 128", 1, 128, 1, {100, 100, 100, 255}, 150},
      {"alpha, value 0", 1, 0, 1, {100, 100, 100, 255}, 200},
      {"alpha, no transparency flag", 1, 255, 0, {100, 100, 100, 0}, 100},
      {"none honours alpha with the flag", 0, 17, 1, {100, 100, 100, 128}, 150},
      {"none copies without the flag", 0, 17, 0, {100, 100, 100, 128}, 100},
      {"none, transparent pixel", 0, 255, 1, {100, 100, 100, 0}, 200},
      {"add saturates", 2, 255, 1, {100, 100, 100, 255}, 255},
      {"add, value 128", 2, 128, 1, {100, 100, 100, 255}, 250},
      {"add, value 0", 2, 0, 1, {100, 100, 100, 255}, 200},
      {"subtract", 3, 255, 1, {100, 100, 100, 255}, 100},
      {"subtract, value 128", 3, 128, 1, {100, 100, 100, 255}, 150},
      {"subtract floors at 0", 3, 255, 1, {250, 250, 250, 255}, 0},
      {"subtract, value 0", 3, 0, 1, {100, 100, 100, 255}, 200},
      {"multiply", 4, 255, 1, {100, 100, 100, 255}, 78},
      {"multiply ignores the value", 4, 0, 1, {100, 100, 100, 255}, 78},
      {"multiply ignores the value 128", 4, 128, 1, {100, 100, 100, 255}, 78},
      {"multiply, half-transparent source", 4, 255, 1, {100, 100, 100, 128}, 139},
      {"multiply, transparent source leaves the target", 4, 255, 1, {0, 0, 0, 0}, 200},
      {"inverted source", 10, 255, 1, {100, 100, 100, 255}, 155},
      {"inverted source, value 128", 10, 128, 1, {100, 100, 100, 255}, 177},
      {"inverted source, value 0", 10, 0, 1, {100, 100, 100, 255}, 200},
      {"inverted source, no transparency flag", 10, 255, 0, {100, 100, 100, 0}, 155},
      {"alpha-weighted multiply", 11, 255, 1, {100, 100, 100, 255}, 78},
      {"alpha-weighted multiply, value 128", 11, 128, 1, {100, 100, 100, 255}, 139},
      {"alpha-weighted multiply, value 0", 11, 0, 1, {100, 100, 100, 255}, 200},
      {"unknown mode draws as alpha", 7, 255, 1, {100, 100, 100, 128}, 150},
  };
  for (const OpaqueCase& c : cases) {
    // Each case needs the same grey target, since all draws land on the one back buffer pixel.
    KitBackBuffer().Resize(1, 1, 200, 200, 200, 255);
    const Rgba out = DrawOne(c.src, c.mode, c.value, c.trans);
    EXPECT_EQ(out.r, c.expected) << c.name;
    EXPECT_EQ(out.g, c.expected) << c.name;
    EXPECT_EQ(out.b, c.expected) << c.name;
    EXPECT_EQ(out.a, 255) << c.name << ": an opaque target stays opaque";
  }
}

TEST_F(kit_blend, TintIsClampedAndAppliedFirst) {
  // Clamps to (128, 0, 255): 100 scaled by 128 / 255 is 50, green 0, blue unchanged at 100.
  KitSetDrawTint(128, -5, 300);
  Rgba out = DrawOne({100, 100, 100, 255}, 0, 255, 1);
  EXPECT_EQ(out.r, 50);
  EXPECT_EQ(out.g, 0);
  EXPECT_EQ(out.b, 100);
  // Mode 10 inverts after the tint: 255 - 50, 255 - 0, 255 - 100.
  KitBackBuffer().Resize(1, 1, 0, 0, 0, 255);
  out = DrawOne({100, 100, 100, 255}, 10, 255, 1);
  EXPECT_EQ(out.r, 205);
  EXPECT_EQ(out.g, 255);
  EXPECT_EQ(out.b, 155);
}

TEST_F(kit_blend, ValueIsClamped) {
  int mode = 0, value = 0;
  KitSetBlendMode(1, 300);
  KitGetBlendMode(&mode, &value);
  EXPECT_EQ(value, 255);
  KitSetBlendMode(1, -7);
  KitGetBlendMode(&mode, &value);
  EXPECT_EQ(value, 0);
  // Each channel is clamped, (-1, 128, 999) becoming (0, 128, 255), and packed as 0xRRGGBB.
  EXPECT_EQ(KitMakeColor(-1, 128, 999), 0x0080FFu);
}

TEST_F(kit_blend, MaskWeights) {
  // A mask byte b weights the target against the source: div255(200 * b + 100 * (255 - b)), so 0
  // gives 100, 255 gives 200 and 128 gives 150.
  KitCreateMaskBuffer();
  KitEnableMaskBuffer(1);
  const struct {
    int b, expected;
  } cases[] = {{0, 100}, {128, 150}, {255, 200}};
  for (const auto& c : cases) {
    KitBackBuffer().Resize(1, 1, 200, 200, 200, 255);
    // Writing the mask byte directly sets the weight of the single pixel.
    KitRender().mask[0] = static_cast<uint8_t>(c.b);
    EXPECT_EQ(DrawOne({100, 100, 100, 255}, 1, 255, 1).r, c.expected) << "mask " << c.b;
  }
  // Shapes take the same path.
  KitBackBuffer().Resize(1, 1, 200, 200, 200, 255);
  KitRender().mask[0] = 128;
  KitSetBlendMode(1, 255);
  // A rectangle of the same colour must be weighted the same way and give 150.
  KitDrawRectangle(0, 0, 1, 1, KitMakeColor(100, 100, 100), 1);
  EXPECT_EQ(ReadTarget().r, 150);
}

struct AlphaCase {
  const char* name;
  Rgba before;
  int mode, value;
  Rgba src;
  Rgba expected;
  // Only the opaque-copy case sets 0; every other case draws with the transparency flag.
  int trans = 1;
};

TEST_F(kit_blend, AlphaTargetTable) {
  // Each row starts from 'before' on its own alpha target. For a half source over a half pixel,
  // alpha is 128 + div255(128 * 127) = 192 and colour is (100 * 128 + 200 * 64) / 192 = 133. A
  // value of 0 over alpha 0 gives all zeros rather than the stored 200s.
  const AlphaCase cases[] = {
      {"none replaces colour and alpha", {200, 200, 200, 255}, 0, 255, {100, 100, 100, 128}, {100, 100, 100, 128}},
      {"none replaces with a transparent pixel", {200, 200, 200, 255}, 0, 255, {10, 20, 30, 0}, {10, 20, 30, 0}},
      {"none ignores the value", {200, 200, 200, 255}, 0, 0, {100, 100, 100, 128}, {100, 100, 100, 128}},
      {"none without the flag copies opaque", {200, 200, 200, 0}, 0, 255, {100, 100, 100, 0}, {100, 100, 100, 255}, 0},
      {"over an opaque pixel", {200, 200, 200, 255}, 1, 255, {100, 100, 100, 128}, {150, 150, 150, 255}},
      {"over a transparent pixel", {200, 200, 200, 0}, 1, 255, {100, 100, 100, 128}, {100, 100, 100, 128}},
      {"over a half pixel", {200, 200, 200, 128}, 1, 255, {100, 100, 100, 128}, {133, 133, 133, 192}},
      {"over with value 128", {200, 200, 200, 255}, 1, 128, {100, 100, 100, 255}, {150, 150, 150, 255}},
      {"value 0 leaves the pixel", {200, 200, 200, 128}, 1, 0, {100, 100, 100, 255}, {200, 200, 200, 128}},
      {"nothing over nothing", {200, 200, 200, 0}, 1, 0, {100, 100, 100, 255}, {0, 0, 0, 0}},
      {"inverted source over", {200, 200, 200, 0}, 10, 255, {100, 100, 100, 255}, {155, 155, 155, 255}},
      {"inverted source, value 128", {200, 200, 200, 255}, 10, 128, {100, 100, 100, 255}, {177, 177, 177, 255}},
      {"inverted source, value 0", {200, 200, 200, 255}, 10, 0, {100, 100, 100, 255}, {200, 200, 200, 255}},
      {"add keeps alpha", {200, 200, 200, 128}, 2, 255, {40, 40, 40, 255}, {240, 240, 240, 128}},
      {"add, value 128", {200, 200, 200, 128}, 2, 128, {100, 100, 100, 255}, {250, 250, 250, 128}},
      {"add, value 0", {200, 200, 200, 128}, 2, 0, {100, 100, 100, 255}, {200, 200, 200, 128}},
      {"subtract keeps alpha", {200, 200, 200, 128}, 3, 128, {100, 100, 100, 255}, {150, 150, 150, 128}},
      {"subtract, value 255", {200, 200, 200, 128}, 3, 255, {100, 100, 100, 255}, {100, 100, 100, 128}},
      {"subtract, value 0", {200, 200, 200, 128}, 3, 0, {100, 100, 100, 255}, {200, 200, 200, 128}},
      {"multiply keeps alpha", {200, 200, 200, 77}, 4, 255, {100, 100, 100, 255}, {78, 78, 78, 77}},
      {"multiply ignores the value", {200, 200, 200, 77}, 4, 0, {100, 100, 100, 255}, {78, 78, 78, 77}},
      {"alpha multiply keeps alpha", {200, 200, 200, 77}, 11, 128, {100, 100, 100, 255}, {139, 139, 139, 77}},
      {"alpha multiply, value 255", {200, 200, 200, 77}, 11, 255, {100, 100, 100, 255}, {78, 78, 78, 77}},
      {"alpha multiply, value 0", {200, 200, 200, 77}, 11, 0, {100, 100, 100, 255}, {200, 200, 200, 77}},
  };
  for (const AlphaCase& c : cases) {
    // Each case goes back to the back buffer, drops every handle and makes a new 1 x 1 target with
    // alpha.
    KitSetDrawTarget(kKitBackBufferTarget);
    KitHandles().Clear();
    const int target = KitCreateRenderTarget(1, 1, 1);
    ASSERT_EQ(KitSetDrawTarget(target), 0);
    // Mode 0 with the flag replaces colour and alpha exactly, as the first rows show, so 'before'
    // is stored as given.
    DrawOne(c.before, 0, 255, 1);
    const Rgba out = DrawOne(c.src, c.mode, c.value, c.trans);
    EXPECT_EQ(out.r, c.expected.r) << c.name;
    EXPECT_EQ(out.g, c.expected.g) << c.name;
    EXPECT_EQ(out.b, c.expected.b) << c.name;
    EXPECT_EQ(out.a, c.expected.a) << c.name;
  }
}

TEST_F(kit_blend, MaskWeighsTheReplaceOntoAlphaTargets) {
  const int target = KitCreateRenderTarget(1, 1, 1);
  ASSERT_EQ(KitSetDrawTarget(target), 0);
  DrawOne({200, 200, 200, 255}, 0, 255, 1);
  KitCreateMaskBuffer();
  KitEnableMaskBuffer(1);
  KitRender().mask[0] = 128;
  // Weight 127 of the new (100, alpha 0): div255(200 * 128 + 100 * 127) = 150,
  // div255(255 * 128 + 0 * 127) = 128.
  const Rgba out = DrawOne({100, 100, 100, 0}, 0, 255, 1);
  EXPECT_EQ(out.r, 150);
  EXPECT_EQ(out.a, 128);
  // The mask is disabled and deleted here, because TearDown only clears handles.
  KitEnableMaskBuffer(0);
  KitDeleteMaskBuffer();
}

TEST_F(kit_blend, FastPathsMatchTheGeneralFormula) {
  // Rows long enough for the vector paths, every source alpha and colour
  // mixed, compared with the per-pixel formula.
  ImageRgba src = MakeHorizontalGradient(257, 1, ColourRgba{0, 90, 255, 0}, ColourRgba{255, 10, 0, 255});
  const int img = LoadGeneratedImage(src);
  const struct {
    int mode, value, tint;
  } passes[] = {{0, 255, 255}, {1, 255, 255}, {1, 100, 255}, {1, 200, 77}, {10, 160, 200}, {2, 90, 255}, {2, 255, 60},
                {3, 255, 255}, {3, 120, 90},  {11, 255, 255}, {11, 70, 200}};
  for (const auto& p : passes) {
    KitBackBuffer().Resize(257, 1, 50, 150, 250, 255);
    KitSetDrawTint(p.tint, 255, p.tint);
    KitSetBlendMode(p.mode, p.value);
    KitDrawImage(0, 0, img, 1);
    // Built by hand to match the state used for the draw: mode, value, and red and blue tint, with
    // neutralTint only when the tint is 255.
    KitBlendPass pass;
    pass.mode = p.mode;
    pass.value = p.value;
    pass.tint[0] = pass.tint[2] = p.tint;
    pass.neutralTint = p.tint == 255;
    std::vector<uint8_t> expected(257 * 4);
    for (int x = 0; x < 257; ++x) {
      uint8_t d[4] = {50, 150, 250, 255};
      // One pixel at a time never takes a vector path.
      KitBlendRow(d, &src.pixels[static_cast<size_t>(x) * 4], nullptr, 1, pass);
      std::copy(d, d + 4, expected.begin() + x * 4);
    }
    EXPECT_EQ(KitBackBuffer().pixels, expected) << "mode " << p.mode << " value " << p.value;
  }
  KitSetDrawTint(255, 255, 255);
}

}  // namespace
