// Whole picture scenes drawn through DrawPictureLayer and compared byte for
// byte with PNG goldens in tests/presentation/golden/. The goldens were made
// by this renderer and checked by eye; VESK_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "builder/golden_image.h"
#include "builder/kit_image_loader.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture_draw_calls.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_window_shape.h"
#include "runtime/start_up_globals.h"
#include "support/picture_draw_fixture.h"
#include "vesk_test_paths.h"

namespace {

// Every scene and golden image uses this 320 x 240 screen at scale 1.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Packs channel values of 0 to 255 into one integer, red in bits 16 to 23, green in 8 to 15 and
// blue in 0 to 7; Packed(200, 200, 200) is 0xC8C8C8.
constexpr int32_t Packed(int32_t r, int32_t g, int32_t b) { return r << 16 | g << 8 | b; }

// A 40 x 40 picture: an opaque checker on the left, a translucent blue
// ramp on the right and a soft round edge, so every blend shows.
ImageRgba Swatch() {
  // The checker squares are 5 pixels wide. The right half is then painted over with blue.
  ImageRgba img = MakeCheckerImage(40, 40, 5, ColourRgba{230, 60, 40, 255}, ColourRgba{250, 220, 80, 255});
  for (int y = 0; y < 40; ++y) {
    for (int x = 20; x < 40; ++x) {
      // The alpha falls 6 per row, from 255 at row 0 to 21 at row 39, so it never goes below zero.
      SetPixel(img, x, y, ColourRgba{40, 90, 230, static_cast<uint8_t>(255 - y * 6)});
    }
  }
  // Clears each pixel more than 20 from the centre (19.5, 19.5), which rounds off the corners.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double r = std::hypot(x - 19.5, y - 19.5);
      if (r > 20.0) SetPixel(img, x, y, ColourRgba{0, 0, 0, 0});
    }
  }
  return img;
}

// A 32 x 24 sheet of numbered tiles with a translucent lower row, so turns,
// mirrored quads and both samplings show.
ImageRgba Arrow() {
  ImageRgba img = MakeNumberedTiles(8, 8, 4, 3);
  for (int y = 16; y < 24; ++y) {
    // Sets the alpha byte (offset 3 of the RGBA pixel at row-major index y * 32 + x) to 140 for
    // rows 16 to 23, the bottom row of tiles.
    for (int x = 0; x < 32; ++x) img.pixels[(static_cast<size_t>(y) * 32 + static_cast<size_t>(x)) * 4 + 3] = 140;
  }
  return img;
}

// Fills the whole back buffer with a gradient so translucent pixels blend over known colours in
// each scene.
void Background() {
  const int bg = LoadGeneratedImage(
      MakeHorizontalGradient(kWidth, kHeight, ColourRgba{30, 40, 70, 255}, ColourRgba{200, 180, 140, 255}));
  KitSetBlendMode(0, 255);
  KitDrawImage(0, 0, bg, 0);
}

class presentation_picture_golden : public PictureDrawTest {
 protected:
  void SetUp() override {
    PictureDrawTest::SetUp();
    // The goldens are made at this size and scale, so changing either changes every image.
    SetScreen(kWidth, kHeight, 1);
    gPictureDrawTrace = nullptr;
  }
  static Picture& Add(const Picture& p) { return Show(p); }
  // The test passes only when CompareWithGolden returns an empty string; any other text is printed
  // as the failure.
  static void Match(const std::string& name) {
    const std::string path = std::string(VESK_SOURCE_DIR) + "/tests/presentation/golden/" + name + ".png";
    EXPECT_EQ(CompareWithGolden(path, BackBufferImage()), "");
  }
};

TEST_F(presentation_picture_golden, EveryBlendSetting) {
  Background();
  const int swatch = LoadGeneratedImage(Swatch());
  const int32_t settings[] = {0, 1, 2, 3, 4, 9};
  for (int i = 0; i < 6; ++i) {
    // Columns sit 52 pixels apart starting at x 10; the lower copies get numbers 100 upward so
    // that they don't clash with numbers 1 to 6.
    Picture p = ImagePicture(i + 1, swatch, 40, 40, 10 + i * 52, 20);
    p.blendMode = settings[i];
    Add(p);
    // Below: at opacity 160 and coloured 150/100/50, which brightens red.
    Picture q = p;
    q.number = 100 + i;
    // Setting target and start together keeps each picture at rest, so the image doesn't depend on
    // how far a move has gone.
    q.yTarget = q.yStart = 90;
    q.opacity = q.opacityStart = 160;
    q.tint[0] = q.tintStart[0] = 127;
    q.tint[2] = q.tintStart[2] = -127;
    Add(q);
  }
  DrawPictureLayer(0);
  Match("picture_blend");
}

