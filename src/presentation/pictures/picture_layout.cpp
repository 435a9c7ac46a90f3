/*
 * Works out where one picture is drawn this frame. LayOutPicture runs a fresh Layout over the
 * picture. Run copies the picture's targets, starts and corners into working values, then applies
 * the shift and shake, focus, zoom and turn effects and the axis shift. It then picks one of five
 * layout kinds and lays it out. For scroll-linked pictures it follows the map scroll and wraps on
 * looping maps, then applies the focus and shift. Run writes back into the picture the clamped
 * duration, start values frozen while erasing, draw offsets, the text origin and the draw box or
 * corners, and returns the PictureLayout.
 */
#include "presentation/pictures/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "map/map_state.h"
#include "presentation/effects/effect_arithmetic.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/text/text_walk_numbers.h"
#include "runtime/start_globals.h"

namespace {

// ChooseKind treats an angle that is not changing and divides evenly by this as unrotated, so 0,
// 3600 and -7200 all lay out as unrotated.
constexpr int32_t kFullTurn = 3600;
constexpr double kPercent = 100.0;
// Dividing size times zoom percent by this gives half the zoomed size: 64 pixels at zoom 100 give
// 32.
constexpr double kHalfPercent = 200.0;
// A focus zoom of 100 percent means no focus; it is also the divisor in the integer focus step for
// four-point pictures.
constexpr int32_t kNoFocus = 100;
// Map scroll values are divided by this to get game pixels.
constexpr int32_t kQuarterPixels = 4;
// Two passes let WrapCount move a reference by up to two map sizes either way.
constexpr int kWrapPasses = 2;
// Four-point pictures have this many corners, in the Corner order below.
constexpr int kCorners = 4;
// Added before truncating the far edge of a window anchored at the left or top, so that edge
// rounds to the nearest pixel.
constexpr double kRoundUp = 0.5;

// The stored anchor codes; their numeric order does not follow the layout (2 is bottom-left, 3 is
// top-right), so the tests below compare codes one by one.
enum Anchor : int32_t {
  kTopLeft = 0,
  kCentre = 1,
  kBottomLeft = 2,
  kTopRight = 3,
  kBottomRight = 4,
  kTopCentre = 5,
  kBottomCentre = 6,
};

// Corners in their stored order.
enum Corner : int { kCornerTopLeft = 0, kCornerTopRight = 1, kCornerBottomLeft = 2, kCornerBottomRight = 3 };

// The point an anchor names in a box of the given (zoomed) size, from its
// top-left corner. Anchors 5 and above count as centred across; anchors the
// table does not name sit at the left or top.
double AnchorPointX(int32_t anchor, double width) {
  // For width 100: anchors 3 and 4 give 100, anchors 1, 5, 6 and any code above 6 give 50, and
  // anchors 0 and 2 give 0.
  if (anchor == kTopRight || anchor == kBottomRight) return width;
  if (anchor == kCentre || anchor >= kTopCentre) return width / 2;
  return 0.0;
}

// Down the box only anchor 1 is centred, anchors 2, 4 and 6 sit at the bottom, and 0, 3, 5 and
// codes above 6 sit at the top. A code above 6 is therefore centred across but top-aligned.
double AnchorPointY(int32_t anchor, double height) {
  if (anchor == kCentre) return height / 2;
  if (anchor == kBottomLeft || anchor == kBottomRight || anchor == kBottomCentre) return height;
  return 0.0;
}

// Zoom is a percentage: 64 pixels at zoom 150 give 96.0, kept in floating point.
double Zoomed(int32_t size, double zoom) { return size * zoom / kPercent; }

// From a rotated image's anchor point to its centre.
double CentreOffsetX(int32_t anchor, int32_t width, double zoom) {
  // Left anchors put the centre half the zoomed width to the right, and right anchors put it half
  // to the left: width 64 at zoom 100 gives +32 or -32. Anchor 1 is already centred, and anchors 5
  // and 6 are handled separately in LayOutRotated.
  switch (anchor) {
    case kTopLeft:
    case kBottomLeft:
      return width * zoom / kHalfPercent;
    case kTopRight:
    case kBottomRight:
      return -(width * zoom / kHalfPercent);
    default:
      return 0.0;
  }
}

double CentreOffsetY(int32_t anchor, int32_t height, double zoom) {
  // Top anchors put the centre half the zoomed height below the anchor and bottom anchors put it
  // half above; anchor 1 gives 0.
  switch (anchor) {
    case kTopLeft:
    case kTopRight:
      return height * zoom / kHalfPercent;
    case kBottomLeft:
    case kBottomRight:
      return -(height * zoom / kHalfPercent);
    default:
      return 0.0;
  }
}

// Positions are used as whole pixels, saturated rather than overflowing.
int32_t Whole(double value) { return TruncateToInt(value); }
// The same for a value computed in single precision.
int32_t TruncateSingle(float value) { return TruncateToInt(static_cast<double>(value)); }

// Subtracts in unsigned arithmetic, so a difference past the int32 range wraps round (INT32_MIN
// minus 1 gives INT32_MAX) instead of overflowing signed arithmetic.
int32_t WrappingDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Adds in 64 bits, then brings the sum back to int32 through SaturateToInt.
int32_t SaturatingSum(int64_t a, int64_t b) { return SaturateToInt(a + b); }

// The current value of an effect pair: target + (start - target) x left /
// max(1, length), in single precision.
float EffectValue(int32_t target, int32_t start, int32_t left, int32_t length) {
  // With target 10, start 0, 3 frames left and length 4: span 10, giving 10 - 3 x 10 / 4 = 2.5.
  // With 0 frames left the result is the target, with left equal to length it is the start, and a
  // length of 0 or less divides by 1.
  const float span = static_cast<float>(target) - static_cast<float>(start);
  return static_cast<float>(target) - static_cast<float>(left) * span / static_cast<float>(std::max(1, length));
}

// The values the effects act on, copied from the picture for this call.
struct Working {
  double xTarget = 0.0, xStart = 0.0, yTarget = 0.0, yStart = 0.0;
  double cornerX[kCorners] = {}, cornerXStart[kCorners] = {};
  double cornerY[kCorners] = {}, cornerYStart[kCorners] = {};
  // The shift is kept in float, as EffectValue produces it, so rounding matches wherever it is
  // added later; the focus point is whole pixels.
  float shiftX = 0.0f, shiftY = 0.0f;
  int32_t focusX = 0, focusY = 0;
};

// Lives for one LayOutPicture call. Run must set out_.duration and out_.framesLeft before any
// Lerp, because every interpolation reads them.
class Layout {
 public:
  explicit Layout(Picture& picture) : p_(picture) {}
  PictureLayout Run();

