// Picture drawing: which pictures each layer draws, the order of the kit
// calls one picture makes (mask, sampling, blend, tint, draw, brighten pass,
// restore), the colour offsets and the tint, the cell chosen, culling, the
// cut-out, four-point and turned images, and the pixels some of them leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/kit_image_loader.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "support/picture_draw_fixture.h"

namespace {

// A packed effect colour of three components 0..200.
constexpr int32_t Packed(int32_t r, int32_t g, int32_t b) { return r << 16 | g << 8 | b; }

class presentation_picture_draw : public PictureDrawTest {
 protected:
  // A 4 x 4 image picture at (0, 0) whose cell is the handle `cell` (which
  // need not be an image for tests that read the trace).
  static Picture Small(int32_t number = 1, int cell = 7) { return ImagePicture(number, cell, 4, 4); }
  // The calls one picture makes, drawn alone.
  std::vector<std::string> CallsOf(Picture p) {
    TakeTrace();
    DrawPicture(p, true);
    return TakeTrace();
  }
  // Draws the picture alone, the trace holding its calls.
  void DrawAlone(Picture& p) {
    TakeTrace();
    DrawPicture(p, true);
  }
  // The first traced call with the prefix, or "" when there is none.
  std::string First(std::string_view prefix) {
    const std::vector<std::string> calls = TracedCalls(prefix);
    return calls.empty() ? "" : calls.front();
  }
};

TEST_F(presentation_picture_draw, LayersByNumber) {
  const struct {
    int32_t number;
    int layer;
  } cases[] = {{-100001, -2}, {-100000, -2}, {-99999, -1}, {-1, -1}, {0, 0}, {99999, 0}, {100000, 1}, {200000, 1}};
  for (const auto& c : cases) {
    for (int layer = -3; layer <= 2; ++layer) {
      EXPECT_EQ(IsInPictureLayer(c.number, layer), layer == c.layer) << c.number << " in " << layer;
    }
    Show(Small(c.number, 1000 + c.layer));
  }
  for (int layer = -2; layer <= 1; ++layer) {
    TakeTrace();
    DrawPictureLayer(layer);
    const std::string cell = std::to_string(1000 + layer);
    const std::vector<std::string> draws = TracedCalls("KitDrawImageStretched");
    ASSERT_EQ(draws.size(), 2u) << layer;
    for (const std::string& draw : draws) EXPECT_EQ(draw, "KitDrawImageStretched(0, 0, 4, 4, " + cell + ", 1)");
  }
  // The scene's own walk of layer -2 leaves mask use to the scene.
  gMaskScreen.on = 1;
  TakeTrace();
  DrawPicturesBelowMap();
  EXPECT_EQ(TracedCalls("KitDrawImageStretched").size(), 2u);
  EXPECT_TRUE(TracedCalls("KitEnableMaskBuffer(0)").size() == 2u);  // one per picture (mask flag 0)
  EXPECT_NE(trace.back(), "KitEnableMaskBuffer(0)");
  // Any other code draws nothing but still ends mask use.
  TakeTrace();
  DrawPictureLayer(5);
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"KitEnableMaskBuffer(0)"});
  gMaskScreen.on = 0;
  DrawPictureLayer(5);
  EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(presentation_picture_draw, OnePictureSetsItsStateDrawsAndRestores) {
  Picture p = Small();
  p.blendMode = 1;
  p.opacity = p.opacityStart = 128;
  p.nearestSampling = 1;
  gSmoothingMode = 2;
  const std::vector<std::string> want = {
      "KitSetSamplingMode(0)",       "KitSetBlendMode(2, 128)",        "KitSetDrawTint(255, 255, 255)",
      "KitDrawImageStretched(0, 0, 4, 4, 7, 1)", "KitSetBlendMode(0, 255)", "KitSetDrawTint(255, 255, 255)",
      "KitSetSamplingMode(2)",
  };
  EXPECT_EQ(CallsOf(p), want);
}

