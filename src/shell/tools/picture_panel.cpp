// The picture panel (F7 in test play).
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/text_format.h"
#include "data/text_search.h"
#include "data/text_width.h"
#include "kit/kit_present.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_property.h"
#include "presentation/text/text_code_conversions.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/catalogue_format.h"
#include "shell/tools/debug_panels.h"
#include "shell/tools/panel_support.h"

// The page the picture panel reopens at, clamped to the valid range on open. Leaving with Ctrl,
// cancel or the right button stores the current page; paging forward past the last page with
// confirm or a click stores 0.
int32_t gPictureListPage = 0;

namespace {

constexpr int kRowHeight = 10;
constexpr int kSmallRowHeight = 9;
constexpr int kSmallChipSize = 16;
// Each picture takes three text rows plus one row holding the separator gap.
constexpr int kRowsPerPicture = 4;
constexpr int kPageBottomMargin = 28;
// Miniatures are 30 pixels high; the divisor from PicturePanelLayout scales screen coordinates
// into that height.
constexpr int kMiniatureRows = 30;
constexpr int kMiniatureWideX = 630;
constexpr int kMiniatureX = 500;
constexpr int kMiniatureWideScreen = 800;
// The four-point miniature box is always at x 549 to 591, whatever the screen width.
constexpr int kFourPointBoxLeft = 549;
constexpr int kFourPointBoxRight = 591;
constexpr int kFourPointOriginX = 550;
constexpr int kMiniatureAlpha = 120;
constexpr int kSeparatorGap = 4;
constexpr int kSeparatorRightMargin = 30;
constexpr int kSeparatorMaxX = 770;
constexpr size_t kShownTextBytes = 150;
constexpr int kPanelAlpha = 190;
// The scroll bar, drawn on screens up to 640 wide and from 800 wide.
constexpr int kNarrowScreen = 640;
constexpr int kNarrowBarLeft = 620;
constexpr int kNarrowBarRight = 636;
constexpr int kNarrowBarBottom = 475;
constexpr int kNarrowBarSpan = 470;
constexpr int kWideBarLeft = 780;
constexpr int kWideBarRight = 796;
constexpr int kBarTop = 5;
// A held key or button pages on after this many polls.
constexpr int kHeldPollLimit = 12;
constexpr int32_t kDirectionDown = 2;
constexpr int32_t kDirectionUp = 8;

// Records the page last drawn: its page number, the picture numbers shown and the footer text.
// DrawPage clears it and fills it again each time.
PicturePanelPage gLastPage;

unsigned Colour(int r, int g, int b) { return KitMakeColor(r, g, b); }

// An anchor value with no case gives an empty string, so the brackets in row 1 stay empty.
const char* AnchorName(int32_t anchor) {
  switch (anchor) {
    case kAnchorTopLeft: return LocalizeMessage("左上");
    case kAnchorCentre: return LocalizeMessage("中心");
    case kAnchorBottomLeft: return LocalizeMessage("左下");
    case kAnchorTopRight: return LocalizeMessage("右上");
    case kAnchorBottomRight: return LocalizeMessage("右下");
    case kAnchorTopCentre: return LocalizeMessage("中央上");
    case kAnchorBottomCentre: return LocalizeMessage("中央下");
    default: return "";
  }
}

// A text picture's text as written: escapes undone, text commands back in
// their written form, its first 150 bytes (whole characters), line feeds
// shown as "\n".
std::string ShownText(const Picture& p) {
  // Cuts to 150 bytes before replacing line feeds. Each line feed then grows to two bytes, so the
  // result can exceed 150 bytes.
  const std::string written = StripTextCodes(UnescapeText(p.layout.sourceText));
  return ReplaceAll(CutAtCharacterBoundary(written, kShownTextBytes), "\n", "\\n");
}

// Who last showed or moved the picture: map and map event, common event,
// line; each part only when it is known.
std::string OriginText(int32_t map, int32_t mapEvent, int32_t commonEvent, int32_t line, bool move) {
  const bool hasEvent = mapEvent != -1;
  const bool hasCommon = commonEvent != -1;
  const bool hasLine = line != -1;
  return FormatCatalogueText(
      "%s%s%s%s%s%s%s%s%s",
      {hasEvent ? " Map" : "", hasEvent ? FormatInt(map) : std::string(), hasEvent ? (move ? " MapEv" : " Ev") : "",
       hasEvent ? FormatInt(mapEvent) : std::string(), hasCommon ? LocalizeMessage(" コモン") : "",
       hasCommon ? FormatInt(commonEvent) : std::string(), hasLine ? " / " : "",
       hasLine ? FormatInt(line) : std::string(), hasLine ? LocalizeMessage("行 ") : ""});
}

// Interpolates corner c from its start value toward its target, using frames left over duration,
// then truncates to int32. Corner must be 0 to 3.
int32_t CornerNow(const Picture& p, int corner, bool vertical) {
  const size_t c = static_cast<size_t>(corner);
  return vertical ? TruncateToInt32(InterpolatePicture(p.cornerY[c], p.cornerYStart[c], p.framesLeft, p.duration))
                  : TruncateToInt32(InterpolatePicture(p.cornerX[c], p.cornerXStart[c], p.framesLeft, p.duration));
}

// The box is at x 630 on screens wider than 800, otherwise at x 500. Its width keeps the screen's
// aspect: 30 * width / height, so a 640x480 screen gives 40. The height is clamped to at least 1
// to avoid dividing by zero. The picture's drawn rectangle, divided by k, is filled translucent
// and then outlined.
void DrawMiniature(const Picture& p, int y, int k) {
  const int x0 = gScreenWidth > kMiniatureWideScreen ? kMiniatureWideX : kMiniatureX;
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(x0 - 1, y - 1, x0 + gScreenWidth * kMiniatureRows / std::max(1, static_cast<int>(gScreenHeight)) + 1,
                   y + kMiniatureRows + 1, Colour(155, 155, 155), 0);
  const int left = x0 + TruncateToInt32(p.drawLeft / k);
  const int top = y + TruncateToInt32(p.drawTop / k);
  const int right = x0 + 1 + TruncateToInt32(p.drawRight / k);
  const int bottom = y + 1 + TruncateToInt32(p.drawBottom / k);
  KitSetBlendMode(kKitBlendAlpha, kMiniatureAlpha);
  KitDrawRectangle(left, top, right, bottom, Colour(205, 105, 105), 1);
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(left, top, right, bottom, Colour(255, 105, 105), 0);
}

void DrawFourPointMiniature(const Picture& p, int y, int k) {
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(kFourPointBoxLeft, y - 1, kFourPointBoxRight, y + kMiniatureRows + 1, Colour(155, 155, 155), 0);
  int cx[4];
  int cy[4];
  for (int c = 0; c < 4; ++c) {
    cx[c] = kFourPointOriginX + CornerNow(p, c, false) / k;
    cy[c] = y + CornerNow(p, c, true) / k;
  }
  // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  KitSetBlendMode(kKitBlendAlpha, 255);
  // Triangles 0-1-2 and 3-1-2 share the 1-2 diagonal, so together they fill the quad.
  KitDrawTriangleShape(cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], Colour(105, 55, 55), 1);
  KitDrawTriangleShape(cx[3], cy[3], cx[1], cy[1], cx[2], cy[2], Colour(105, 55, 55), 1);
  KitSetBlendMode(kKitBlendNone, 255);
  const unsigned edge = Colour(255, 105, 105);
  // The outline runs 0, 1, 3, 2 and back to 0, which goes around the edge, since 2 is bottom-left
  // and 3 is bottom-right.
  KitDrawLineSegment(cx[0], cy[0], cx[1], cy[1], edge, 1);
  KitDrawLineSegment(cx[1], cy[1], cx[3], cy[3], edge, 1);
  KitDrawLineSegment(cx[3], cy[3], cx[2], cy[2], edge, 1);
  KitDrawLineSegment(cx[2], cy[2], cx[0], cy[0], edge, 1);
}

