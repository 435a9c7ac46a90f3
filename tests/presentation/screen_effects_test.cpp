// The screen tone, the flash and the two screen filters, stepped frame by
// frame and drawn into the headless kit's back buffer.
#include <gtest/gtest.h>

#include <climits>

#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "support/presentation_fixture.h"

namespace {

// The scene and the comparison helpers cover this whole area, which SetUp also makes the game
// screen.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Each test starts from a default SystemState. TearDown also returns the draw target to the back
// buffer, because the filter tests leave it on other targets.
class presentation_screen_effects : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    gScreenWidth = kWidth;
    gScreenHeight = kHeight;
    // Tone, flash and filter timing depend on gFrameStep, so it is fixed at 1 unless a test
    // changes it.
    gFrameStep = 1;
    gSystemState = SystemState();
  }
  void TearDown() override {
    gFrameStep = 1;
    gSystemState = SystemState();
    KitSetDrawTarget(kKitBackBufferTarget);
    PresentationTest::TearDown();
  }
  // Writes only the current tone, not its start or target, so ApplyScreenTone sees it directly
  // without an update step.
  static void SetTone(int16_t r, int16_t g, int16_t b) {
    int16_t* c = gSystemState.screenTone.toneCurrent;
    c[0] = r, c[1] = g, c[2] = b;
  }
  // A picture with every colour channel in use, drawn onto the current
  // target.
  static int MakeScene() {
    // Eight 80-pixel columns with different red and green and a blue of 90, plus a white square at
    // (300, 200) to (340, 240), so hue, saturation and blur changes all show. Blend none makes
    // each rectangle replace the pixels beneath it.
    const int image = KitCreateRenderTarget(kWidth, kHeight, 0);
    KitSetDrawTarget(image);
    KitSetBlendMode(kKitBlendNone, 255);
    for (int i = 0; i < 8; ++i) KitDrawRectangle(i * 80, 0, i * 80 + 80, kHeight, KitMakeColor(i * 36, 200 - i * 20, 90), 1);
    KitDrawRectangle(300, 200, 340, 240, 0xFFFFFF, 1);
    KitSetDrawTarget(kKitBackBufferTarget);
    return image;
  }
  // Copies the image with no blending and a white tint, so the target starts as an exact copy of
  // the scene.
  static void DrawOnto(int target, int image) {
    KitSetDrawTarget(target);
    KitSetBlendMode(kKitBlendNone, 255);
    KitSetDrawTint(255, 255, 255);
    KitDrawImage(0, 0, image, 0);
    KitSetDrawTarget(kKitBackBufferTarget);
  }
  // Samples every fifth column and every seventh row, 128 x 69 points. It overwrites the back
  // buffer with the reference, so it can judge only once per drawing.
  static bool SameAsBackBuffer(int image) {
    // Draw the reference into a second target and compare by copying both
    // through the back buffer.
    std::vector<unsigned> reference;
    std::vector<unsigned> screen;
    for (int y = 0; y < kHeight; y += 7) {
      for (int x = 0; x < kWidth; x += 5) screen.push_back(PixelAt(x, y));
    }
    KitSetBlendMode(kKitBlendNone, 255);
    KitDrawImage(0, 0, image, 0);
    for (int y = 0; y < kHeight; y += 7) {
      for (int x = 0; x < kWidth; x += 5) reference.push_back(PixelAt(x, y));
    }
    return reference == screen;
  }
};

TEST_F(presentation_screen_effects, TheToneTintsDarkComponentsAndFillsBrightOnes) {
  struct Case {
    int16_t r, g, b;
    int32_t tint[3];
    unsigned fill;
  } cases[] = {
      {-255, 0, 0, {0, 255, 255}, 0x000000},
      {100, -50, 0, {255, 205, 255}, 0x640000},
      {10, 10, 10, {7, 7, 7}, 0x0A0A0A},  // all bright: the caller's tint stands
  };
  for (const Case& c : cases) {
    SetTone(c.r, c.g, c.b);
    // Starting at 7 shows whether the call wrote the tint. In the second case any negative channel
    // sets every tint channel: 255 plus a negative component (green -50 gives 205) and 255
    // elsewhere. The fill keeps only the positive part, so red 100 fills 0x640000.
    int32_t tint[3] = {7, 7, 7};
    gSystemState.ApplyScreenTone(false, tint);
    EXPECT_EQ(tint[0], c.tint[0]) << c.r;
    EXPECT_EQ(tint[1], c.tint[1]) << c.r;
    EXPECT_EQ(tint[2], c.tint[2]) << c.r;
    KitSetBlendMode(kKitBlendNone, 255);
    KitClearDrawTarget();
    // The additive pass draws onto a cleared target, so each pixel equals the fill; both corners
    // are checked to show it covers the whole screen.
    gSystemState.ApplyScreenTone(true, nullptr);
    EXPECT_EQ(PixelAt(5, 5), c.fill) << c.r;
    EXPECT_EQ(PixelAt(kWidth - 1, kHeight - 1), c.fill) << c.r;
    int mode = 0, value = 0;
    KitGetBlendMode(&mode, &value);
    EXPECT_EQ(mode, kKitBlendAdd) << "the additive pass leaves the blend mode to its caller";
  }
}