TEST_F(presentation_picture_draw, TheBlendTableAndSettingsPastIt) {
  const int kitModes[] = {1, 2, 3, 11, 10, 1, 1, 1};
  const int32_t settings[] = {0, 1, 2, 3, 4, 5, 9, -1};
  for (int i = 0; i < 8; ++i) {
    Picture p = Small();
    p.blendMode = settings[i];
    DrawAlone(p);
    EXPECT_EQ(First("KitSetBlendMode"), "KitSetBlendMode(" + std::to_string(kitModes[i]) + ", 255)") << settings[i];
  }
}

TEST_F(presentation_picture_draw, TheCellShown) {
  Picture p = Small();
  p.cells = {11, 12, 13};
  const struct {
    int32_t pattern;
    int cell;  // 0: nothing drawn
  } cases[] = {{0, 0}, {1, 11}, {2, 12}, {3, 13}, {4, 13}, {-1, 13}, {-2000000000, 13}};
  for (const auto& c : cases) {
    p.pattern = c.pattern;
    const std::vector<std::string> calls = CallsOf(p);
    if (c.cell == 0) {
      EXPECT_TRUE(calls.empty()) << c.pattern;
    } else {
      EXPECT_EQ(calls[2], "KitDrawImageStretched(0, 0, 4, 4, " + std::to_string(c.cell) + ", 1)") << c.pattern;
    }
  }
  // A running pattern animation shows its own pattern.
  p.pattern = 1;
  p.animStep = 1;
  p.animPattern = 2;
  EXPECT_EQ(CallsOf(p)[2], "KitDrawImageStretched(0, 0, 4, 4, 12, 1)");
  p.cells.clear();
  EXPECT_TRUE(CallsOf(p).empty());
}

TEST_F(presentation_picture_draw, AnEraseFadesFromItsTargetOpacity) {
  // Opacity 200 erased over 20 frames, 10 left: 100.
  Picture p = Small();
  p.opacity = 200;
  p.opacityStart = 0;
  p.erasing = 1;
  p.duration = 20;
  p.framesLeft = 10;
  DrawAlone(p);
  EXPECT_EQ(First("KitSetBlendMode"), "KitSetBlendMode(1, 100)");
  EXPECT_EQ(p.drawState, 100);
  // Not erasing, the same values interpolate: 200 + (0 - 200) x 10 / 20.
  p.erasing = 0;
  p.opacity = 200;
  p.opacityStart = 50;
  TakeTrace();
  DrawPicture(p, true);
  EXPECT_EQ(First("KitSetBlendMode"), "KitSetBlendMode(1, 125)");
  // Nothing is drawn at opacity 0 or below.
  p.opacity = p.opacityStart = 0;
  EXPECT_TRUE(CallsOf(p).empty());
}

TEST_F(presentation_picture_draw, ABrightColourDrawsASecondAdditivePass) {
  const int grey = LoadGeneratedImage(MakeSolidImage(4, 4, ColourRgba{100, 100, 100, 255}));
  Picture p = Small(1, grey);
  p.tint[0] = p.tintStart[0] = 254;  // colour 200/100/100
  const std::string draw = "KitDrawImageStretched(0, 0, 4, 4, " + std::to_string(grey) + ", 1)";
  const std::vector<std::string> want = {
      "KitSetBlendMode(1, 255)", "KitSetDrawTint(255, 255, 255)", draw, "KitSetDrawTint(254, 0, 0)",
      "KitSetBlendMode(2, 255)", draw, "KitSetBlendMode(0, 255)", "KitSetDrawTint(255, 255, 255)",
  };
  EXPECT_EQ(CallsOf(p), want);
  const unsigned int pixel = PixelAt(1, 1);
  EXPECT_NEAR(static_cast<int>(pixel >> 16), 199, 1);
  EXPECT_EQ(pixel & 0xFFFF, 0x6464u);
  // Neutral: one draw.
  p.tint[0] = p.tintStart[0] = 0;
  EXPECT_EQ(CallsOf(p).size(), 5u);
  // A darker colour only tints: 100/50/100 gives green 255 - 127.
  p.tint[1] = p.tintStart[1] = -127;
  DrawAlone(p);
  EXPECT_EQ(TracedCalls("KitSetDrawTint").front(), "KitSetDrawTint(255, 128, 255)");
}