// The listed pictures, by position in the picture list: all of them, or
// with Shift or the middle button held those under the mouse at this
// moment.
std::vector<size_t> ListPictures() {
  // Returns indices into gPictureManager.pictures, not copies. The under-mouse test reads the
  // MouseOver property at the moment of listing.
  std::vector<Picture>& pictures = gPictureManager.pictures;
  std::vector<size_t> listed;
  const bool underMouseOnly = gInput.shift != 0 || gInput.polledMouseMiddle != 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!underMouseOnly || GetPictureProperty(pictures[i], static_cast<int32_t>(PictureProperty::kMouseOver)) == 1) {
      listed.push_back(i);
    }
  }
  return listed;
}

// The thumb spans from (after - drawn) / count to after / count of the bar. With 25 pictures and
// the page holding indices 10 to 19 (after 20, drawn 10), the narrow thumb runs from 5 + 10*470/25
// = 193 to 381. Screens wider than 640 but narrower than 800 get no bar.
void DrawScrollBar(int after, int drawn, int count) {
  const int m = std::max(1, count);
  const unsigned frame = Colour(225, 225, 255);
  const unsigned thumb = Colour(125, 125, 255);
  KitSetBlendMode(kKitBlendAlpha, kPanelAlpha);
  if (gScreenWidth <= kNarrowScreen) {
    KitDrawRectangle(kNarrowBarLeft, kBarTop, kNarrowBarRight, kNarrowBarBottom, frame, 0);
    KitDrawRectangle(kNarrowBarLeft, kBarTop + (after - drawn) * kNarrowBarSpan / m, kNarrowBarRight,
                     kBarTop + after * kNarrowBarSpan / m, thumb, 1);
  } else if (gScreenWidth >= kMiniatureWideScreen) {
    const int span = gScreenHeight - 2 * kBarTop;
    KitDrawRectangle(kWideBarLeft, kBarTop, kWideBarRight, gScreenHeight - kBarTop, frame, 0);
    KitDrawRectangle(kWideBarLeft, kBarTop + (after - drawn) * span / m, kWideBarRight, kBarTop + after * span / m,
                     thumb, 1);
  }
  KitSetBlendMode(kKitBlendNone, 255);
}

