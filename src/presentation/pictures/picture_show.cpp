/*
 * Runs the show of one picture: a delay of 1 or more only queues the command, otherwise the
 * picture's show state is reset, its divisions checked, its position tied to the map scroll, and
 * its image loaded (image form) or its frame image or shape taken (window form). When the name
 * changed, the old image is queued for release and a four-point picture leaves that mode. Then the
 * transition starts, the targets and starts are set, and the duration is taken last. TakeShape and
 * LeaveFourPoint are the window-form and name-change helpers.
 */
#include "presentation/pictures/picture_show.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/event_location.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/pictures/picture_show_steps.h"
#include "presentation/pictures/picture_transition.h"

namespace {

constexpr int kCorners = 4;
// The label that follows the unrecognised-shape message.
constexpr std::string_view kFileNameLabel = "FileName";

// A window-form name beginning with "<" is a shape; false, after the
// report, when it names none. An unknown triangle direction is reported
// and drawn as a triangle of the old direction.
bool TakeShape(Picture& p, const std::string& name) {
  const ShapeStringResult shape = ParseShapeString(name);
  if (shape.match == ShapeStringResult::Match::kUnrecognised) {
    ReportRuntimeError(
        true, LocalizeMessage("[ピクチャ表示]対応する図形モードがありません　＞　") + std::string(kFileNameLabel),
        LocalizeMessage("選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) "
                        "<CIRCLE><GRADX-999-000><GRADY-911-119>]"),
        AppendErrorLocation());
    return false;
  }
  if (shape.match == ShapeStringResult::Match::kUnknownTriangle) {
    ReportRuntimeError(true, LocalizeMessage("[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです"),
                       name, AppendErrorLocation());
  }
  // CreatePicture sets shapeFilled to 1 before this runs, so only an outline shape clears it; the
  // parameter is kept from before unless the shape sets one.
  p.shapeKind = static_cast<int32_t>(shape.kind);
  if (shape.setsParameter) p.shapeParameter = shape.parameter;
  if (shape.outline) p.shapeFilled = 0;
  return true;
}

// A picture that shows another name stops being a four-point picture: it
// stands at the mean of its corners.
void LeaveFourPoint(Picture& p) {
  p.fourPoint = 0;
  // The corner starts are first brought to the current corners, so the mean is taken of where the
  // corners stand now; corners at x 0, 100, 100, 0 give xStart and xTarget 50.
  SetCornerStartsToCurrent(p, p.framesLeft);
  double sumX = 0.0;
  double sumY = 0.0;
  for (int c = 0; c < kCorners; ++c) {
    sumX += p.cornerXStart[c];
    sumY += p.cornerYStart[c];
  }
  p.xTarget = p.xStart = sumX / kCorners;
  p.yTarget = p.yStart = sumY / kCorners;
}

}  // namespace

void CreatePicture(Picture& p, const PictureArgs& a, PictureCommand kind, std::string_view nameArg) {
  // The file is checked now, at command time; when the check fails nothing is queued.
  if (a.delay >= 1) {
    if (CheckPictureFile(nameArg)) QueuePictureCommand(p, kind, a, std::string(nameArg), PictureWatchType::kShow);
    return;
  }
  const bool window = kind == PictureCommand::kShowWindow;
  BeginPictureShow(p);
  p.isText = 0;
  p.isWindow = window ? 1 : 0;
  p.shapeFilled = 1;
  DropPictureImageCopy(p);

  int32_t divisionsX = a.divisionsX;
  int32_t divisionsY = a.divisionsY;
  // The window form skips this check, because its divisions are the drawn size. Local copies are
  // passed because the check may raise them to 1.
  if (!window && !CheckShowDivisions(p, divisionsX, divisionsY)) return;

  double x = a.x;
  double y = a.y;
  // x and y are local copies, so the scroll offset reaches only this show's targets.
  LinkToMapScroll(p, a.options, a.relative, {&x, 1}, {&y, 1});
  p.showOptionBit9 = (a.options & kPictureOptionBit9) != 0 ? 1 : 0;
  // Taken before the load, so a previousImage of 0 marks a first show further down.
  p.previousImage = p.image;

  std::string name(nameArg);
  if (window) {
    p.fourPoint = 0;
    if (!name.empty() && name.front() == kSpecialNameMark) {
      if (!TakeShape(p, name)) {
        p.loadFailed = 1;
        return;
      }
    } else if (!LoadPictureImage(p, kWindowPiecesAcross, kWindowPiecesAcross, name)) {
      p.loadFailed = 1;
      return;
    }
    // The drawn size, as given.
    p.divisionsX = a.divisionsX;
    p.divisionsY = a.divisionsY;
  } else if (!LoadShowImage(p, divisionsX, divisionsY, name)) {
    return;
  }
  RestartPictureMovie(p);

  // The name has lost any cut-out prefix by now. Showing the same name again keeps the cached
  // image and the four-point mode.
  if (name != p.fileName) {
    // Must run before TakeImageName, which overwrites the cachedName that the release uses.
    ReleaseReplacedImage(p);
    if (p.fourPoint != 0) LeaveFourPoint(p);
  }
  TakeImageName(p, std::move(name));
  StartPictureTransition(p, PictureTransitionForm::kShow);

  if (p.fourPoint != 0) {
    MoveCornersKeepingShape(p, x, y, a.relative);
  } else {
    p.xTarget = PositionTarget(x, p.xStart, a.relative);
    p.yTarget = PositionTarget(y, p.yStart, a.relative);
    // Only a picture already showing keeps its start on the spot; a first show takes its starts
    // from the arguments instead.
    if (p.previousImage != 0) KeepStartOnTheSpot(p, a.anchor);
  }
  TakeShowTargets(p, a);
  if (p.previousImage == 0) TakeFirstShowStarts(p, a, x, y);
  // The new anchor and size become the starts, so the next anchor change measures from them.
  p.anchorStart = p.anchor;
  p.widthStart = p.width;
  p.heightStart = p.height;

  // A failing check leaves framesLeft and duration as they were.
  if (!window && !PatternFitsCells(p)) return;
  p.framesLeft = p.duration = a.duration;
  p.drawOffsetX = p.drawOffsetY = 0;
}
