// Picture layout: the geometry of each kind from its targets, starts and
// anchor, the effects folded in one at a time with results computed by
// hand, the erase freeze, map scrolling and wrapping, and what the layout
// stores in the picture (and what it must not).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "map/map_state.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_layout.h"
#include "presentation/pictures/picture_window_shape.h"
#include "support/picture_draw_fixture.h"

namespace {

class presentation_picture_layout : public PictureDrawTest {
 protected:
  // A 40 x 20 image at (100, 50), no image needed for the layout.
  static Picture Box(int16_t anchor = 0, double zoom = 100.0) {
    Picture p = ImagePicture(1, -1, 40, 20, 100.0, 50.0);
    p.anchor = p.anchorStart = anchor;
    p.zoomX = p.zoomXStart = p.zoomY = p.zoomYStart = zoom;
    return p;
  }
  static void ExpectRect(const Picture& p, double left, double top, double right, double bottom) {
    EXPECT_DOUBLE_EQ(p.drawLeft, left);
    EXPECT_DOUBLE_EQ(p.drawTop, top);
    EXPECT_DOUBLE_EQ(p.drawRight, right);
    EXPECT_DOUBLE_EQ(p.drawBottom, bottom);
  }
};

TEST_F(presentation_picture_layout, AtRestOnlyTheTargetsCount) {
  Picture p = Box();
  p.xStart = 900.0;
  p.yStart = -900.0;
  p.zoomXStart = 10.0;
  p.duration = 0;
  const PictureLayout l = LayOutPicture(p);
  EXPECT_EQ(l.kind, PictureLayoutKind::kUnrotated);
  EXPECT_EQ(p.duration, 1);  // raised, and stored
  ExpectRect(p, 100, 50, 140, 70);
}

TEST_F(presentation_picture_layout, AMoveTruncatesItsStepTowardZero) {
  // From x 0 to 100 over 7 frames with 3 left: (0 - 100) x 3 / 7 = -42.
  Picture p = Box();
  p.xStart = 0.0;
  p.duration = 7;
  p.framesLeft = 3;
  LayOutPicture(p);
  EXPECT_DOUBLE_EQ(p.drawLeft, 58.0);
  EXPECT_DOUBLE_EQ(p.drawRight, 98.0);
}

TEST_F(presentation_picture_layout, FullTurnsAreUnrotatedAndATurnAcrossZeroIsNot) {
  Picture p = Box();
  p.angle = p.angleStart = 7200;
  EXPECT_EQ(LayOutPicture(p).kind, PictureLayoutKind::kUnrotated);
  p.angle = p.angleStart = 900;
  EXPECT_EQ(LayOutPicture(p).kind, PictureLayoutKind::kRotated);
  // Halfway from -10 to 10 the angle is 0, but start and target differ.
  p.angle = 10;
  p.angleStart = -10;
  p.duration = 2;
  p.framesLeft = 1;
  const PictureLayout l = LayOutPicture(p);
  EXPECT_EQ(l.angle, 0);
  EXPECT_EQ(l.kind, PictureLayoutKind::kRotated);
}

TEST_F(presentation_picture_layout, AnErasingPictureStandsStill) {
  Picture p = Box();
  p.erasing = 1;
  p.xStart = 0.0;
  p.zoomXStart = 50.0;
  p.angleStart = 450;
  p.opacityStart = 7;
  p.cornerXStart[2] = 3.0;
  p.duration = 20;
  p.framesLeft = 10;
  LayOutPicture(p);
  EXPECT_EQ(p.xStart, 100.0);
  EXPECT_EQ(p.zoomXStart, 100.0);
  EXPECT_EQ(p.angleStart, 0);
  EXPECT_EQ(p.cornerXStart[2], 0.0);
  EXPECT_EQ(p.opacityStart, 7);  // the opacity fades
  ExpectRect(p, 100, 50, 140, 70);
}

struct AnchorCase {
  int16_t anchor;
  double left, top;        // unrotated 40 x 20 at zoom 150 from (100, 50)
  double centreX, centreY;  // rotated, zoom 100
};

TEST_F(presentation_picture_layout, EveryAnchorOfUnrotatedAndRotatedImages) {
  const AnchorCase cases[] = {
      {0, 100, 50, 120, 60}, {1, 70, 35, 100, 50}, {2, 100, 20, 120, 40}, {3, 40, 50, 80, 60},
      {4, 40, 20, 80, 40},   {5, 70, 50, 120, 50}, {6, 70, 20, 120, 30},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.anchor);
    Picture p = Box(c.anchor, 150.0);
    LayOutPicture(p);
    ExpectRect(p, c.left, c.top, c.left + 60, c.top + 30);
    Picture turned = Box(c.anchor);
    turned.angle = turned.angleStart = 900;
    const PictureLayout l = LayOutPicture(turned);
    EXPECT_DOUBLE_EQ(l.centreX, c.centreX);
    EXPECT_DOUBLE_EQ(l.centreY, c.centreY);
    // The stored box is the unturned one, as the unrotated image lays it.
    Picture flat = Box(c.anchor);
    LayOutPicture(flat);
    ExpectRect(turned, flat.drawLeft, flat.drawTop, flat.drawRight, flat.drawBottom);
  }
}