TEST_F(presentation_screen_effects, AToneFadeShowsItsStartFirstAndItsTargetAfterTheLastFrame) {
  for (int step : {1, 2}) {
    gFrameStep = step;
    ScreenTone& tone = gSystemState.screenTone;
    tone = ScreenTone();
    tone.toneStart[0] = 40;
    tone.toneTarget[0] = -200;
    tone.toneLeft = tone.toneDuration = 20;
    std::vector<int> shown;
    // Each update shows one value until toneLeft drops below 0: 21 values at step 1 and 11 at step
    // 2, with the target appearing only on the last.
    while (tone.toneLeft >= 0) {
      gSystemState.UpdateScreenEffects();
      shown.push_back(tone.toneCurrent[0]);
    }
    EXPECT_EQ(shown.front(), 40) << step;
    EXPECT_EQ(shown.back(), -200) << step;
    EXPECT_NE(shown[shown.size() - 2], -200) << step;
    EXPECT_EQ(shown.size(), static_cast<size_t>(20 / step + 1)) << step;
    gSystemState.UpdateScreenEffects();
    EXPECT_EQ(tone.toneCurrent[0], -200) << "the target stays";
  }
}

// A fade of no length sets the target at once and leaves toneLeft at -1.
TEST_F(presentation_screen_effects, AToneOfNoFramesAppliesItsTargetAtOnce) {
  ScreenTone& tone = gSystemState.screenTone;
  tone.toneTarget[1] = 120;
  tone.toneLeft = 0;
  tone.toneDuration = 0;
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(tone.toneCurrent[1], 120);
  EXPECT_EQ(tone.toneLeft, -1);
  // A saved tone with frames left and no length does the same.
  tone.toneTarget[1] = -30;
  tone.toneLeft = 9;
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(tone.toneCurrent[1], -30);
}

TEST_F(presentation_screen_effects, TheFlashFadesByTheFrameStepAndNeverDividesByZero) {
  ScreenFlash& flash = gSystemState.screenFlash;
  flash.flashLeft = flash.flashDuration = 10;
  std::vector<int> alphas;
  for (int i = 0; i < 3; ++i) {
    alphas.push_back(FlashAlpha(flash));
    gSystemState.UpdateScreenEffects();
  }
  // 255 x 9 / 10 = 229 and 255 x 8 / 10 = 204, truncated.
  EXPECT_EQ(alphas, (std::vector<int>{255, 229, 204}));
  gFrameStep = 4;
  flash.flashLeft = 2;
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(flash.flashLeft, -2) << "it may end below 0";
  flash.flashLeft = 5;
  // A duration of zero or below gives full alpha instead of a division.
  for (int16_t duration : {0, -1}) {
    flash.flashDuration = duration;
    EXPECT_EQ(FlashAlpha(flash), 255);
  }
}

TEST_F(presentation_screen_effects, HuesWrapByWholeTurnsKeepingTheEnds) {
  struct Case {
    int32_t hue, type, wrapped;
  } cases[] = {{540, 0, 180}, {180, 0, 180}, {-180, 0, -180}, {181, 0, -179}, {-181, 0, 179},
               {-1, 1, 359},  {360, 1, 360},  {361, 1, 1},      {720, 1, 360},  {0, 1, 0},
               {900, 2, 900}, {INT_MAX, 0, 127}, {INT_MIN, 1, 232}};
  for (const Case& c : cases) EXPECT_EQ(WrapFilterHue(c.hue, c.type), c.wrapped) << c.hue << " " << c.type;
}

TEST_F(presentation_screen_effects, TheFilterTimersFallByOneFrameOnlyWhileOn) {
  gFrameStep = 3;
  ScreenFilter& f = gSystemState.screenFilter;
  f.filterSets[0].hsbLeft = 5;
  f.filterSets[1].blurLeft = 1;
  // Although the frame step is 3, each update takes one frame, and a timer at 1 stops at 0.
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(f.filterSets[0].hsbLeft, 5) << "off: the timers stand";
  f.filterOn = 2;  // any value but 0 is on
  gSystemState.UpdateScreenEffects();
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(f.filterSets[0].hsbLeft, 3);
  EXPECT_EQ(f.filterSets[1].blurLeft, 0);
}