TEST_F(presentation_picture_golden, TurnedAndFourPointPicturesWithBothSamplings) {
  Background();
  const int arrow = LoadGeneratedImage(Arrow());
  // Set once for the scene; each pair of pictures then differs only in nearestSampling, with the
  // nearest copy shifted 150 pixels right and numbered 10 higher.
  gSmoothingMode = 1;
  for (int nearest = 0; nearest < 2; ++nearest) {
    Picture turned = ImagePicture(1 + nearest * 10, arrow, 32, 24, 60 + nearest * 150, 50);
    turned.anchor = turned.anchorStart = 1;
    turned.angle = turned.angleStart = 300;
    turned.zoomX = turned.zoomXStart = 200.0;
    turned.zoomY = turned.zoomYStart = 150.0;
    turned.nearestSampling = nearest;
    Add(turned);
    Picture quad = ImagePicture(2 + nearest * 10, arrow, 32, 24);
    quad.fourPoint = 1;
    quad.nearestSampling = nearest;
    // The corners are in the order top-left, top-right, bottom-left, bottom-right, so the bottom
    // edge (40 to 110) is narrower than the top edge (20 to 130).
    const double x[4] = {20, 130, 40, 110};
    const double y[4] = {120, 110, 220, 200};
    for (int c = 0; c < 4; ++c) {
      quad.cornerX[c] = quad.cornerXStart[c] = x[c] + nearest * 150;
      quad.cornerY[c] = quad.cornerYStart[c] = y[c];
    }
    Add(quad);
  }
  DrawPictureLayer(0);
  Match("picture_turned");
}

TEST_F(presentation_picture_golden, EffectsMidWay) {
  Background();
  const int swatch = LoadGeneratedImage(Swatch());
  // Lays the pictures on a grid 78 pixels apart, starting at (10, 10).
  const auto at = [&](int32_t number, int column, int row) {
    return ImagePicture(number, swatch, 40, 40, 10 + column * 78, 10 + row * 78);
  };
  // The target y of row 0 is 10 and the start is 90, so with 5 of 10 frames left it is drawn
  // half-way.
  Picture move = at(1, 0, 0);  // half-way from 80 pixels lower, fading in
  move.yStart = 90;
  move.opacityStart = 0;
  move.duration = 10;
  move.framesLeft = 5;
  Add(move);
  Picture flash = at(2, 1, 0);
  flash.flashColour = Packed(200, 200, 200);
  flash.flashLength = 10;
  flash.flashLeft = 5;
  Add(flash);
  Picture tone = at(3, 2, 0);
  tone.toneTarget = Packed(40, 100, 180);
  tone.toneStart = Packed(100, 100, 100);
  tone.toneLength = 10;
  tone.toneLeft = 3;
  Add(tone);
  // Column 3 starts at x 244, so the 40-pixel picture's centre is (264, 30).
  Picture focus = at(4, 3, 0);  // a focus zoom of 150 % about the picture's centre
  focus.focusTargetX = focus.focusStartX = 264;
  focus.focusTargetY = focus.focusStartY = 30;
  focus.focusTargetZoom = 200;
  focus.focusLength = 10;
  focus.focusLeft = 5;
  Add(focus);
  // A shake of amplitude 12 with a half-length of 4, on the first swing with 2 frames left.
  Picture shake = at(5, 0, 1);
  shake.shakeX = 12;
  shake.shakeHalf = 4;
  shake.shakeCount = 1;
  shake.shakeLeft = 2;
  Add(shake);
  Picture beat = at(6, 1, 1);
  beat.beatHalf = 4;
  beat.beatCounter = 3;
  beat.beatZoomX = 40;
  beat.beatZoomY = -20;
  Add(beat);
  Picture turn = at(7, 2, 1);
  turn.effect13Active = 1;
  turn.extraAngleTarget = 900;
  turn.extraAngleLength = 10;
  turn.extraAngleLeft = 5;
  turn.extraOpacityTarget = -100;
  turn.anchor = turn.anchorStart = 1;
  turn.xTarget = turn.xStart = 186 + 20;
  turn.yTarget = turn.yStart = 88 + 20;
  Add(turn);
  Picture axis = at(8, 3, 1);
  axis.effect11Active = 1;
  axis.effect12Active = 1;
  axis.extraZoomTargetX = 150;
  axis.axisShiftTargetX = 10;
  axis.axisShiftTargetY = 10;
  Add(axis);
  // Erasing with 10 of 20 frames left, so it is caught part-way through its fade.
  Picture erase = at(9, 0, 2);
  erase.erasing = 1;
  erase.duration = 20;
  erase.framesLeft = 10;
  Add(erase);
  Picture blink = at(10, 1, 2);
  blink.blinkColour = Packed(100, 200, 100);
  blink.blinkPeriod = 10;
  blink.blinkPhase = 6;
  Add(blink);
  Picture swell = at(11, 2, 2);
  swell.swellColour = Packed(0, 0, 200);
  swell.swellLength = 10;
  swell.swellLeft = 4;
  Add(swell);
  DrawPictureLayer(0);
  Match("picture_effects");
}

