/*
 * Starts a picture's transition from what it shows now. StartPictureTransition either freezes
 * every start at the interpolated current value or rests it at its target. The show and move
 * operations then take new targets through the Take functions, which skip arguments holding the
 * keep value. The four corners are treated the same way.
 */
#include "presentation/pictures/picture_transition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_conventions.h"
#include "runtime/start_globals.h"

namespace {

// This is the floor for the frames left after the frame step is subtracted.
constexpr int32_t kIdleFrames = -1;
constexpr int kCorners = 4;

// Every start takes its target.
void RestAtTargets(Picture& p, PictureTransitionForm form) {
  p.patternStart = p.pattern;
  // At rest a text picture starts from opacity 0, while the other forms start from the current
  // opacity.
  p.opacityStart = form == PictureTransitionForm::kText ? 0 : p.opacity;
  p.blendModeStart = p.blendMode;
  p.xStart = p.xTarget;
  p.yStart = p.yTarget;
  p.zoomXStart = p.zoomX;
  p.zoomYStart = p.zoomY;
  p.angleStart = p.angle;
  std::copy(std::begin(p.tint), std::end(p.tint), p.tintStart);
  SetCornerStartsToCurrent(p, 0);
}

// Every start becomes the value shown now.
void FreezeAtCurrent(Picture& p, PictureTransitionForm form, int32_t left) {
  // Each start is interpolated between start and target with left frames of the duration
  // remaining. Positions are truncated, while zoom, angle and tint are not.
  const int32_t d = p.duration;
  p.xStart = std::trunc(InterpolatePicture(p.xTarget, p.xStart, left, d));
  p.yStart = std::trunc(InterpolatePicture(p.yTarget, p.yStart, left, d));
  p.zoomXStart = InterpolatePicture(p.zoomX, p.zoomXStart, left, d);
  p.zoomYStart = InterpolatePicture(p.zoomY, p.zoomYStart, left, d);
  p.angleStart = InterpolatePicture(p.angle, p.angleStart, left, d);
  for (size_t c = 0; c < 3; ++c) p.tintStart[c] = InterpolatePicture(p.tint[c], p.tintStart[c], left, d);
  SetCornerStartsToCurrent(p, left);
  // Only the move form freezes the opacity start; a show keeps the opacity start it had.
  if (form == PictureTransitionForm::kMove) p.opacityStart = InterpolatePicture(p.opacity, p.opacityStart, left, d);
}

}  // namespace

int32_t StartPictureTransition(Picture& p, PictureTransitionForm form) {
  // For example, framesLeft 10 with gFrameStep 1 gives 9, and the starts freeze. framesLeft 0
  // gives -1, and the starts rest. The subtraction is done in 64 bits before the clamp.
  const auto left = static_cast<int32_t>(std::max<int64_t>(int64_t{p.framesLeft} - gFrameStep, kIdleFrames));
  // In text form the count only decides the branch, and the caller sets framesLeft itself.
  if (form != PictureTransitionForm::kText) p.framesLeft = left;
  if (left > 0) {
    FreezeAtCurrent(p, form, left);
  } else {
    RestAtTargets(p, form);
  }
  p.anchorStart = p.anchor;
  return left;
}

void SetCornerStartsToCurrent(Picture& p, int32_t framesLeft) {
  for (int c = 0; c < kCorners; ++c) {
    if (framesLeft > 0) {
      // While frames are left, each corner start becomes the corner shown now, truncated;
      // otherwise it takes the corner target.
      p.cornerXStart[c] = std::trunc(InterpolatePicture(p.cornerX[c], p.cornerXStart[c], framesLeft, p.duration));
      p.cornerYStart[c] = std::trunc(InterpolatePicture(p.cornerY[c], p.cornerYStart[c], framesLeft, p.duration));
    } else {
      p.cornerXStart[c] = p.cornerX[c];
      p.cornerYStart[c] = p.cornerY[c];
    }
  }
}

void MoveCornersKeepingShape(Picture& p, double x, double y, bool relative) {
  double dx = x;
  double dy = y;
  if (!relative) {
    double sumX = 0.0;
    double sumY = 0.0;
    for (int c = 0; c < kCorners; ++c) {
      sumX += p.cornerXStart[c];
      sumY += p.cornerYStart[c];
    }
    // For example, corner starts at x 0, 10, 10, 0 have a mean of 5, so x = 20 moves every corner
    // by 15 and keeps the shape. The mean is truncated toward zero.
    dx = x - std::trunc(sumX / kCorners);
    dy = y - std::trunc(sumY / kCorners);
  }
  for (int c = 0; c < kCorners; ++c) {
    p.cornerX[c] = p.cornerXStart[c] + dx;
    p.cornerY[c] = p.cornerYStart[c] + dy;
  }
}

void TakeShowTargets(Picture& p, const PictureArgs& a) {
  if (!KeepsPictureValue(a.pattern)) p.pattern = a.pattern;
  if (!KeepsPictureValue(a.opacity)) p.opacity = a.opacity;
  if (!KeepsPictureValue(a.zoomX)) p.zoomX = a.zoomX;
  if (!KeepsPictureValue(a.zoomY)) p.zoomY = a.zoomY;
  if (!KeepsPictureValue(a.angle)) p.angle = a.angle;
  // The blend target is the low bits of options unless those bits hold the keep value.
  if (!KeepsPictureBlend(a.options)) p.blendMode = a.options & kPictureBlendMask;
  p.anchor = static_cast<int16_t>(a.anchor);
  if (!KeepsPictureColour(a.colour)) PictureColourToTint(a.colour, p.tint);
}

void TakeMoveTargets(Picture& p, const PictureArgs& a) {
  if (!KeepsPictureValue(a.pattern)) p.pattern = a.pattern;
  if (!KeepsPictureValue(a.opacity)) p.opacity = a.opacity;
  if (!KeepsPictureBlend(a.blendMode)) p.blendMode = a.blendMode;
  // Both zooms must be given, since a keep value in either one leaves both unchanged.
  if (!KeepsPictureValue(a.zoomX) && !KeepsPictureValue(a.zoomY)) {
    p.zoomX = a.zoomX;
    p.zoomY = a.zoomY;
  }
  if (!KeepsPictureValue(a.angle)) p.angle = a.angle;
  if (!KeepsPictureColour(a.colour)) PictureColourToTint(a.colour, p.tint);
}

void TakeFirstShowStarts(Picture& p, const PictureArgs& a, double x, double y) {
  // The pattern and blend starts are taken from the arguments as given, without the keep checks
  // used for targets; only the tint start has one.
  p.patternStart = a.pattern;
  p.blendModeStart = a.options & kPictureBlendMask;
  p.angleStart = p.angle;
  p.opacityStart = 0;
  p.xStart = x;
  p.yStart = y;
  p.zoomXStart = p.zoomX;
  p.zoomYStart = p.zoomY;
  if (!KeepsPictureColour(a.colour)) PictureColourToTint(a.colour, p.tintStart);
}