TEST_F(presentation_picture_draw, ColourEffectsAsComputedByHand) {
  const auto firstTints = [&](Picture p) {
    DrawAlone(p);
    return TracedCalls("KitSetDrawTint");
  };
  Picture p = Small();
  // Flash (150, 100, 100) with 5 of 10 left: trunc(2.55 x 50 x 2 x 5 / 10).
  p.flashColour = Packed(150, 100, 100);
  p.flashLeft = 5;
  p.flashLength = 10;
  EXPECT_EQ(firstTints(p)[1], "KitSetDrawTint(127, 0, 0)");
  // Swell of 10 with 2 left: h 5, w (5 - 3) / 5, no factor 2: 51.
  p = Small();
  p.swellColour = Packed(150, 100, 100);
  p.swellLeft = 2;
  p.swellLength = 10;
  EXPECT_EQ(firstTints(p)[1], "KitSetDrawTint(51, 0, 0)");
  p.swellLength = 1;  // no middle: nothing (and no division by zero)
  EXPECT_EQ(firstTints(p).size(), 2u);
  // Tone (50, 100, 100) at rest: 2.55 x -50 x 2 truncates to -254.
  p = Small();
  p.toneTarget = Packed(50, 100, 100);
  EXPECT_EQ(firstTints(p)[0], "KitSetDrawTint(1, 255, 255)");
  // Half-way from neutral over 4: the bracket -50 + 2 x 50 / 4 = -25.
  p.toneStart = Packed(100, 100, 100);
  p.toneLength = 4;
  p.toneLeft = 2;
  EXPECT_EQ(firstTints(p)[0], "KitSetDrawTint(128, 255, 255)");
  p.toneLength = 0;  // a length of 0 with frames left divides by 1
  EXPECT_EQ(firstTints(p)[0], "KitSetDrawTint(255, 255, 255)");
  // Blink (150, 100, 100), period 10 at phase 3: 7 / 10 of a flash.
  for (const int32_t mode : {0, 1}) {
    p = Small();
    p.blinkColour = Packed(150, 100, 100);
    p.blinkPeriod = 10;
    p.blinkPhase = 3;
    p.blinkMode = mode;
    EXPECT_EQ(firstTints(p)[1], "KitSetDrawTint(178, 0, 0)") << mode;
  }
  p.blinkMode = 2;
  EXPECT_EQ(firstTints(p).size(), 2u);
}

TEST_F(presentation_picture_draw, AScreenToneDarkensTheMapLayersFromVersion306) {
  gSystemState.screenTone.toneCurrent[0] = -100;
  const struct {
    int version;
    int32_t number;
    int red;
  } cases[] = {{306, -5, 155}, {305, -5, 255}, {306, 0, 255}, {306, -100001, 155}};
  for (const auto& c : cases) {
    SetDataVersion(c.version);
    EXPECT_EQ(CallsOf(Small(c.number))[1], "KitSetDrawTint(" + std::to_string(c.red) + ", 255, 255)")
        << c.version << ", " << c.number;
  }
}

TEST_F(presentation_picture_draw, OffScreenUnrotatedImagesAreCulled) {
  // 640 x 480 at scale 1; a 20 x 20 picture.
  const struct {
    double x, y;
    bool drawn;
  } cases[] = {
      {0, -5, true},     // top 5 above
      {0, -30, true},    // bottom 10 above
      {0, -31, false},   // bottom 11 above
      {640, 0, true},    // left on the right edge
      {641, 0, false},   // left past it
      {-20, 0, true},    // right edge at 0
      {-21, 0, false},   // right edge before it
      {0, 480, true},    // top on the bottom edge
      {0, 481, false},
  };
  for (const auto& c : cases) {
    Picture p = ImagePicture(1, 7, 20, 20, c.x, c.y);
    EXPECT_EQ(!CallsOf(p).empty(), c.drawn) << c.x << ", " << c.y;
  }
  // A turned picture is never culled.
  Picture p = ImagePicture(1, 7, 20, 20, 5000, 5000);
  p.angle = p.angleStart = 1;
  EXPECT_FALSE(CallsOf(p).empty());
  // At scale 2 the bounds are game pixels: 320 x 240.
  SetScreen(320, 240, 2);
  EXPECT_FALSE(CallsOf(ImagePicture(1, 7, 20, 20, 320, 0)).empty());
  EXPECT_TRUE(CallsOf(ImagePicture(1, 7, 20, 20, 321, 0)).empty());
}

