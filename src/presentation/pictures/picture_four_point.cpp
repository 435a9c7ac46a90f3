/*
 * Shows a picture stretched over four corner points, or moves a picture to four corners. A show
 * with a delay is queued; otherwise the corners are linked to the map scroll, the image is loaded,
 * a transition starts and targets are set. A picture without a previous image starts at its
 * targets instead of moving. A move of text or a window falls back to an ordinary move to corner
 * 0. Any other picture not yet four-point first takes its corners from the rectangle it covers
 * now.
 */
#include "presentation/pictures/picture_four_point.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "data/records/game_info.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/pictures/picture_show_steps.h"
#include "presentation/pictures/picture_transition.h"

namespace {

constexpr int kCorners = 4;
// From this data version a four-point show is never zoomed or turned.
constexpr int kPlainFourPointVersion = 312;
constexpr double kPercent = 100.0;
// A framesLeft of -1 means no movement is running, so the target rectangle alone is used.
constexpr int32_t kIdleFrames = -1;

struct Rectangle {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// The screen rectangle of a picture placed at (x, y) by its anchor, one
// cell width x height at the zoom. The anchor's offset is scaled by the
// zoom, the halves of the centred anchors taken exactly.
Rectangle PlacedRectangle(double x, double y, int32_t anchor, int32_t width, int32_t height, double zoomX,
                          double zoomY) {
  const PictureAnchorOffset offset = AnchorOffset(anchor, width, height);
  const bool halfX = anchor == kAnchorCentre || anchor == kAnchorTopCentre || anchor == kAnchorBottomCentre;
  const bool halfY = anchor == kAnchorCentre;
  // Centred anchors use the exact half. With width 5 at zoom 200, ox = 2.5 x 200 / 100 = 5.
  const double ox = (halfX ? width / 2.0 : offset.x) * zoomX / kPercent;
  const double oy = (halfY ? height / 2.0 : offset.y) * zoomY / kPercent;
  // When half-pixel edges are on, 0.5 is added to the right and bottom edges before truncation.
  const double h = kPictureHalfPixelEdges ? 0.5 : 0.0;
  Rectangle r;
  r.left = std::trunc(x - ox);
  r.top = std::trunc(y - oy);
  r.right = std::trunc(x - ox + width * zoomX / kPercent + h);
  r.bottom = std::trunc(y - oy + height * zoomY / kPercent + h);
  return r;
}

double Between(double target, double start, int32_t framesLeft, int32_t duration) {
  // With target 100, start 0, 3 frames left of 4, the result is trunc(100 - 100 x 3 / 4) = 25.
  // Frames left equal to the duration give the start.
  return std::trunc(target + (start - target) * framesLeft / std::max(duration, 1));
}

// A picture placed the ordinary way takes the corners of the rectangle it
// covers now.
void TakeCornersFromRectangle(Picture& p) {
  Rectangle r = PlacedRectangle(p.xTarget, p.yTarget, p.anchor, p.width, p.height, p.zoomX, p.zoomY);
  // While a movement runs, each edge lies between the start rectangle and the target rectangle.
  if (p.framesLeft != kIdleFrames) {
    const Rectangle s =
        PlacedRectangle(p.xStart, p.yStart, p.anchorStart, p.widthStart, p.heightStart, p.zoomXStart, p.zoomYStart);
    r.left = Between(r.left, s.left, p.framesLeft, p.duration);
    r.top = Between(r.top, s.top, p.framesLeft, p.duration);
    r.right = Between(r.right, s.right, p.framesLeft, p.duration);
    r.bottom = Between(r.bottom, s.bottom, p.framesLeft, p.duration);
  }
  p.drawLeft = r.left;
  p.drawRight = r.right;
  p.drawTop = r.top;
  p.drawBottom = r.bottom;
  // Corner order: top left, top right, bottom left, bottom right.
  const double xs[kCorners] = {r.left, r.right, r.left, r.right};
  const double ys[kCorners] = {r.top, r.top, r.bottom, r.bottom};
  std::copy(std::begin(xs), std::end(xs), p.cornerX);
  std::copy(std::begin(ys), std::end(ys), p.cornerY);
}

}  // namespace

void CreatePicture4Point(Picture& p, const PictureArgs& a, PictureCommand kind, std::string_view nameArg) {
  if (a.delay >= 1) {
    // When the file fails the check, nothing is queued.
    if (CheckPictureFile(nameArg)) QueuePictureCommand(p, kind, a, std::string(nameArg), PictureWatchType::kShow);
    return;
  }
  BeginPictureShow(p);
  p.isText = 0;
  p.isWindow = 0;
  p.shapeKind = -1;
  // A picture that was not four-point seeds its corners from its last drawn rectangle, so the
  // transition starts there.
  if (p.fourPoint == 0) {
    // The rectangle it was last drawn in.
    const double xs[kCorners] = {p.drawLeft, p.drawRight, p.drawLeft, p.drawRight};
    const double ys[kCorners] = {p.drawTop, p.drawTop, p.drawBottom, p.drawBottom};
    std::copy(std::begin(xs), std::end(xs), p.cornerX);
    std::copy(std::begin(ys), std::end(ys), p.cornerY);
  }
  int32_t divisionsX = a.divisionsX;
  int32_t divisionsY = a.divisionsY;
  // Rejected divisions end the show before anything is loaded.
  if (!CheckShowDivisions(p, divisionsX, divisionsY)) return;

  double xs[kCorners];
  double ys[kCorners];
  for (int c = 0; c < kCorners; ++c) {
    xs[c] = a.cornerX[c];
    ys[c] = a.cornerY[c];
  }
  LinkToMapScroll(p, a.options, a.relative, xs, ys);
  p.previousImage = p.image;
  DropPictureImageCopy(p);

  std::string name(nameArg);
  if (!LoadShowImage(p, divisionsX, divisionsY, name)) return;
  // The replaced image is released only when the file name changes.
  if (name != p.fileName) ReleaseReplacedImage(p);
  TakeImageName(p, std::move(name));

  StartPictureTransition(p, PictureTransitionForm::kShow);
  for (int c = 0; c < kCorners; ++c) {
    p.cornerX[c] = PositionTarget(xs[c], p.cornerXStart[c], a.relative);
    p.cornerY[c] = PositionTarget(ys[c], p.cornerYStart[c], a.relative);
  }
  if (p.previousImage != 0) KeepStartOnTheSpot(p, a.anchor);

  PictureArgs targets = a;
  // From data version 312 the angle is 0 and the zoom neutral, whatever the arguments say.
  if (gDataVersion >= kPlainFourPointVersion) {
    targets.angle = 0;
    targets.zoomX = targets.zoomY = static_cast<int32_t>(kNeutralZoom);
  }
  TakeShowTargets(p, targets);
  // With no previous image, start equals target, so the picture appears in place, fading in from
  // opacity 0.
  if (p.previousImage == 0) {
    for (int c = 0; c < kCorners; ++c) {
      p.cornerX[c] = p.cornerXStart[c] = xs[c];
      p.cornerY[c] = p.cornerYStart[c] = ys[c];
    }
    p.patternStart = a.pattern;
    p.blendModeStart = a.options & kPictureBlendMask;
    p.zoomXStart = p.zoomX;
    p.zoomYStart = p.zoomY;
    p.angleStart = KeepsPictureValue(a.angle) ? 0 : a.angle;
    p.opacityStart = 0;
    if (!KeepsPictureColour(a.colour)) PictureColourToTint(a.colour, p.tintStart);
  }
  p.anchorStart = p.anchor;
  p.widthStart = p.width;
  p.heightStart = p.height;

  // When the pattern does not fit the cells, the picture is never marked four-point and no frame
  // count is set.
  if (!PatternFitsCells(p)) return;
  p.fourPoint = 1;
  p.drawOffsetX = p.drawOffsetY = 0;
  p.framesLeft = p.duration = a.duration;
}

void MovePicture4Point(Picture& p, const PictureArgs& a) {
  if (a.delay >= 1) {
    QueuePictureCommand(p, PictureCommand::kMove4Point, a, "", PictureWatchType::kMove);
    return;
  }
  if (p.isText != 0 || p.isWindow != 0) {
    PictureArgs moved = a;
    // Text and window pictures take the first corner as their position.
    moved.x = a.cornerX[0];
    moved.y = a.cornerY[0];
    MovePicture(p, moved);
    return;
  }
  // Corners are seeded before the transition starts, so the move begins from where the picture is
  // drawn now.
  if (p.fourPoint == 0) TakeCornersFromRectangle(p);
  StartPictureTransition(p, PictureTransitionForm::kShow);
  for (int c = 0; c < kCorners; ++c) {
    p.cornerX[c] = PositionTarget(a.cornerX[c], p.cornerXStart[c], a.relative);
    p.cornerY[c] = PositionTarget(a.cornerY[c], p.cornerYStart[c], a.relative);
  }
  TakeMoveTargets(p, a);
  if (!PatternFitsCells(p)) return;
  p.framesLeft = p.duration = a.duration;
  p.fourPoint = 1;
}