void DrawPage(int copy, const std::vector<size_t>& listed, int page, const PicturePanelGeometry& g) {
  const int count = static_cast<int>(listed.size());
  const int h = g.rowHeight;
  KitSetBlendMode(kKitBlendNone, 255);
  // Drawing the saved screen copy first erases the previous page.
  KitDrawImage(0, 0, copy, 0);
  ShadePanelScreen();
  KitDrawText(0, 0, LocalizeMessage("■ピクチャ詳細一覧 (上下キー・ホイールでページ切り替え / キャンセル･Ctrlで抜ける）"),
              Colour(255, 255, 111));
  gLastPage = PicturePanelPage{};
  gLastPage.page = page;
  int y = 2 * h;
  int index = page * g.perPage;
  int drawn = 0;
  // Stops at the end of the list, after perPage pictures, or once y reaches 28 pixels above the
  // screen bottom, whichever comes first.
  for (; index < count && drawn < g.perPage && y < gScreenHeight - kPageBottomMargin; ++index, ++drawn) {
    Picture& p = gPictureManager.pictures[listed[static_cast<size_t>(index)]];
    gLastPage.numbers.push_back(p.number);
    if (p.fourPoint != 0) {
      DrawFourPointMiniature(p, y, g.miniatureDivisor);
    } else {
      DrawMiniature(p, y, g.miniatureDivisor);
    }
    const PicturePanelEntry entry = PicturePanelEntryTexts(p);
    KitDrawText(0, y, entry.row1, Colour(255, 255, 255));
    KitDrawText(0, y + h, entry.row2, Colour(220, 220, 220));
    KitDrawText(0, y + 2 * h, entry.row3, Colour(220, 220, 220));
    const int lineY = y + 3 * h + kSeparatorGap;
    KitDrawLineSegment(0, lineY, std::min(gScreenWidth - kSeparatorRightMargin, kSeparatorMaxX), lineY,
                       Colour(127, 127, 255), 1);
    y += kRowsPerPicture * h;
  }
  // The footer shows (page + 1) * perPage capped at count, not the number actually drawn when the
  // height cut the loop short.
  gLastPage.footer = PicturePanelFooter(std::min((page + 1) * g.perPage, count), count);
  KitDrawText(0, y, gLastPage.footer, Colour(255, 255, 111));
  // After the loop, index is one past the last drawn entry, which places the thumb's bottom edge.
  DrawScrollBar(index, drawn, count);
  KitPresent();
}

}  // namespace

