/*
 * Holds the steps that the show operations share, each working on one Picture. BeginPictureShow
 * clears the failure and erase state, and CheckShowDivisions guards the cell and sprite limits.
 * LinkToMapScroll adds or removes the scroll offset, and LoadShowImage reads the cut-out and loads
 * the image. ReleaseReplacedImage must run before TakeImageName, which overwrites the cached name.
 * KeepStartOnTheSpot, PatternFitsCells and QueuePictureCommand finish or defer a show.
 */
#include "presentation/pictures/picture_show_steps.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/event_location.h"
#include "kit/render/kit_render.h"
#include "presentation/effects/screen_capture.h"
#include "presentation/message_format.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/pictures/picture_upkeep.h"
#include "presentation/pictures/picture_watch.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kMoviePlayOnce = 1;
constexpr float kPercent = 100.0f;

std::string Number(int64_t value) { return std::to_string(value); }

}  // namespace

void BeginPictureShow(Picture& p) {
  p.erasing = 0;
  p.loadFailed = 0;
  p.graphicsReleased = 0;
  p.sourceKind = -1;
  p.cutOut = 0;
  p.nearestSampling = gSystemState.systemValue123;
}

bool CheckShowDivisions(Picture& p, int32_t& divisionsX, int32_t& divisionsY) {
  if (divisionsX < 1 || divisionsY < 1) {
    if (gTestPlay != 0) {
      ReportRuntimeError(true,
                         FillMessage(LocalizeMessage("[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d"),
                                     {Number(p.number), Number(divisionsX), Number(divisionsY)}),
                         LocalizeMessage("ディレイを使用していた場合は↓と位置が変わることがあります"),
                         AppendErrorLocation());
    }
    // Raised only after the report, so the report shows the values as given.
    divisionsX = std::max(divisionsX, 1);
    divisionsY = std::max(divisionsY, 1);
  }
  // The product is taken in 64 bits, so large counts such as 100000 by 100000 cannot overflow.
  const int64_t cells = int64_t{divisionsX} * divisionsY;
  if (cells >= kMaxPictureCells) {
    ReportRuntimeError(true,
                       FillMessage(LocalizeMessage("【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"),
                                   {Number(p.number), Number(divisionsX), Number(divisionsY)}),
                       LocalizeMessage("このピクチャは表示されません。分割数は1万個以内にしてください！"),
                       AppendErrorLocation());
    p.loadFailed = 1;
    return false;
  }
  // The sprites already in the kit count too: 31990 existing plus 20 new cells reach 32010 and
  // fail.
  if (KitGetImageCount() + cells >= kMaxPictureSprites) {
    ReportSpriteLimit();
    p.loadFailed = 1;
    return false;
  }
  return true;
}

void LinkToMapScroll(Picture& p, int32_t options, bool relative, std::span<double> xs, std::span<double> ys) {
  const double scrollX = PictureScrollOffsetX();
  const double scrollY = PictureScrollOffsetY();
  double sign = 0.0;
  if ((options & kPictureScrollLinkOption) != 0) {
    // A relative show of an already linked picture adds nothing, since its position already holds
    // the offset. With a scroll of 64, an absolute x of 10 becomes 74.
    if (!(relative && p.scrollLinked != 0)) sign = 1.0;
    p.scrollLinked = 1;
  } else if (p.scrollLinked != 0) {
    p.scrollLinked = 0;
    // An absolute show of an unlinked picture takes no offset; only a relative one subtracts it.
    if (relative) sign = -1.0;
  }
  for (double& x : xs) x += sign * scrollX;
  for (double& y : ys) y += sign * scrollY;
}