TEST_F(presentation_picture_draw, MeasuringChangesNoKitStateButRefreshesTheGeometry) {
  Picture p = Small();
  p.xTarget = 33.0;
  p.rangeFlag = 1;
  p.nearestSampling = 1;
  gMaskScreen.on = 1;
  DrawPicture(p, false);
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(p.drawLeft, 33.0);
  EXPECT_EQ(p.drawState, -1);
  // Four-point corners too.
  p.fourPoint = 1;
  p.cornerX[3] = p.cornerXStart[3] = 12.0;
  DrawPicture(p, false);
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(p.drawCornerX[3], 12.0);
  // A picture without graphics is not even laid out.
  p.graphicsReleased = 1;
  p.cornerX[3] = p.cornerXStart[3] = 50.0;
  DrawPicture(p, false);
  EXPECT_EQ(p.drawCornerX[3], 12.0);
  p.graphicsReleased = 0;
  p.loadFailed = 1;
  DrawPicture(p, false);
  EXPECT_EQ(p.drawCornerX[3], 12.0);
}

TEST_F(presentation_picture_draw, MaskUseFollowsTheRangeFlagWhileTheMaskScreenIsOn) {
  const struct {
    int32_t flag;
    const char* call;  // "" for none
  } cases[] = {{1, "KitEnableMaskBuffer(1)"}, {0, "KitEnableMaskBuffer(0)"}, {-1, "KitEnableMaskBuffer(0)"}, {2, ""}};
  for (const auto& c : cases) {
    Picture p = Small();
    p.rangeFlag = c.flag;
    gMaskScreen.on = 1;
    const std::vector<std::string> calls = CallsOf(p);
    EXPECT_EQ(calls.front().rfind("KitEnableMaskBuffer", 0) == 0 ? calls.front() : "", c.call) << c.flag;
    gMaskScreen.on = 0;
    EXPECT_TRUE(CallsOf(p).front().rfind("KitEnableMaskBuffer", 0) != 0);
  }
}

TEST_F(presentation_picture_draw, ACutOutIsMadeAndDeletedAtEveryDraw) {
  const int image = LoadGeneratedImage(MakeNumberedTiles(4, 4, 2, 2));
  Picture p = Small(1, image);
  p.cutOut = 1;
  p.cutX = 2;
  p.cutY = 3;
  p.cutWidth = 4;
  p.cutHeight = 5;
  p.tint[2] = p.tintStart[2] = 10;  // a brighten pass: two of each
  const int before = KitGetImageCount();
  DrawAlone(p);
  const std::string make = "KitCreateSubImage(2, 3, 4, 5, " + std::to_string(image) + ")";
  EXPECT_EQ(TracedCalls("KitCreateSubImage"), (std::vector<std::string>{make, make}));
  const std::vector<std::string> deletes = TracedCalls("KitDeleteHandle");
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_NE(deletes[0], deletes[1]);  // a new handle each time
  EXPECT_EQ(KitGetImageCount(), before);
  // The handle drawn is the one deleted.
  const std::string drawn = TracedCalls("KitDrawImageStretched")[0];
  const std::string handle = deletes[0].substr(deletes[0].find('(') + 1);
  EXPECT_NE(drawn.find(", " + handle.substr(0, handle.size() - 1) + ", 1)"), std::string::npos) << drawn;
}