// Row height is 9 only with chip size 16 at scale 1. For a 480-high screen with rows of 10:
// perPage is (480 - 28) / 40 = 11; 25 pictures give lastPage 24 / 11 = 2; the divisor is 480 / 30
// / 1 = 16. With no pictures, (0 - 1) / 11 truncates to 0.
PicturePanelGeometry PicturePanelLayout(int count, int screenHeight, int chipSize, int screenScale) {
  PicturePanelGeometry g;
  g.rowHeight = chipSize == kSmallChipSize && screenScale == 1 ? kSmallRowHeight : kRowHeight;
  // At least one picture a page and page 0, however small the screen and
  // however few the pictures.
  g.perPage = std::max(1, (screenHeight - kPageBottomMargin) / (kRowsPerPicture * g.rowHeight));
  g.lastPage = std::max(0, (count - 1) / g.perPage);
  g.miniatureDivisor = std::max(1, screenHeight / kMiniatureRows / std::max(1, screenScale));
  return g;
}

PicturePanelEntry PicturePanelEntryTexts(Picture& p) {
  PicturePanelEntry entry;
  // A text picture is labelled as text even when its window flag is also set.
  const char* kind = p.isText != 0 ? LocalizeMessage("文字列:") : p.isWindow != 0 ? LocalizeMessage("ウィンドウ:")
                                                                                : LocalizeMessage("ファイル:");
  // Four-point pictures show their four current corners instead of position, anchor and size. They
  // always show the file name, never the text.
  if (p.fourPoint != 0) {
    entry.row1 = FormatCatalogueText(
        LocalizeMessage("■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s"),
        {p.number, CornerNow(p, 0, false), CornerNow(p, 0, true), CornerNow(p, 1, false), CornerNow(p, 1, true),
         CornerNow(p, 2, false), CornerNow(p, 2, true), CornerNow(p, 3, false), CornerNow(p, 3, true),
         LocalizeMessage("自由変形:"), p.fileName});
  } else {
    using P = PictureProperty;
    entry.row1 = FormatCatalogueText(
        LocalizeMessage("■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s"),
        {p.number, GetPictureProperty(p, static_cast<int32_t>(P::kX)), GetPictureProperty(p, static_cast<int32_t>(P::kY)),
         AnchorName(p.anchor), GetPictureProperty(p, static_cast<int32_t>(P::kWidth)),
         GetPictureProperty(p, static_cast<int32_t>(P::kHeight)), kind, p.isText != 0 ? ShownText(p) : p.fileName});
  }
  // The delay is the first value of the first command list, taken only when there is more than one
  // list and the first is non-empty; otherwise it is 0.
  const int32_t delay =
      p.commandValues.size() > 1 && !p.commandValues.front().empty() ? p.commandValues.front().front() : 0;
  // Opacity, angle and zoom are shown at their current interpolated values; frames left is shown
  // no lower than 0.
  entry.row2 = FormatCatalogueText(
      LocalizeMessage("　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)"),
      {InterpolatePicture(p.opacity, p.opacityStart, p.framesLeft, p.duration),
       InterpolatePicture(p.angle, p.angleStart, p.framesLeft, p.duration),
       TruncateToInt32(InterpolatePicture(p.zoomX, p.zoomXStart, p.framesLeft, p.duration)),
       TruncateToInt32(InterpolatePicture(p.zoomY, p.zoomYStart, p.framesLeft, p.duration)), std::max(0, p.framesLeft),
       delay});
  entry.row3 = FormatCatalogueText(
      LocalizeMessage("　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】"),
      {OriginText(p.shownOnMap, p.shownByMapEvent, p.shownByCommonEvent, p.shownAtLine, false),
       OriginText(p.movedOnMap, p.movedByMapEvent, p.movedByCommonEvent, p.movedAtLine, true)});
  return entry;
}