bool LoadShowImage(Picture& p, int32_t divisionsX, int32_t divisionsY, std::string& name) {
  // The cut-out is stored before the load but clipped after it, because the cell size is known
  // only once the image is in.
  const CutOutPrefix cut = ParseCutOutPrefix(name);
  if (cut.found) {
    p.cutX = cut.x;
    p.cutWidth = cut.width;
    p.cutY = cut.y;
    p.cutHeight = cut.height;
    p.cutOut = 1;
    if (cut.hasRest) name = cut.rest;
  }
  if (name.starts_with(kScreenshotName)) {
    p.sourceKind = kPictureSourceScreenshot;
    gSystemState.screenCapture.shotRequest = 1;
    // When a new capture is taken, other pictures that show this name load it again.
    if (gSystemState.CaptureScreen(kCaptureShot) == 1) ReloadPicturesOfFile(name);
    // A screenshot shows whatever the capture holds.
    LoadPictureImage(p, divisionsX, divisionsY, name);
  } else if (!LoadPictureImage(p, divisionsX, divisionsY, name)) {
    p.loadFailed = 1;
    return false;
  }
  if (p.cutOut != 0) {
    // The rectangle is clipped to the cell: at least one pixel inside it.
    const int64_t cutX = std::min<int64_t>(p.cutX, int64_t{p.width} - 1);
    const int64_t cutY = std::min<int64_t>(p.cutY, int64_t{p.height} - 1);
    const int64_t widthLeft = p.width - cutX;
    const int64_t heightLeft = p.height - cutY;
    p.cutX = static_cast<int32_t>(cutX);
    p.cutY = static_cast<int32_t>(cutY);
    if (p.cutWidth >= widthLeft) p.cutWidth = static_cast<int32_t>(std::max<int64_t>(widthLeft, 1));
    if (p.cutHeight >= heightLeft) p.cutHeight = static_cast<int32_t>(std::max<int64_t>(heightLeft, 1));
    p.width = std::min(p.width, p.cutWidth);
    p.height = std::min(p.height, p.cutHeight);
  }
  return true;
}

void RestartPictureMovie(const Picture& p) {
  PictureMovieCalls& movie = PictureMovieKit();
  // A return of -1 ends here; otherwise the movie is sought to 0 and started again, so a running
  // movie begins from its start.
  if (movie.start(p.image, kMoviePlayOnce, 0) == -1) return;
  movie.seek(p.image, 0);
  movie.start(p.image, kMoviePlayOnce, 0);
}

void ReleaseReplacedImage(const Picture& p) { QueueNameForRelease(p.cachedName, p.number); }

void TakeImageName(Picture& p, std::string name) {
  p.fileName = std::move(name);
  p.cachedName = p.fileName;
  // The new name leaves the pending releases so it is not freed while in use; an empty name is
  // skipped.
  if (!p.cachedName.empty()) gPictureReleaseNames.erase(p.cachedName);
}

void KeepStartOnTheSpot(Picture& p, int32_t newAnchor) {
  const PictureAnchorOffset before = AnchorOffset(p.anchorStart, p.width, p.height);
  const PictureAnchorOffset after = AnchorOffset(newAnchor, p.width, p.height);
  // With an old anchor offset of 50, a new one of 0 and a start zoom of 200, dx is 100 and xStart
  // falls by 100. The fraction is truncated toward zero.
  const float dx = static_cast<float>(int64_t{before.x} - after.x) * static_cast<float>(p.zoomXStart) / kPercent;
  const float dy = static_cast<float>(int64_t{before.y} - after.y) * static_cast<float>(p.zoomYStart) / kPercent;
  p.xStart -= static_cast<double>(std::trunc(dx));
  p.yStart -= static_cast<double>(std::trunc(dy));
}

bool PatternFitsCells(const Picture& p) {
  const auto cellCount = static_cast<int64_t>(p.cells.size());
  // Zero cells pass; with 4 cells, pattern 4 passes and 5 fails.
  if (cellCount == 0 || cellCount >= p.pattern) return true;
  ReportRuntimeError(true,
                     FillMessage(LocalizeMessage("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"),
                                 {Number(p.number), Number(p.pattern), Number(cellCount)}),
                     LocalizeMessage("※ディレイが設定されていた場合は、↓の位置とは異なります"),
                     AppendErrorLocation());
  return false;
}

void QueuePictureCommand(Picture& p, PictureCommand kind, const PictureArgs& args, std::string text,
                         PictureWatchType watch) {
  std::string watchLine;
  // The watch line is built only in test play with the debug window open; otherwise a null pointer
  // is passed.
  const bool keepsWatchLine = gTestPlay != 0 && gDebugWindowOpen != 0;
  if (keepsWatchLine) watchLine = LogPictureWatch(p, static_cast<int>(watch));
  AppendPictureCommand(p, args.delay, kind, PackPictureArgs(kind, args), std::move(text),
                       keepsWatchLine ? &watchLine : nullptr);
}