TEST_F(presentation_picture_layout, EveryAnchorOfATextPicture) {
  // The origin is the box's top-left corner unturned; turned a quarter, the
  // box turns about its centre C and the origin is C - R(90)(20, 10).
  const struct {
    int16_t anchor;
    double left, top;
  } cases[] = {{0, 100, 50}, {1, 80, 40}, {2, 100, 30}, {3, 60, 50}, {4, 60, 30}, {5, 80, 50}, {6, 80, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    Picture p = RestingPicture(1, 100.0, 50.0);
    p.isText = 1;
    p.width = p.widthStart = 40;
    p.height = p.heightStart = 20;
    p.anchor = p.anchorStart = c.anchor;
    EXPECT_EQ(LayOutPicture(p).kind, PictureLayoutKind::kText);
    EXPECT_FLOAT_EQ(p.layout.originX, static_cast<float>(c.left));
    EXPECT_FLOAT_EQ(p.layout.originY, static_cast<float>(c.top));
    p.angle = p.angleStart = 900;
    LayOutPicture(p);
    EXPECT_NEAR(p.layout.originX, c.left + 20 + 10, 1e-4);
    EXPECT_NEAR(p.layout.originY, c.top + 10 - 20, 1e-4);
  }
  // At scale 2 the origin is in output pixels.
  SetScreen(320, 240, 2);
  Picture p = RestingPicture(1, 100.0, 50.0);
  p.isText = 1;
  p.width = p.widthStart = 40;
  p.height = p.heightStart = 20;
  LayOutPicture(p);
  EXPECT_FLOAT_EQ(p.layout.originX, 200.0f);
  EXPECT_FLOAT_EQ(p.layout.originY, 100.0f);
}

TEST_F(presentation_picture_layout, WindowEdgesByAnchor) {
  // 41 x 21 at zoom 50: a zoomed size of 20.5 x 10.5 from (100, 50).
  const struct {
    int16_t anchor;
    double left, top, right, bottom;
  } cases[] = {
      {0, 100, 50, 121, 61},  // far edges rounded
      {1, 89, 44, 110, 55},   // from the exact edges 89.75 and 44.75
      {2, 100, 39, 121, 50},  // the bottom is the anchor point
      {3, 79, 50, 100, 61},   // the right is the anchor point
      {4, 79, 39, 100, 50},
      {5, 89, 50, 109, 60},  // from the truncated near edges
      {6, 89, 39, 109, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    Picture p = ShapePicture(1, kPictureShapeSquare, 0, 1, 41, 21, 100.0, 50.0);
    p.anchor = p.anchorStart = c.anchor;
    p.zoomX = p.zoomXStart = p.zoomY = p.zoomYStart = 50.0;
    EXPECT_EQ(LayOutPicture(p).kind, PictureLayoutKind::kWindow);
    ExpectRect(p, c.left, c.top, c.right, c.bottom);
  }
}

TEST_F(presentation_picture_layout, AReversedWindowImageSwapsItsEdgesAndAShapeDoesNot) {
  Picture shape = ShapePicture(1, kPictureShapeTriangle, 1, 1, 40, 20, 100.0, 50.0);
  shape.zoomX = shape.zoomXStart = shape.zoomY = shape.zoomYStart = -100.0;
  LayOutPicture(shape);
  ExpectRect(shape, 100, 50, 60, 30);  // trunc(100 - 40 + 0.5), trunc(50 - 20 + 0.5)
  Picture window = shape;
  window.shapeKind = -1;
  LayOutPicture(window);
  ExpectRect(window, 60, 30, 100, 50);
}

TEST_F(presentation_picture_layout, FourPointCornersAreTurnedThenScaledAboutTheirCentre) {
  Picture p = RestingPicture(1);
  p.fourPoint = 1;
  // TL, TR, BL, BR of a 40 x 20 box from (100, 50).
  const double x[4] = {100, 140, 100, 140};
  const double y[4] = {50, 50, 70, 70};
  for (int i = 0; i < 4; ++i) {
    p.cornerX[i] = p.cornerXStart[i] = x[i];
    p.cornerY[i] = p.cornerYStart[i] = y[i];
  }
  p.angle = p.angleStart = 900;
  p.zoomX = p.zoomXStart = 200.0;
  const PictureLayout l = LayOutPicture(p);
  EXPECT_EQ(l.kind, PictureLayoutKind::kFourPoint);
  // Centre (120, 60); TL (-20, -10) turns to about (130, 40), but with pi
  // taken as 3.1415926535 it lies a hair short of both, and each is
  // truncated: (129, 39). Then the offset 9 doubles across: 138.
  EXPECT_EQ(l.cornerX[0], 138);
  EXPECT_EQ(l.cornerY[0], 39);
  // Stored x in the order TL, BL, TR, BR and y in TL, TR, BL, BR.
  EXPECT_EQ(p.drawCornerX[0], l.cornerX[0]);
  EXPECT_EQ(p.drawCornerX[1], l.cornerX[2]);
  EXPECT_EQ(p.drawCornerX[2], l.cornerX[1]);
  EXPECT_EQ(p.drawCornerX[3], l.cornerX[3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.drawCornerY[i], l.cornerY[i]);
  // Corners move by integer interpolation: 100 -> 0 over 7 with 3 left.
  p.angle = p.angleStart = 0;
  p.zoomX = p.zoomXStart = 100.0;
  p.cornerXStart[0] = 0.0;
  p.duration = 7;
  p.framesLeft = 3;
  EXPECT_EQ(LayOutPicture(p).cornerX[0], 58);
}

TEST_F(presentation_picture_layout, EachEffectAloneAsComputedByHand) {
  const auto laidOut = [](const Picture& in, Picture* out = nullptr) {
    Picture p = in;
    const PictureLayout l = LayOutPicture(p);
    if (out) *out = p;
    return l;
  };
  Picture p;
  // Shift: 30 - 1 x (30 - 10) / 4 = 25 across.
  p = Box();
  p.shiftTargetX = 30;
  p.shiftStartX = 10;
  p.shiftLength = 4;
  p.shiftLeft = 1;
  EXPECT_DOUBLE_EQ(laidOut(p).left, 125.0);
  // Shake: amplitude 8, half 4: out to 2 x 8 / 4 = 4 with 2 left, back to
  // 8 - (6 - 4) x 8 / 4 = 4 with 6 left; odd swings right, even ones left.
  p = Box();
  p.shakeX = 8;
  p.shakeHalf = 4;
  p.shakeCount = 1;
  p.shakeLeft = 2;
  EXPECT_DOUBLE_EQ(laidOut(p).left, 104.0);
  p.shakeLeft = 6;
  EXPECT_DOUBLE_EQ(laidOut(p).left, 104.0);
  p.shakeCount = 2;
  EXPECT_DOUBLE_EQ(laidOut(p).left, 96.0);
  p.shakeHalf = 0;  // divides by 1: -(8 - 6 x 8 / 1) = 40
  EXPECT_DOUBLE_EQ(laidOut(p).left, 140.0);
  // Focus at 200 % about (0, 0): every edge twice as far out.
  p = Box();
  p.focusTargetZoom = 200;
  PictureLayout l = laidOut(p);
  EXPECT_EQ(l.focusPercent, 200);
  EXPECT_DOUBLE_EQ(l.left, 200.0);
  EXPECT_DOUBLE_EQ(l.right, 280.0);
  // Mid-way: trunc(200 - 2 x (200 - 100) / 4) = 150 about (20, 0).
  p.focusStartZoom = 100;
  p.focusTargetX = 20;
  p.focusStartX = 20;
  p.focusLength = 4;
  p.focusLeft = 2;
  l = laidOut(p);
  EXPECT_EQ(l.focusPercent, 150);
  EXPECT_DOUBLE_EQ(l.left, 140.0);
  // Extra zoom 200 %: both halves doubled.
  p = Box();
  p.effect12Active = 1;
  p.extraZoomTargetX = 200;
  l = laidOut(p);
  EXPECT_DOUBLE_EQ(l.zoomXTarget, 200.0);
  EXPECT_DOUBLE_EQ(l.zoomXStart, 200.0);
  EXPECT_DOUBLE_EQ(l.right, 180.0);
  // Beat half 4 at counter 2: w = 2, 2 x 20 / 4 = 10 more percent; a
  // negative counter is the pause.
  p = Box();
  p.beatHalf = 4;
  p.beatCounter = 2;
  p.beatZoomX = 20;
  EXPECT_DOUBLE_EQ(laidOut(p).zoomX, 110.0);
  p.beatCounter = -1;
  EXPECT_DOUBLE_EQ(laidOut(p).zoomX, 100.0);
  // Extra angle 900 and extra opacity -55.
  p = Box();
  p.effect13Active = 1;
  p.extraAngleTarget = 900;
  p.extraOpacityTarget = -55;
  l = laidOut(p);
  EXPECT_EQ(l.kind, PictureLayoutKind::kRotated);
  EXPECT_EQ(l.angle, 900);
  EXPECT_EQ(l.opacityTarget, 200);
  // Mid-way: e = 1 x (900 - 0) / 3 = 300, so 900 + 0 - 300.
  p.extraAngleLeft = 1;
  p.extraAngleLength = 3;
  EXPECT_EQ(laidOut(p).angle, 600);
  // Axis shift (10, 0) at zoom 200 moves 20 across; turned a quarter it
  // moves 10 down at zoom 100.
  p = Box(0, 200.0);
  p.effect11Active = 1;
  p.axisShiftTargetX = 10;
  EXPECT_DOUBLE_EQ(laidOut(p).left, 120.0);
  p = Box();
  p.effect11Active = 1;
  p.axisShiftTargetX = 10;
  p.angle = p.angleStart = 900;
  l = laidOut(p);
  EXPECT_DOUBLE_EQ(l.centreX, 120.0);
  EXPECT_DOUBLE_EQ(l.centreY, 70.0);
}

TEST_F(presentation_picture_layout, LengthsOfZeroWithFramesLeftDivideByOne) {
  Picture p = Box();
  p.effect12Active = 1;
  p.extraZoomTargetX = 200;
  p.extraZoomStartX = 100;
  p.extraZoomLeft = 1;
  p.extraZoomLength = 0;
  p.focusTargetZoom = 200;
  p.focusLeft = 1;
  p.focusLength = 0;
  p.shiftLeft = 1;
  const PictureLayout l = LayOutPicture(p);
  EXPECT_DOUBLE_EQ(l.zoomX, 100.0);
  EXPECT_EQ(l.focusPercent, 100);
}

TEST_F(presentation_picture_layout, EffectsDoNotChangeTheRecord) {
  Picture p = Box(1);
  p.xStart = 20.0;
  p.duration = 10;
  p.framesLeft = 5;
  p.effect11Active = p.effect12Active = p.effect13Active = 1;
  p.axisShiftTargetX = 7;
  p.extraZoomTargetX = p.extraZoomTargetY = 150;
  p.extraAngleTarget = 300;
  p.extraOpacityTarget = -20;
  p.beatHalf = 3;
  p.beatCounter = 1;
  p.beatZoomX = 30;
  p.shakeX = 5;
  p.shakeHalf = 2;
  p.shakeCount = 1;
  p.shakeLeft = 1;
  p.focusTargetZoom = 120;
  const Picture before = p;
  const PictureLayout first = LayOutPicture(p);
  const PictureLayout second = LayOutPicture(p);
  EXPECT_EQ(p.xTarget, before.xTarget);
  EXPECT_EQ(p.xStart, before.xStart);
  EXPECT_EQ(p.yTarget, before.yTarget);
  EXPECT_EQ(p.zoomX, before.zoomX);
  EXPECT_EQ(p.zoomXStart, before.zoomXStart);
  EXPECT_EQ(p.zoomY, before.zoomY);
  EXPECT_EQ(p.angle, before.angle);
  EXPECT_EQ(p.angleStart, before.angleStart);
  EXPECT_EQ(p.opacity, before.opacity);
  EXPECT_EQ(p.opacityStart, before.opacityStart);
  EXPECT_EQ(p.framesLeft, before.framesLeft);
  EXPECT_DOUBLE_EQ(first.centreX, second.centreX);
  EXPECT_DOUBLE_EQ(first.centreY, second.centreY);
  EXPECT_DOUBLE_EQ(first.zoomX, second.zoomX);
  EXPECT_EQ(first.angle, second.angle);
  EXPECT_EQ(first.opacityTarget, second.opacityTarget);
}

TEST_F(presentation_picture_layout, AMapPictureScrollsAndWrapsAtMostTwoMapWidths) {
  gMapState.scrollX = 400;  // 100 pixels
  gMapState.scrollY = -8;   // -2 pixels
  gMapState.mapDef.properties.width = 10;     // 320 pixels of a 640 screen: L = -160
  gMapState.mapDef.properties.height = 100;
  Picture p = Box();
  p.scrollLinked = 1;
  p.drawOffsetX = 99;
  LayOutPicture(p);
  ExpectRect(p, 0, 52, 40, 72);  // no loop: only scrolled
  EXPECT_EQ(p.drawOffsetX, 0);
  gMapState.loopX = true;
  gMapState.scrollX = 0;
  gMapState.scrollY = 0;
  p.xTarget = -1000.0;
  LayOutPicture(p);
  EXPECT_DOUBLE_EQ(p.drawLeft, -360.0);  // two widths right, still off the screen
  EXPECT_EQ(p.drawOffsetX, 640);
  p.xTarget = 1000.0;
  LayOutPicture(p);
  EXPECT_DOUBLE_EQ(p.drawLeft, 360.0);
  EXPECT_EQ(p.drawOffsetX, -640);
  p.xTarget = -160.0;  // on the bound: inside
  LayOutPicture(p);
  EXPECT_DOUBLE_EQ(p.drawLeft, -160.0);
  EXPECT_EQ(p.drawOffsetX, 0);
  p.xTarget = -161.0;
  LayOutPicture(p);
  EXPECT_DOUBLE_EQ(p.drawLeft, 159.0);
}

TEST_F(presentation_picture_layout, AFourPointPictureWrapsItsCornerAverageAtMostOnTheVerticalBound) {
  gMapState.mapDef.properties.width = 10;  // L = -160 across
  gMapState.mapDef.properties.height = 5;  // 160 pixels of 480: L = -160 down
  gMapState.loopX = gMapState.loopY = true;
  Picture p = RestingPicture(1);
  p.fourPoint = 1;
  p.scrollLinked = 1;
  const double x[4] = {-170, -150, -170, -150};  // average -160
  const double y[4] = {-170, -170, -150, -150};
  for (int i = 0; i < 4; ++i) {
    p.cornerX[i] = p.cornerXStart[i] = x[i];
    p.cornerY[i] = p.cornerYStart[i] = y[i];
  }
  const PictureLayout l = LayOutPicture(p);
  EXPECT_EQ(l.cornerX[0], -170);  // horizontally on the bound is inside
  EXPECT_EQ(l.cornerY[0], -10);   // vertically it is outside: moved 160 down
  EXPECT_EQ(p.drawOffsetX, 0);
  EXPECT_EQ(p.drawOffsetY, 160);
  // The wrap follows the shift of the same frame.
  p.shiftTargetX = p.shiftStartX = -1;
  EXPECT_EQ(LayOutPicture(p).cornerX[0], 149);
}

TEST_F(presentation_picture_layout, ATextPictureStoresItsBoxWithoutFocusOrScrollWhileItsOriginFollowsBoth) {
  gMapState.scrollX = 40;  // 10 pixels
  Picture p = RestingPicture(1, 100.0, 50.0);
  p.isText = 1;
  p.width = p.widthStart = 40;
  p.height = p.heightStart = 20;
  p.scrollLinked = 1;
  p.focusTargetZoom = 200;
  p.shiftTargetX = p.shiftStartX = 5;
  LayOutPicture(p);
  ExpectRect(p, 105, 50, 145, 70);  // shifted only
  // The origin: 90 after the scroll, 90 + 90 from the focus about 0, + 5.
  EXPECT_FLOAT_EQ(p.layout.originX, 185.0f);
  EXPECT_FLOAT_EQ(p.layout.originY, 100.0f);
}

TEST_F(presentation_picture_layout, ExtremeValuesSaturateInsteadOfOverflowing) {
  Picture p = Box();
  p.xTarget = 1e300;
  p.xStart = -1e300;
  p.zoomX = p.zoomXStart = std::numeric_limits<double>::max();
  p.duration = 1;
  p.framesLeft = std::numeric_limits<int32_t>::max();
  p.shakeX = std::numeric_limits<int32_t>::min();
  p.shakeCount = 1;
  p.shakeLeft = std::numeric_limits<int32_t>::max();
  p.shakeHalf = std::numeric_limits<int32_t>::min();
  p.focusTargetZoom = std::numeric_limits<int32_t>::max();
  for (const int16_t anchor : {0, 1, 4, 6, 9, -3}) {
    p.anchor = anchor;
    LayOutPicture(p);
    p.angle = 1;
    LayOutPicture(p);
    p.isWindow = 1;
    LayOutPicture(p);
    p.isText = 1;
    p.isWindow = 0;
    LayOutPicture(p);
    p.isText = 0;
    p.fourPoint = 1;
    p.cornerX[1] = -1e300;
    LayOutPicture(p);
    p.fourPoint = 0;
    p.angle = 0;
  }
  SUCCEED();
}

}  // namespace