 private:
  // Moves between target and start using the frames left of the duration that Run stored in out_;
  // there is a double and an int32 form.
  double Lerp(double target, double start) const {
    return InterpolatePicture(target, start, out_.framesLeft, out_.duration);
  }
  int32_t LerpWhole(int32_t target, int32_t start) const {
    return InterpolatePicture(target, start, out_.framesLeft, out_.duration);
  }
  void FreezeWhileErasing();
  void ApplyShiftAndShake();
  void ApplyFocus();
  void ApplyZoomEffects();
  void ApplyTurnEffects();
  void ApplyAxisShift();
  PictureLayoutKind ChooseKind() const;
  void LayOutUnrotated();
  void LayOutRotated();
  void LayOutFourPoint();
  void LayOutText();
  void LayOutWindow();
  void BindToMap();
  void WrapFourPointOnMap();
  void ApplyFocusAndShift();
  void StoreGeometry();
  // The left and top edges as an unrotated image places them, in floating
  // point: the box text pictures and rotated images store.
  double UnturnedLeft() const;
  double UnturnedTop() const;

  // The picture is written as well as read: start values, draw offsets, the text origin and the
  // stored draw geometry.
  Picture& p_;
  PictureLayout out_;
  // A working copy that the axis shift moves, so the picture's stored positions and corners stay
  // as the commands set them.
  Working w_;
  // Set only for text pictures, and stored into the picture's layout origin at the end of Run.
  double textX_ = 0.0, textY_ = 0.0;  // the text origin in output pixels
};

// While the picture is being erased, each position, corner, zoom and angle start is set to its
// target in the picture itself, so interpolation gives the target and the picture stops moving.
// Opacity, anchor and size starts are left alone.
void Layout::FreezeWhileErasing() {
  if (p_.erasing == 0) return;
  for (int i = 0; i < kCorners; ++i) {
    p_.cornerXStart[i] = p_.cornerX[i];
    p_.cornerYStart[i] = p_.cornerY[i];
  }
  p_.xStart = p_.xTarget;
  p_.yStart = p_.yTarget;
  p_.zoomXStart = p_.zoomX;
  p_.zoomYStart = p_.zoomY;
  p_.angleStart = p_.angle;
}

// Example shake with shakeHalf 4 and shakeX 8: 2 frames left give 2 x 8 / 4 = 4, 4 left give 8,
// and 6 left give 8 - 2 x 8 / 4 = 4. An odd shakeCount pushes the offset positive and an even one
// negative. The integer divisions truncate toward zero.
void Layout::ApplyShiftAndShake() {
  w_.shiftX = EffectValue(p_.shiftTargetX, p_.shiftStartX, p_.shiftLeft, p_.shiftLength);
  w_.shiftY = EffectValue(p_.shiftTargetY, p_.shiftStartY, p_.shiftLeft, p_.shiftLength);
  if (p_.shakeCount < 1) return;
  // One swing goes out to the amplitude over shakeHalf frames and back over
  // as many; successive swings alternate in direction.
  const int64_t sign = p_.shakeCount % 2 != 0 ? 1 : -1;
  const int64_t left = p_.shakeLeft;
  const int64_t half = p_.shakeHalf;
  const int64_t divisor = std::max<int64_t>(1, half);
  int64_t dx = 0;
  int64_t dy = 0;
  if (left < half) {
    dx = left * p_.shakeX / divisor;
    dy = left * p_.shakeY / divisor;
  } else {
    dx = p_.shakeX - (left - half) * p_.shakeX / divisor;
    dy = p_.shakeY - (left - half) * p_.shakeY / divisor;
  }
  w_.shiftX += static_cast<float>(sign * dx);
  w_.shiftY += static_cast<float>(sign * dy);
}

// With both focus zooms at 100 nothing is set, so the working focus point stays (0, 0) and
// out_.focusPercent keeps its initial value.
void Layout::ApplyFocus() {
  if (p_.focusTargetZoom == kNoFocus && p_.focusStartZoom == kNoFocus) return;
  // Once the focus effect has finished, the targets are used exactly, without the single-precision
  // interpolation.
  if (p_.focusLeft <= 0) {
    w_.focusX = p_.focusTargetX;
    w_.focusY = p_.focusTargetY;
    out_.focusPercent = p_.focusTargetZoom;
    return;
  }
  w_.focusX = TruncateSingle(EffectValue(p_.focusTargetX, p_.focusStartX, p_.focusLeft, p_.focusLength));
  w_.focusY = TruncateSingle(EffectValue(p_.focusTargetY, p_.focusStartY, p_.focusLeft, p_.focusLength));
  out_.focusPercent = TruncateSingle(EffectValue(p_.focusTargetZoom, p_.focusStartZoom, p_.focusLeft, p_.focusLength));
}

// Effect 12 scales all four zoom values by its own interpolated percentage, in double precision:
// zoom 100 with a factor of 150 becomes 150. The beat amount is added to target and start alike,
// so it does not depend on how far the move has got.
void Layout::ApplyZoomEffects() {
  if (p_.effect12Active != 0) {
    const int32_t length = std::max(1, p_.extraZoomLength);
    const double fx = p_.extraZoomTargetX -
                      static_cast<double>(p_.extraZoomLeft) *
                          (static_cast<double>(p_.extraZoomTargetX) - p_.extraZoomStartX) / length;
    const double fy = p_.extraZoomTargetY -
                      static_cast<double>(p_.extraZoomLeft) *
                          (static_cast<double>(p_.extraZoomTargetY) - p_.extraZoomStartY) / length;
    out_.zoomXTarget *= fx / kPercent;
    out_.zoomXStart *= fx / kPercent;
    out_.zoomYTarget *= fy / kPercent;
    out_.zoomYStart *= fy / kPercent;
  }
  if (p_.beatHalf != 0 && p_.beatCounter >= 0) {
    // A beat swells the zoom to its amplitude at half time and back; a
    // negative counter is the pause between beats.
    const double half = p_.beatHalf;
    // With beatHalf 10: counter 0 adds nothing, 5 adds half the beat zoom and 10 adds all of it;
    // at counter 20 the swing is back to 0.
    const double swing = half - std::abs(static_cast<double>(p_.beatCounter) - half);
    const double addX = swing * p_.beatZoomX / half;
    const double addY = swing * p_.beatZoomY / half;
    out_.zoomXTarget += addX;
    out_.zoomXStart += addX;
    out_.zoomYTarget += addY;
    out_.zoomYStart += addY;
  }
}

// Effect 13 drives both an extra angle and an extra opacity. Each is added to target and start
// alike: the added angle is extraAngleTarget less the remaining part of its span. For example,
// target 900, start 0, 1 of 2 frames left gives 900 - 450 = 450.
void Layout::ApplyTurnEffects() {
  if (p_.effect13Active == 0) return;
  const float angleSpan = static_cast<float>(p_.extraAngleTarget) - static_cast<float>(p_.extraAngleStart);
  const float e =
      static_cast<float>(p_.extraAngleLeft) * angleSpan / static_cast<float>(std::max(1, p_.extraAngleLength));
  const float base = static_cast<float>(p_.extraAngleTarget);
  out_.angleTarget = TruncateSingle(base + static_cast<float>(out_.angleTarget) - e);
  out_.angleStart = TruncateSingle(base + static_cast<float>(out_.angleStart) - e);
  const float m =
      EffectValue(p_.extraOpacityTarget, p_.extraOpacityStart, p_.extraOpacityLeft, p_.extraOpacityLength);
  out_.opacityTarget = TruncateSingle(m + static_cast<float>(out_.opacityTarget));
  out_.opacityStart = TruncateSingle(m + static_cast<float>(out_.opacityStart));
}

// Must run after the zoom and turn effects, because it turns and scales by their results. The
// offset is truncated to whole pixels and added to every target, start and corner.
void Layout::ApplyAxisShift() {
  if (p_.effect11Active == 0) return;
  // An offset that turns and scales with the picture.
  const double theta = PictureAngleRadians(LerpWhole(out_.angleTarget, out_.angleStart));
  const double zx = Lerp(out_.zoomXTarget, out_.zoomXStart);
  const double zy = Lerp(out_.zoomYTarget, out_.zoomYStart);
  const int32_t length = std::max(1, p_.axisShiftLength);
  const double ox = InterpolatePicture(static_cast<double>(p_.axisShiftTargetX), static_cast<double>(p_.axisShiftStartX),
                                       p_.axisShiftLeft, length);
  const double oy = InterpolatePicture(static_cast<double>(p_.axisShiftTargetY), static_cast<double>(p_.axisShiftStartY),
                                       p_.axisShiftLeft, length);
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  // Offset (10, 0) at zoom 200 and angle 0 moves the picture 20 pixels right; the angle turns the
  // offset, and x and y zoom scale its two parts separately.
  const double dx = Whole((ox * zx * c - oy * zy * s) / kPercent);
  const double dy = Whole((ox * zx * s + oy * zy * c) / kPercent);
  w_.xTarget += dx;
  w_.xStart += dx;
  w_.yTarget += dy;
  w_.yStart += dy;
  for (int i = 0; i < kCorners; ++i) {
    w_.cornerX[i] += dx;
    w_.cornerXStart[i] += dx;
    w_.cornerY[i] += dy;
    w_.cornerYStart[i] += dy;
  }
}

// Checked in order: text without the window flag, then window, then four-point, then angle. An
// angle going from 0 to 3600 lays out rotated for the whole move, even though both ends are
// upright.
PictureLayoutKind Layout::ChooseKind() const {
  if (p_.isText != 0 && p_.isWindow == 0) return PictureLayoutKind::kText;
  if (p_.isWindow != 0) return PictureLayoutKind::kWindow;
  if (p_.fourPoint != 0) return PictureLayoutKind::kFourPoint;
  if (out_.angleTarget == out_.angleStart && out_.angleTarget % kFullTurn == 0) return PictureLayoutKind::kUnrotated;
  return PictureLayoutKind::kRotated;
}

// Target and start each use their own anchor, size and zoom, so a picture whose image or anchor
// changed moves from its old box. Example: x 100, anchor 1, width 64, zoom 100 gives offset 32,
// left 68 and right 132.
void Layout::LayOutUnrotated() {
  const int32_t offXTarget = Whole(AnchorPointX(p_.anchor, Zoomed(p_.width, out_.zoomXTarget)));
  const int32_t offXStart = Whole(AnchorPointX(p_.anchorStart, Zoomed(p_.widthStart, out_.zoomXStart)));
  const int32_t offYTarget = Whole(AnchorPointY(p_.anchor, Zoomed(p_.height, out_.zoomYTarget)));
  const int32_t offYStart = Whole(AnchorPointY(p_.anchorStart, Zoomed(p_.heightStart, out_.zoomYStart)));
  out_.left = LerpWhole(WrappingDifference(Whole(w_.xTarget), offXTarget), WrappingDifference(Whole(w_.xStart), offXStart));
  out_.top = LerpWhole(WrappingDifference(Whole(w_.yTarget), offYTarget), WrappingDifference(Whole(w_.yStart), offYStart));
  // The far edges use the current interpolated zoom and are not truncated.
  out_.right = out_.left + Zoomed(p_.width, out_.zoomX);
  out_.bottom = out_.top + Zoomed(p_.height, out_.zoomY);
}

void Layout::LayOutRotated() {
  const double xTarget = Whole(w_.xTarget);
  const double xStart = Whole(w_.xStart);
  const double yTarget = Whole(w_.yTarget);
  const double yStart = Whole(w_.yStart);
  if (p_.anchor == kTopCentre || p_.anchor == kBottomCentre) {
    // Across: the anchor point plus half the target width, which the
    // drawing takes off again; down: the top edge, to which the drawing
    // adds half the height.
    out_.centreX = xTarget + p_.width * out_.zoomXTarget / kHalfPercent +
                   (xStart - xTarget) * out_.framesLeft / out_.duration;
    const double topTarget = p_.anchor == kBottomCentre ? yTarget - Zoomed(p_.height, out_.zoomYTarget) : yTarget;
    const double topStart =
        p_.anchorStart == kBottomCentre ? yStart - Zoomed(p_.heightStart, out_.zoomYStart) : yStart;
    out_.centreY = Lerp(topTarget, topStart);
    return;
  }
  // Anchor point plus the offset to the centre: anchor 0 at x 10 with width 64 and zoom 100 gives
  // a centre x of 42.
  out_.centreX = Lerp(xTarget + CentreOffsetX(p_.anchor, p_.width, out_.zoomXTarget),
                      xStart + CentreOffsetX(p_.anchorStart, p_.widthStart, out_.zoomXStart));
  out_.centreY = Lerp(yTarget + CentreOffsetY(p_.anchor, p_.height, out_.zoomYTarget),
                      yStart + CentreOffsetY(p_.anchorStart, p_.heightStart, out_.zoomYStart));
}

// Corners are interpolated as whole pixels, turned about their average, then scaled from it by
// zoom. Example: x corners 0, 100, 0, 100 give a centre of 50; at angle 0 and zoom 200 they become
// -50, 150, -50, 150. The average truncates toward zero, and each turned point is truncated before
// scaling.
void Layout::LayOutFourPoint() {
  int64_t sumX = 0;
  int64_t sumY = 0;
  for (int i = 0; i < kCorners; ++i) {
    out_.cornerX[i] = LerpWhole(Whole(w_.cornerX[i]), Whole(w_.cornerXStart[i]));
    out_.cornerY[i] = LerpWhole(Whole(w_.cornerY[i]), Whole(w_.cornerYStart[i]));
    sumX += out_.cornerX[i];
    sumY += out_.cornerY[i];
  }
  // Turned about the corners' centre, then scaled along the screen axes.
  const int64_t cx = sumX / kCorners;
  const int64_t cy = sumY / kCorners;
  const double theta = PictureAngleRadians(out_.angle);
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  for (int i = 0; i < kCorners; ++i) {
    const double dx = static_cast<double>(out_.cornerX[i] - cx);
    const double dy = static_cast<double>(out_.cornerY[i] - cy);
    const int64_t turnedX = Whole(static_cast<double>(cx) + dx * c - dy * s);
    const int64_t turnedY = Whole(static_cast<double>(cy) + dx * s + dy * c);
    out_.cornerX[i] = Whole(static_cast<double>(cx) + static_cast<double>(turnedX - cx) * out_.zoomX / kPercent);
    out_.cornerY[i] = Whole(static_cast<double>(cy) + static_cast<double>(turnedY - cy) * out_.zoomY / kPercent);
  }
}

// The size and anchor point are interpolated; the origin is returned in output pixels, which is
// game pixels times gScreenScale. Anchor 0 at (0, 0), size 100 x 20 and angle 0 give centre (50,
// 10) and origin (0, 0).
void Layout::LayOutText() {
  const double width = Lerp(Zoomed(p_.width, out_.zoomXTarget), Zoomed(p_.widthStart, out_.zoomXStart));
  const double height = Lerp(Zoomed(p_.height, out_.zoomYTarget), Zoomed(p_.heightStart, out_.zoomYStart));
  const double anchorX = Lerp(Whole(w_.xTarget), Whole(w_.xStart));
  const double anchorY = Lerp(Whole(w_.yTarget), Whole(w_.yStart));
  // The box turns about its own centre; the renderer turns the text about
  // its origin, so the origin is the centre less the turned half-diagonal.
  const double centreX = anchorX - AnchorPointX(p_.anchor, width) + width / 2;
  const double centreY = anchorY - AnchorPointY(p_.anchor, height) + height / 2;
  const double theta = PictureAngleRadians(out_.angle);
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  textX_ = gScreenScale * (centreX - (width / 2 * c - height / 2 * s));
  textY_ = gScreenScale * (centreY - (width / 2 * s + height / 2 * c));
}

// A window picture's width and height are read from its division counts.
void Layout::LayOutWindow() {
  const int32_t width = p_.divisionsX;
  const int32_t height = p_.divisionsY;
  const double exactLeft = Lerp(Whole(w_.xTarget) - AnchorPointX(p_.anchor, Zoomed(width, out_.zoomXTarget)),
                                Whole(w_.xStart) - AnchorPointX(p_.anchorStart, Zoomed(width, out_.zoomXStart)));
  const double exactTop = Lerp(Whole(w_.yTarget) - AnchorPointY(p_.anchor, Zoomed(height, out_.zoomYTarget)),
                               Whole(w_.yStart) - AnchorPointY(p_.anchorStart, Zoomed(height, out_.zoomYStart)));
  const double zoomedWidth = Zoomed(width, out_.zoomX);
  const double zoomedHeight = Zoomed(height, out_.zoomY);
  // Edges are whole pixels; the far edge of an edge-anchored box comes from
  // the anchor point itself, so the box ends exactly there.
  out_.left = Whole(exactLeft);
  switch (p_.anchor) {
    case kCentre:
      out_.right = Whole(exactLeft + zoomedWidth);
      break;
    case kTopRight:
    case kBottomRight:
      out_.right = LerpWhole(Whole(w_.xTarget), Whole(w_.xStart));
      break;
    default:
      out_.right = p_.anchor >= kTopCentre ? Whole(out_.left + zoomedWidth) : Whole(exactLeft + zoomedWidth + kRoundUp);
      break;
  }
  out_.top = Whole(exactTop);
  switch (p_.anchor) {
    case kCentre:
      out_.bottom = Whole(exactTop + zoomedHeight);
      break;
    case kBottomLeft:
    case kBottomRight:
    case kBottomCentre:
      out_.bottom = LerpWhole(Whole(w_.yTarget), Whole(w_.yStart));
      break;
    default:
      out_.bottom = p_.anchor >= kTopCentre ? Whole(out_.top + zoomedHeight) : Whole(exactTop + zoomedHeight + kRoundUp);
      break;
  }
  // A frame image is drawn the right way round whatever the zoom's sign; a
  // shape keeps its direction (a line may run either way).
  if (p_.shapeKind < 0) {
    // Swapping keeps left at or below right after a negative zoom.
    if (out_.left > out_.right) std::swap(out_.left, out_.right);
    if (out_.top > out_.bottom) std::swap(out_.top, out_.bottom);
  }
}

// How many map widths (−2 to 2) move a picture whose reference lies at
// `reference` back towards the screen on a looping axis: twice over, right
// when it lies before `low` (at `low` too when `atLow`), then left when it
// lies past `high`.
int64_t WrapCount(double reference, double span, double low, double high, bool atLow) {
  // Span 640, low 0, high 320 and reference 700: the first pass sees 700 past high and counts -1;
  // the second sees 60, inside, so the picture moves one map width left.
  int64_t count = 0;
  for (int pass = 0; pass < kWrapPasses; ++pass) {
    const double at = reference + static_cast<double>(count) * span;
    if (at < low || (atLow && at == low)) ++count;
    if (reference + static_cast<double>(count) * span > high) --count;
  }
  return count;
}

struct WrapAxis {
  // A non-looping axis is never wrapped.
  bool loops = false;
  int64_t span = 0;  // the map's size in pixels
  double low = 0.0;  // L = -max(0, (screen - span) / 2)
  double high = 0.0;
};

// Ten tiles of gChipSize 16 give a span of 160; on a 320-pixel screen low is -80, and a map as
// wide as the screen or wider gives low 0. High is the screen size.
WrapAxis AxisOf(bool loops, int32_t tiles, int32_t screen) {
  WrapAxis axis;
  axis.loops = loops;
  axis.span = static_cast<int64_t>(tiles) * gChipSize;
  axis.low = static_cast<double>(-std::max<int64_t>(0, (screen - axis.span) / 2));
  axis.high = screen;
  return axis;
}

// Draw offsets are reset on every call, so a non-looping axis reports 0. Scroll is turned to game
// pixels by truncating division.
void Layout::BindToMap() {
  p_.drawOffsetX = 0;
  p_.drawOffsetY = 0;
  const int32_t scrollX = gMapState.scrollX / kQuarterPixels;
  const int32_t scrollY = gMapState.scrollY / kQuarterPixels;
  const WrapAxis across = AxisOf(gMapState.loopX, MapState::Width(gMapState), gScreenWidth);
  const WrapAxis down = AxisOf(gMapState.loopY, MapState::Height(gMapState), gScreenHeight);
  // Moves the reference and everything with it by whole map sizes.
  const auto wrap = [&](const WrapAxis& axis, double reference, double unit, int32_t& shift) -> double {
    // On a non-looping axis nothing moves, and the offset keeps the 0 set above.
    if (!axis.loops) return 0.0;
    const int64_t count = WrapCount(reference, static_cast<double>(axis.span) * unit, axis.low, axis.high, false);
    // The offset is kept in game pixels even when the move itself is in output pixels.
    shift = SaturateToInt(count * axis.span);
    return static_cast<double>(count * axis.span) * unit;
  };
  switch (out_.kind) {
    case PictureLayoutKind::kText: {
      // Text positions are in output pixels, so the scroll is scaled before the division by 4,
      // which keeps fractions of a game pixel the plain division would drop.
      textX_ -= static_cast<double>(static_cast<int64_t>(gMapState.scrollX) * gScreenScale / kQuarterPixels);
      textY_ -= static_cast<double>(static_cast<int64_t>(gMapState.scrollY) * gScreenScale / kQuarterPixels);
      textX_ += wrap(across, textX_, gScreenScale, p_.drawOffsetX);
      textY_ += wrap(down, textY_, gScreenScale, p_.drawOffsetY);
      break;
    }
    case PictureLayoutKind::kRotated:
      out_.centreX -= scrollX;
      out_.centreY -= scrollY;
      // A rotated picture wraps by its centre.
      out_.centreX += wrap(across, out_.centreX, 1.0, p_.drawOffsetX);
      out_.centreY += wrap(down, out_.centreY, 1.0, p_.drawOffsetY);
      break;
    case PictureLayoutKind::kFourPoint:
      for (int i = 0; i < kCorners; ++i) {
        // Saturating, so scrolling a corner near the int32 limits clamps instead of overflowing.
        out_.cornerX[i] = SaturatingSum(out_.cornerX[i], -static_cast<int64_t>(scrollX));
        out_.cornerY[i] = SaturatingSum(out_.cornerY[i], -static_cast<int64_t>(scrollY));
      }
      break;  // wrapped after the focus and the shift
    case PictureLayoutKind::kUnrotated:
    case PictureLayoutKind::kWindow: {
      out_.left -= scrollX;
      out_.right -= scrollX;
      out_.top -= scrollY;
      out_.bottom -= scrollY;
      // The left and top edges are the references; the far edges move by the same amount so the
      // size is kept.
      const double moveX = wrap(across, out_.left, 1.0, p_.drawOffsetX);
      out_.left += moveX;
      out_.right += moveX;
      const double moveY = wrap(down, out_.top, 1.0, p_.drawOffsetY);
      out_.top += moveY;
      out_.bottom += moveY;
      break;
    }
  }
}

// Runs after the focus and shift, so wrapping uses the corners where they are finally drawn. The
// sums are 64-bit and the averages truncate. Every corner moves by the same whole number of map
// sizes.
void Layout::WrapFourPointOnMap() {
  const WrapAxis across = AxisOf(gMapState.loopX, MapState::Width(gMapState), gScreenWidth);
  const WrapAxis down = AxisOf(gMapState.loopY, MapState::Height(gMapState), gScreenHeight);
  int64_t sumX = 0;
  int64_t sumY = 0;
  for (int i = 0; i < kCorners; ++i) {
    sumX += out_.cornerX[i];
    sumY += out_.cornerY[i];
  }
  // The corners' average is the reference; the vertical test counts an
  // average on the bound as outside.
  if (across.loops) {
    const int64_t count = WrapCount(static_cast<double>(sumX / kCorners), static_cast<double>(across.span), across.low,
                                    across.high, false);
    p_.drawOffsetX = SaturateToInt(count * across.span);
    for (int32_t& x : out_.cornerX) x = SaturatingSum(x, count * across.span);
  }
  if (down.loops) {
    const int64_t count =
        WrapCount(static_cast<double>(sumY / kCorners), static_cast<double>(down.span), down.low, down.high, true);
    p_.drawOffsetY = SaturateToInt(count * down.span);
    for (int32_t& y : out_.cornerY) y = SaturatingSum(y, count * down.span);
  }
}

// Each coordinate moves away from the focus point by the focus zoom beyond 100 percent, then the
// shift is added. Focus 200 at x 160 sends 200 to 240. Because this runs after map binding, the
// focus point is in screen coordinates.
void Layout::ApplyFocusAndShift() {
  const double percent = out_.focusPercent - kPercent;
  const double focusX = w_.focusX;
  const double focusY = w_.focusY;
  const double shiftX = static_cast<double>(w_.shiftX);
  const double shiftY = static_cast<double>(w_.shiftY);
  const auto across = [&](double x) { return x + (x - focusX) * percent / kPercent + shiftX; };
  const auto down = [&](double y) { return y + (y - focusY) * percent / kPercent + shiftY; };
  switch (out_.kind) {
    case PictureLayoutKind::kText: {
      const double scale = gScreenScale;
      // The origin is in output pixels, so the focus point and shift are scaled by gScreenScale to
      // match.
      textX_ = textX_ + (textX_ - focusX * scale) * percent / kPercent + scale * shiftX;
      textY_ = textY_ + (textY_ - focusY * scale) * percent / kPercent + scale * shiftY;
      break;
    }
    case PictureLayoutKind::kRotated:
      out_.centreX = across(out_.centreX);
      out_.centreY = down(out_.centreY);
      break;
    case PictureLayoutKind::kFourPoint: {
      // Whole-pixel steps: the focus in integers, then the shift.
      const int64_t whole = out_.focusPercent - static_cast<int64_t>(kNoFocus);
      for (int i = 0; i < kCorners; ++i) {
        const int64_t x =
            out_.cornerX[i] + SaturatingMultiply(out_.cornerX[i] - static_cast<int64_t>(w_.focusX), whole) / kNoFocus;
        const int64_t y =
            out_.cornerY[i] + SaturatingMultiply(out_.cornerY[i] - static_cast<int64_t>(w_.focusY), whole) / kNoFocus;
        out_.cornerX[i] = TruncateSingle(static_cast<float>(x) + w_.shiftX);
        out_.cornerY[i] = TruncateSingle(static_cast<float>(y) + w_.shiftY);
      }
      break;
    }
    case PictureLayoutKind::kUnrotated:
    case PictureLayoutKind::kWindow:
      out_.left = across(out_.left);
      out_.right = across(out_.right);
      out_.top = down(out_.top);
      out_.bottom = down(out_.bottom);
      break;
  }
}

// Uses the same offsets as LayOutUnrotated, but keeps the interpolated result in double.
double Layout::UnturnedLeft() const {
  const int32_t offTarget = Whole(AnchorPointX(p_.anchor, Zoomed(p_.width, out_.zoomXTarget)));
  const int32_t offStart = Whole(AnchorPointX(p_.anchorStart, Zoomed(p_.widthStart, out_.zoomXStart)));
  return Lerp(static_cast<double>(Whole(w_.xTarget)) - offTarget, static_cast<double>(Whole(w_.xStart)) - offStart);
}

double Layout::UnturnedTop() const {
  const int32_t offTarget = Whole(AnchorPointY(p_.anchor, Zoomed(p_.height, out_.zoomYTarget)));
  const int32_t offStart = Whole(AnchorPointY(p_.anchorStart, Zoomed(p_.heightStart, out_.zoomYStart)));
  return Lerp(static_cast<double>(Whole(w_.yTarget)) - offTarget, static_cast<double>(Whole(w_.yStart)) - offStart);
}

// Stores the drawn geometry: corners for four-point pictures, and otherwise a box in the picture's
// draw fields.
void Layout::StoreGeometry() {
  switch (out_.kind) {
    case PictureLayoutKind::kFourPoint:
      // x in the order top-left, bottom-left, top-right, bottom-right; y in
      // the order top-left, top-right, bottom-left, bottom-right.
      p_.drawCornerX[0] = out_.cornerX[kCornerTopLeft];
      p_.drawCornerX[1] = out_.cornerX[kCornerBottomLeft];
      p_.drawCornerX[2] = out_.cornerX[kCornerTopRight];
      p_.drawCornerX[3] = out_.cornerX[kCornerBottomRight];
      for (int i = 0; i < kCorners; ++i) p_.drawCornerY[i] = out_.cornerY[i];
      break;
    case PictureLayoutKind::kText:
    case PictureLayoutKind::kRotated: {
      // The unturned box, shifted but neither scrolled, wrapped nor focused.
      const double left = UnturnedLeft();
      const double top = UnturnedTop();
      const double shiftX = static_cast<double>(w_.shiftX);
      const double shiftY = static_cast<double>(w_.shiftY);
      p_.drawLeft = left + shiftX;
      p_.drawRight = left + Zoomed(p_.width, out_.zoomX) + shiftX;
      p_.drawTop = top + shiftY;
      p_.drawBottom = top + Zoomed(p_.height, out_.zoomY) + shiftY;
      break;
    }
    case PictureLayoutKind::kUnrotated:
    case PictureLayoutKind::kWindow:
      // For unrotated and window pictures this is the final box: after scroll, wrap, focus and
      // shift.
      p_.drawLeft = out_.left;
      p_.drawRight = out_.right;
      p_.drawTop = out_.top;
      p_.drawBottom = out_.bottom;
      break;
  }
}

PictureLayout Layout::Run() {
  // A duration below 1 is written back to the picture as 1, so no interpolation divides by zero;
  // negative frames left count as 0.
  if (p_.duration < 1) p_.duration = 1;
  out_.duration = p_.duration;
  out_.framesLeft = std::max(0, p_.framesLeft);
  // Freezing first means the working copies below already see the frozen starts.
  FreezeWhileErasing();

  w_.xTarget = p_.xTarget;
  w_.xStart = p_.xStart;
  w_.yTarget = p_.yTarget;
  w_.yStart = p_.yStart;
  for (int i = 0; i < kCorners; ++i) {
    w_.cornerX[i] = p_.cornerX[i];
    w_.cornerXStart[i] = p_.cornerXStart[i];
    w_.cornerY[i] = p_.cornerY[i];
    w_.cornerYStart[i] = p_.cornerYStart[i];
  }
  out_.zoomXTarget = p_.zoomX;
  out_.zoomXStart = p_.zoomXStart;
  out_.zoomYTarget = p_.zoomY;
  out_.zoomYStart = p_.zoomYStart;
  out_.angleTarget = p_.angle;
  out_.angleStart = p_.angleStart;
  out_.opacityTarget = p_.opacity;
  out_.opacityStart = p_.opacityStart;

  // Zoom and angle effects change targets and starts before interpolation; the axis shift runs
  // after, because it needs their results.
  ApplyShiftAndShake();
  ApplyFocus();
  ApplyZoomEffects();
  ApplyTurnEffects();
  out_.zoomX = Lerp(out_.zoomXTarget, out_.zoomXStart);
  out_.zoomY = Lerp(out_.zoomYTarget, out_.zoomYStart);
  out_.angle = LerpWhole(out_.angleTarget, out_.angleStart);
  ApplyAxisShift();

  // The kind is chosen after the turn effects, so an extra angle from effect 13 makes a picture
  // lay out as rotated.
  out_.kind = ChooseKind();
  switch (out_.kind) {
    case PictureLayoutKind::kText:
      LayOutText();
      break;
    case PictureLayoutKind::kWindow:
      LayOutWindow();
      break;
    case PictureLayoutKind::kFourPoint:
      LayOutFourPoint();
      break;
    case PictureLayoutKind::kUnrotated:
      LayOutUnrotated();
      break;
    case PictureLayoutKind::kRotated:
      LayOutRotated();
      break;
  }
  // Map binding comes before the focus and shift so that both act on screen positions; four-point
  // wrapping waits until the corners are final.
  if (p_.scrollLinked != 0) BindToMap();
  ApplyFocusAndShift();
  if (p_.scrollLinked != 0 && out_.kind == PictureLayoutKind::kFourPoint) WrapFourPointOnMap();
  if (out_.kind == PictureLayoutKind::kText) {
    // Only text pictures store an origin; it is kept as float in the picture's layout.
    p_.layout.originX = static_cast<float>(textX_);
    p_.layout.originY = static_cast<float>(textY_);
  }
  StoreGeometry();
  return out_;
}

}  // namespace

// Each call starts from a fresh Layout, so nothing carries over from the last frame except what
// Run wrote into the picture.
PictureLayout LayOutPicture(Picture& picture) { return Layout(picture).Run(); }

// Scales game pixels to output pixels and truncates: scale 2 and 10.7 give 21.
int32_t PictureOutputPixels(double gamePixels) { return TruncateToInt(static_cast<double>(gScreenScale) * gamePixels); }