TEST_F(presentation_screen_effects, TheThreePassesFilterTheSceneOntoTheBackBuffer) {
  const int scene = MakeScene();
  // Both 1 and 2 count as on.
  for (int32_t on : {1, 2}) {
    gSystemState = SystemState();
    ScreenFilter& f = gSystemState.screenFilter;
    f.filterOn = on;
    f.hueType[0] = 0;
    f.filterSets[0].hsbTarget[0] = 540;  // applied as 180
    f.filterSets[0].hsbTarget[1] = -40;
    f.hueType[1] = 1;
    f.filterSets[1].hsbTarget[0] = -1;  // absolute 359
    // Pass 0 draws the scene onto the filter surface, not the back buffer.
    KitClearDrawTarget();
    gSystemState.ApplyScreenFilters(0);
    ASSERT_NE(f.filterScreen, -1);
    EXPECT_EQ(KitGetDrawTarget(), f.filterScreen);
    KitSetBlendMode(kKitBlendNone, 255);
    KitDrawImage(0, 0, scene, 0);
    // This point lies in the white square, yet it is black, so the scene landed on the filter
    // surface and not on the back buffer.
    EXPECT_EQ(PixelAt(320, 220), 0x000000u);
    gSystemState.ApplyScreenFilters(1);
    gSystemState.ApplyScreenFilters(2);
    EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
    const int reference = KitCreateRenderTarget(kWidth, kHeight, 0);
    DrawOnto(reference, scene);
    // The reference applies set 0 with the hue 540 wrapped to 180 and saturation -40, then set 1
    // with the absolute hue 359.
    KitFilterImage(reference, kKitFilterHsb, 0, 180, -40, 0);
    KitFilterImage(reference, kKitFilterHsb, 1, 359, 0, 0);
    EXPECT_TRUE(SameAsBackBuffer(reference)) << on;
  }
  // A reset deletes every image: the live record makes its surface again.
  KitDeleteAllImages();
  gSystemState.ApplyScreenFilters(0);
  int width = 0, height = 0;
  EXPECT_EQ(KitGetImageSize(gSystemState.screenFilter.filterScreen, &width, &height), 0);
  EXPECT_EQ(KitGetDrawTarget(), gSystemState.screenFilter.filterScreen);
  // Off: pass 0 leaves the back buffer as the target.
  gSystemState.screenFilter.filterOn = 0;
  gSystemState.ApplyScreenFilters(0);
  EXPECT_EQ(KitGetDrawTarget(), kKitBackBufferTarget);
}

TEST_F(presentation_screen_effects, AFadingBlurStartsCappedAndWide) {
  const int scene = MakeScene();
  ScreenFilter& f = gSystemState.screenFilter;
  f.filterOn = 1;
  ScreenFilterSet& set = f.filterSets[0];
  set.blurFrom = 20;
  set.blurTarget = 0;
  set.blurLeft = set.blurDuration = 10;
  set.hsbLeft = set.hsbDuration = 0;  // no colour change
  gSystemState.UpdateScreenEffects();  // 9 of 10 left: 1800, capped at 1600
  gSystemState.ApplyScreenFilters(0);
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawImage(0, 0, scene, 0);
  gSystemState.ApplyScreenFilters(1);
  gSystemState.ApplyScreenFilters(2);
  const int reference = KitCreateRenderTarget(kWidth, kHeight, 0);
  DrawOnto(reference, scene);
  KitFilterImage(reference, kKitFilterBlur, 16, 1600);
  EXPECT_TRUE(SameAsBackBuffer(reference));
  // A blur that has arrived is applied at its target without the cap.
  set.blurLeft = set.blurDuration = 0;
  set.blurTarget = 20;
  gSystemState.ApplyScreenFilters(0);
  KitDrawImage(0, 0, scene, 0);
  gSystemState.ApplyScreenFilters(1);
  gSystemState.ApplyScreenFilters(2);
  DrawOnto(reference, scene);
  KitFilterImage(reference, kKitFilterBlur, 16, 2000);
  EXPECT_TRUE(SameAsBackBuffer(reference));
}

TEST_F(presentation_screen_effects, HostileSavedFilterValuesStayInRange) {
  ScreenFilter& f = gSystemState.screenFilter;
  f.filterOn = 1;
  ScreenFilterSet& set = f.filterSets[0];
  set.hsbTarget[0] = INT_MIN;
  set.hsbFrom[0] = INT_MAX;
  set.hsbLeft = INT_MAX;
  set.hsbDuration = -5;
  set.blurTarget = INT_MAX;
  set.blurFrom = INT_MIN;
  set.blurLeft = INT_MAX;
  set.blurDuration = 0;
  // The filter passes are expected only to run to the end with these values.
  gSystemState.ApplyScreenFilters(0);
  gSystemState.ApplyScreenFilters(1);
  gSystemState.ApplyScreenFilters(2);
  ScreenTone& tone = gSystemState.screenTone;
  tone.toneStart[0] = INT16_MAX;
  tone.toneTarget[0] = INT16_MIN;
  tone.toneLeft = INT16_MAX;
  tone.toneDuration = 1;
  // Frames left far beyond the duration give the start value rather than a value pushed past the
  // int16 range.
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(tone.toneCurrent[0], INT16_MAX);
}

}  // namespace
