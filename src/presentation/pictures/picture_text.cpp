/*
 * Turns a picture into a text picture, or queues that when delayed. The picture's image is dropped
 * and its name queued for release. The transition then starts in text form, and targets and
 * first-show starts come from the arguments. The layout is measured last and gives the picture its
 * size.
 */
#include "presentation/pictures/picture_text.h"

#include <string>

#include "interpreter/event_interpreter.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/pictures/picture_show_steps.h"
#include "presentation/pictures/picture_transition.h"
#include "presentation/system_state.h"
#include "presentation/text/text_layout.h"

void CreateTextPicture(Picture& p, const PictureArgs& a, std::string_view text) {
  // A delay of 1 or more queues a show-text command with its own copy of the text, and the picture
  // itself is left unchanged.
  if (a.delay >= 1) {
    QueuePictureCommand(p, PictureCommand::kShowText, a, std::string(text), PictureWatchType::kShow);
    return;
  }
  BeginPictureShow(p);
  p.isText = 1;
  p.isWindow = 0;
  p.shapeKind = -1;
  p.shapeFilled = 1;
  DropPictureImageCopy(p);

  double x = a.x;
  double y = a.y;
  LinkToMapScroll(p, a.options, a.relative, {&x, 1}, {&y, 1});

  TextLayout& layout = p.layout;
  layout.showAll = 0;
  layout.sourceText = std::string(text);
  // A source text other than the restarted one makes the layout restart.
  layout.restartedText.clear();
  layout.nearestSampling = p.nearestSampling;
  layout.originMapEvent = gRunningMapEventId;
  layout.originCommonEvent = gRunningCommonEventId;
  layout.originLine = gRunningLine;

  // The image it held is let go; no picture number owns the release.
  if (!p.cachedName.empty()) gPictureReleaseNames[p.cachedName] = 1;
  p.cachedName.clear();
  p.fileName.clear();
  p.image = 0;
  p.previousImage = 0;

  // This must run before the new targets are taken, since it settles the starts from the old ones.
  StartPictureTransition(p, PictureTransitionForm::kText);
  p.xTarget = PositionTarget(x, p.xStart, a.relative);
  p.yTarget = PositionTarget(y, p.yStart, a.relative);
  TakeShowTargets(p, a);
  // This overwrites the starts the transition just set, so the text always fades in from opacity 0
  // at the given position.
  TakeFirstShowStarts(p, a, x, y);
  p.anchorStart = p.anchor;
  // The text form of the transition left framesLeft as it was, so it is set to the full duration
  // here.
  p.framesLeft = p.duration = a.duration;

  layout.originX = static_cast<float>(p.xStart);
  layout.originY = static_cast<float>(p.yStart);
  layout.speed = static_cast<double>(gSystemState.systemValue11);
  int32_t width = 0;
  int32_t height = 0;
  // The measured size becomes both current and start size, so the size does not transition.
  MeasureText(layout, width, height);
  p.width = p.widthStart = width;
  p.height = p.heightStart = height;
  p.drawOffsetX = p.drawOffsetY = 0;
}