std::string PicturePanelFooter(int shownUpTo, int count) {
  return FormatCatalogueText(LocalizeMessage("■■■■  %d / %d ■■■■"), {shownUpTo, count});
}

const PicturePanelPage& LastPicturePanelPage() { return gLastPage; }

void ForgetPicturePanelPage() { gLastPage = PicturePanelPage{}; }

// The list and geometry are fixed when the panel opens. Each loop step polls, pages forward, pages
// back, or leaves, and the screen copy is freed on every way out.
void DrawPictureInfoPanel() {
  const std::vector<size_t> listed = ListPictures();
  const int count = static_cast<int>(listed.size());
  const PicturePanelGeometry g = PicturePanelLayout(count, gScreenHeight, gChipSize, gScreenScale);
  int page = std::clamp(gPictureListPage, 0, g.lastPage);
  const int copy = OpenPanelScreen();
  DrawPage(copy, listed, page, g);
  int forwardHeld = 0;
  int upHeld = 0;
  for (;;) {
    if (!PanelPoll()) break;
    const InputState& in = gInput;
    // A new down press or the wheel turned down pages forward, and so does a confirm press or left
    // click.
    const bool byDirection = in.newlyPressedDirection == kDirectionDown || in.wheel <= -1;
    bool forward = in.confirmPressed != 0 || in.mouseLeftPressed != 0 || byDirection;
    // True only when the forward step came from a direction or the wheel, without confirm or a
    // click. Only such a step is kept from closing the panel on the last page.
    bool forwardByDirection = byDirection && !(in.confirmPressed != 0 || in.mouseLeftPressed != 0);
    const bool confirmHeld = in.confirm != 0 || in.mouseLeft != 0;
    // Holding confirm, the left button or down counts polls. Past 12, a forward step fires on
    // every poll.
    if (confirmHeld || in.fourWay == kDirectionDown) {
      if (++forwardHeld > kHeldPollLimit) {
        forward = true;
        // A held direction alone never closes the panel.
        forwardByDirection = forwardByDirection || !confirmHeld;
      }
    } else {
      forwardHeld = 0;
    }
    if (forward) {
      if (count > (page + 1) * g.perPage) {
        ++page;
        DrawPage(copy, listed, page, g);
        // Resetting both hold counters after a page change means a held key repeats only after
        // another 12 polls.
        forwardHeld = upHeld = 0;
        continue;
      }
      // On the last page, a forward step by confirm or click closes the panel and sets the saved
      // page to 0; one by direction does nothing.
      if (!forwardByDirection) {
        gPictureListPage = 0;
        break;
      }
    }
    if (in.fourWay == kDirectionUp) {
      ++upHeld;
    } else {
      upHeld = 0;
    }
    // Pages back on a new up press, the wheel turned up, or up held past 12 polls. On page 0
    // nothing happens.
    if (in.newlyPressedDirection == kDirectionUp || in.wheel >= 1 || upHeld > kHeldPollLimit) {
      if (page > 0) {
        --page;
        DrawPage(copy, listed, page, g);
        forwardHeld = upHeld = 0;
        continue;
      }
    }
    // Ctrl, cancel or the right button leave the panel and keep the current page for the next
    // opening.
    if (in.ctrlPressed != 0 || in.cancel != 0 || in.polledMouseRight != 0) {
      gPictureListPage = page;
      break;
    }
  }
  ClosePanelScreen(copy);
}
