#include "presentation/pictures/picture_motion.h"

#include <algorithm>
#include <iterator>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/pictures/picture_show_steps.h"
#include "presentation/pictures/picture_transition.h"
#include "presentation/text/text_layout.h"

void MovePicture(Picture& p, const PictureArgs& a) {
  if (a.delay >= 1) {
    QueuePictureCommand(p, PictureCommand::kMove, a, "", PictureWatchType::kMove);
    return;
  }
  if (p.fourPoint == 0) {
    StartPictureTransition(p, PictureTransitionForm::kMove);
    // The position as given: a move adds no map scroll.
    p.xTarget = PositionTarget(a.x, p.xStart, a.relative);
    p.yTarget = PositionTarget(a.y, p.yStart, a.relative);
  } else {
    StartPictureTransition(p, PictureTransitionForm::kShow);
    MoveCornersKeepingShape(p, a.x, a.y, a.relative);
  }
  TakeMoveTargets(p, a);
  if (p.isText != 0) MeasureText(p.layout, p.width, p.height);
  if (p.isText == 0 && p.isWindow == 0 && !PatternFitsCells(p)) return;
  p.framesLeft = p.duration = a.duration;
}

void ErasePicture(Picture& p, int32_t duration, int32_t delay, int32_t colour) {
  if (delay >= 1) {
    PictureArgs args;
    args.duration = duration;
    args.colour = colour;
    args.delay = delay;
    QueuePictureCommand(p, PictureCommand::kErase, args, "", PictureWatchType::kErase);
    return;
  }
  if (p.erasing != 0) return;
  // The starts stay: every running transition starts over from its start
  // within the erase.
  p.framesLeft = p.duration = duration;
  std::copy(std::begin(p.tint), std::end(p.tint), p.tintStart);
  if (!KeepsPictureColour(colour)) PictureColourToTint(colour, p.tint);
  p.erasing = 1;
  if (duration <= 0) {
    // Gone at once. Its image is queued for release like a released
    // picture's, or a game that shows and erases many images would keep
    // them all until a reset.
    QueueNameForRelease(p.fileName, p.number);
    DropPictureImageCopy(p);
    p.loadFailed = 1;
    p.image = 0;
    p.previousImage = 0;
  }
}
