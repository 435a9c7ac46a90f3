// How the show and move operations start a picture's transition: the
// running transition's current state becomes the start of the new one, the
// new targets are taken from the arguments (keep values aside), and
// positions may be relative to the start just computed.
#pragma once

#include <cstdint>

struct Picture;
struct PictureArgs;

enum class PictureTransitionForm {
  // The shows and the four-point moves: a running transition freezes the
  // position, corners, zoom, angle and tint; the opacity start stays.
  kShow,
  // MovePicture of a picture placed by its position: the opacity start is
  // frozen as well.
  kMove,
  // The text show: the frames left decide but are not stored, and at rest
  // the opacity start is 0.
  kText,
};

// framesLeft - gFrameStep, at least -1, decides: above 0 every start
// becomes the value shown now (positions and corners truncated to whole
// numbers), otherwise every start takes its target. anchorStart := anchor
// either way. Returns the frames left that decided.
int32_t StartPictureTransition(Picture& picture, PictureTransitionForm form);

// The corner starts become the corners shown with framesLeft frames left
// (truncated) while framesLeft is above 0, else the corner targets.
void SetCornerStartsToCurrent(Picture& picture, int32_t framesLeft);

// A four-point picture moved as a whole: relative, every corner target is
// its start plus (x, y); otherwise the corners' mean lands on (x, y) with
// the shape kept (the mean truncated to a whole number).
void MoveCornersKeepingShape(Picture& picture, double x, double y, bool relative);

// A position target: the value, plus the start when relative.
inline double PositionTarget(double value, double start, bool relative) { return relative ? value + start : value; }

// The targets of a show: pattern, opacity, each zoom and the angle unless
// given the keep value; the blend mode (options & 0xF) unless 15; the
// anchor; the tint unless the colour keeps it.
void TakeShowTargets(Picture& picture, const PictureArgs& args);
// The targets of a move: the same, but the blend mode is the move's own
// argument and the zooms change only when neither is the keep value; the
// anchor stays.
void TakeMoveTargets(Picture& picture, const PictureArgs& args);
// The starts of a picture shown for the first time: it fades in from
// opacity 0 while position (the given x, y without a relative addition),
// zoom and angle are final at once.
void TakeFirstShowStarts(Picture& picture, const PictureArgs& args, double x, double y);