TEST_F(presentation_picture_draw, FourPointPicturesDrawAQuadInOutputPixels) {
  SetScreen(320, 240, 2);
  Picture p = Small();
  p.fourPoint = 1;
  const double x[4] = {10, 50, 12, 48};  // TL, TR, BL, BR
  const double y[4] = {20, 22, 60, 58};
  for (int i = 0; i < 4; ++i) {
    p.cornerX[i] = p.cornerXStart[i] = x[i];
    p.cornerY[i] = p.cornerYStart[i] = y[i];
  }
  DrawAlone(p);
  EXPECT_EQ(TracedCalls("KitDrawImageQuadF"),
            std::vector<std::string>{"KitDrawImageQuadF(20, 40, 100, 44, 96, 116, 24, 120, 7, 1)"});
}

TEST_F(presentation_picture_draw, TurnedImagesByDataVersion) {
  // 40 x 20 turned a quarter at zoom 150 x 120, focus none, scale 2.
  SetScreen(320, 240, 2);
  Picture p = ImagePicture(1, 7, 40, 20, 100, 50);
  p.angle = p.angleStart = 900;
  p.zoomX = p.zoomXStart = 150.0;
  p.zoomY = p.zoomYStart = 120.0;
  p.anchor = p.anchorStart = 1;
  SetDataVersion(229);
  DrawAlone(p);
  // One scale: zoom x 150 x 0.01 x 2.
  EXPECT_EQ(First("KitDrawImage"), "KitDrawImageRotatedF(200, 100, 3, 1.57079632675, 7, 1, 0, 0)");
  p.zoomX = p.zoomXStart = 100.0;  // exactly 100: the zoom y counts
  TakeTrace();
  DrawPicture(p, true);
  EXPECT_EQ(First("KitDrawImage"), "KitDrawImageRotatedF(200, 100, 2.4, 1.57079632675, 7, 1, 0, 0)");
  SetDataVersion(230);
  p.zoomX = p.zoomXStart = 150.0;
  TakeTrace();
  DrawPicture(p, true);
  EXPECT_EQ(First("KitDrawImage"), "KitDrawImageRotatedAtFast(200, 100, 20, 10, 3, 2.4, 1.5707964, 7, 1, 0, 0)");
  // Anchor 5: the layout's centre is half a width right and at the top;
  // the drawing moves it back by half the drawn width and down by half the
  // drawn height.
  p.anchor = p.anchorStart = 5;
  TakeTrace();
  DrawPicture(p, true);
  // x: 2 x (100 + 40 x 150 / 200) - 40 x 3 / 2; y: 2 x 50 + 20 x 2.4 / 2.
  EXPECT_EQ(First("KitDrawImage"), "KitDrawImageRotatedAtFast(200, 124, 20, 10, 3, 2.4, 1.5707964, 7, 1, 0, 0)");
  // A focus of 50 % halves the scales.
  p.focusTargetZoom = 50;
  TakeTrace();
  DrawPicture(p, true);
  EXPECT_NE(First("KitDrawImage").find(", 1.5, 1.2, "), std::string::npos) << First("KitDrawImage");
}

TEST_F(presentation_picture_draw, ThinUnrotatedImagesDrawNothingButRestore) {
  Picture p = ImagePicture(1, 7, 40, 20, 10, 10);
  p.zoomX = p.zoomXStart = 2.0;  // 0.8 pixels wide
  const std::vector<std::string> calls = CallsOf(p);
  EXPECT_TRUE(TracedCalls("KitDrawImage").empty());
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "KitSetDrawTint(255, 255, 255)");
}

TEST_F(presentation_picture_draw, PixelsOfAnImageAtScaleTwo) {
  SetScreen(320, 240, 2);
  const int red = LoadGeneratedImage(MakeSolidImage(8, 4, ColourRgba{255, 0, 0, 255}));
  Show(ImagePicture(3, red, 8, 4, 10, 20));
  DrawPictureLayer(0);
  EXPECT_EQ(PixelAt(20, 40), 0xFF0000u);
  EXPECT_EQ(PixelAt(35, 47), 0xFF0000u);
  EXPECT_EQ(PixelAt(36, 47), 0x000000u);
  EXPECT_EQ(PixelAt(19, 40), 0x000000u);
}

}  // namespace