TEST_F(presentation_picture_golden, StretchedAndTiledWindows) {
  Background();
  // 16-pixel tiles in a 3 x 3 sheet serve as the window frame; the two windows differ only in
  // showOptionBit9.
  const int frame = LoadGeneratedImage(MakeNumberedTiles(16, 16, 3, 3));
  Add(WindowPicture(1, frame, 130, 90, 10, 10));
  Picture tiled = WindowPicture(2, frame, 130, 90, 170, 10);
  tiled.showOptionBit9 = 1;
  Add(tiled);
  // Turned: the frame stays upright, the tiled centre turns.
  Picture turned = tiled;
  turned.number = 3;
  turned.xTarget = turned.xStart = 90;
  turned.yTarget = turned.yStart = 120;
  turned.divisionsX = 140;
  turned.divisionsY = 100;
  turned.angle = turned.angleStart = 300;
  Add(turned);
  DrawPictureLayer(0);
  Match("picture_windows");
}

TEST_F(presentation_picture_golden, EveryShape) {
  Background();
  const struct {
    int kind;
    int32_t parameter, filled;
    int w, h;
    int32_t colour[3];
  } shapes[] = {
      {kPictureShapeSquare, 0, 1, 50, 30, {200, 50, 50}},   {kPictureShapeSquare, 0, 0, 50, 30, {50, 200, 50}},
      {kPictureShapeLine, 0, 3, 50, 30, {50, 50, 200}},     {kPictureShapeLine, 0, 0, 50, -30, {200, 200, 200}},
      {kPictureShapeCircle, 0, 1, 50, 30, {200, 200, 50}},  {kPictureShapeCircle, 0, 0, 50, 30, {50, 200, 200}},
      {kPictureShapeTriangle, 1, 1, 50, 30, {200, 100, 50}}, {kPictureShapeTriangle, 2, 1, 50, 30, {100, 200, 50}},
      {kPictureShapeTriangle, 3, 0, 50, 30, {50, 100, 200}}, {kPictureShapeTriangle, 4, 1, 50, 30, {200, 50, 200}},
      {kPictureShapeGradientX, 930039, 1, 65, 40, {100, 100, 100}},
      {kPictureShapeGradientY, 999111, 1, 65, 40, {100, 200, 100}},
  };
  // Twelve shapes in rows of four, 75 pixels apart across and 60 down.
  int i = 0;
  for (const auto& s : shapes) {
    Picture p = ShapePicture(i + 1, s.kind, s.parameter, s.filled, s.w, s.h, 10 + (i % 4) * 75, 10 + (i / 4) * 60);
    // A negative height in the table marks the mirrored line: the height goes to divisionsY, zoomY
    // is made -100 and the picture is moved 30 down.
    if (s.h < 0) {
      p.divisionsY = -s.h;
      p.zoomY = p.zoomYStart = -100.0;  // a line from bottom-left up to the right
      p.yTarget = p.yStart = p.yTarget + 30;
    }
    // Turns a colour into a tint centred on 100 and truncated toward zero: 200 gives 255, and 50
    // gives -127.5, kept as -127.
    for (int ch = 0; ch < 3; ++ch) p.tint[ch] = p.tintStart[ch] = static_cast<int32_t>((s.colour[ch] - 100) * 2.55);
    // Every third shape (i % 3 == 2) is drawn at opacity 160 so that blending with the background
    // shows.
    p.opacity = p.opacityStart = i % 3 == 2 ? 160 : 255;
    Add(p);
    ++i;
  }
  DrawPictureLayer(0);
  Match("picture_shapes");
}

TEST_F(presentation_picture_golden, TextTurnedAndZoomed) {
  Background();
  Add(TextPicture(1, Expand("Plain \\c[3]colour"), 10, 10));
  Picture turned = TextPicture(2, Expand("Turned"), 160, 140);
  turned.anchor = turned.anchorStart = 1;
  turned.angle = turned.angleStart = 300;
  turned.zoomX = turned.zoomXStart = 150.0;
  turned.zoomY = turned.zoomYStart = 120.0;
  Add(turned);
  DrawPictureLayer(0);
  Match("picture_text");
}

TEST_F(presentation_picture_golden, AMaskedRange) {
  Background();
  const int swatch = LoadGeneratedImage(Swatch());
  // Builds a 320 x 240 mask of 20-pixel checker squares before any picture is drawn; the pictures
  // alternate rangeFlag so that masked and unmasked drawing sit side by side.
  KitCreateMaskBuffer();
  const int mask = LoadGeneratedMask(MakeCheckerImage(kWidth, kHeight, 20, ColourRgba{0, 0, 0, 255}, ColourRgba{255, 255, 255, 255}));
  KitFillMaskBuffer(0);
  KitDrawMaskImage(0, 0, mask, 1);  // white squares block
  gMaskScreen.on = 1;
  for (int i = 0; i < 4; ++i) {
    Picture p = ImagePicture(i + 1, swatch, 40, 40, 20 + i * 70, 40);
    p.zoomX = p.zoomXStart = p.zoomY = p.zoomYStart = 150.0;
    p.rangeFlag = i % 2;  // masked, unmasked in turn
    Add(p);
  }
  DrawPictureLayer(0);
  Match("picture_mask");
  // Match uses EXPECT rather than ASSERT, so the mask buffer is deleted even when the image
  // differs.
  KitDeleteMaskBuffer();
}

}  // namespace
