/*
 * Saves the frame on screen as a PNG named after the local time, then shows a notice over it until
 * the player answers. TakeScreenshot runs the steps in order: the title message, the file name,
 * SaveBackBuffer, DrawNotice and WaitForPlayer. SaveBackBuffer copies the screen into a temporary
 * render target and writes it out. DrawNotice paints a translucent band with two centred lines and
 * presents it. ScreenshotNotice works in unscaled pixels and multiplies back by the scale, so
 * edges land on whole scaled pixels.
 */
#include "shell/tools/screenshot.h"

#include <cstdio>

#include "catalogue/message_catalogue.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/kit_handles.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_present.h"
#include "kit/kit_time.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "runtime/input_state.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/catalogue_format.h"
#include "shell/tools/function_keys.h"

namespace {

constexpr int kPngLevel = 6;
constexpr int kNoticeFontSize = 12;
constexpr int kNoticeAlpha = 180;
constexpr int kNoticeWaitMs = 16;
// tm_year counts years since 1900 and tm_mon starts at 0, hence the additions in the file name.
constexpr int kTmBaseYear = 1900;
constexpr double kBandTopShare = 0.4;
constexpr double kBandBottomShare = 0.6;
// Negative divisors make h / divisor negative, so subtracting it puts the texts below the top: at
// 480 rows and scale 1, 480 / -2.1 truncates to -228, so firstY is 228, and 480 / -1.9 gives
// secondY 252, inside the band from 192 to 288.
constexpr double kFirstTextDivisor = -2.1;
constexpr double kSecondTextDivisor = -1.9;
// Small-tile games lift the texts a little.
constexpr int kSmallChipSize = 16;
constexpr int kLiftAtScale1 = -10;
constexpr int kLiftAtScale2 = -20;

std::tm LocalTimeNow() {
  const std::time_t seconds = static_cast<std::time_t>(CurrentTimeSeconds());
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// Writes the back buffer; false when the file could not be made.
bool SaveBackBuffer(const std::string& path) {
  // The temporary image is deleted whether or not the save worked; only a zero result from
  // KitSaveImagePng counts as saved.
  const int image = KitCreateRenderTarget(gScreenWidth, gScreenHeight, 0);
  KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, image);
  const bool saved = KitSaveImagePng(image, 0, 0, gScreenWidth, gScreenHeight, path.c_str(), kPngLevel) == 0;
  KitDeleteHandle(image);
  return saved;
}

void DrawNotice(const std::string& first, const std::string& second) {
  const int font = KitCreateFont("", kNoticeFontSize, -1, 0, -1, -1, 0, -1);
  const int firstWidth = KitMeasureTextWithFont(first, font);
  const int secondWidth = KitMeasureTextWithFont(second, font);
  const ScreenshotNoticeLayout at = ScreenshotNotice(gScreenWidth, gScreenHeight, gScreenScale, gChipSize);
  // The band is drawn at alpha 180 so the game shows through; blending goes back to none before
  // the text.
  KitSetBlendMode(kKitBlendAlpha, kNoticeAlpha);
  KitDrawRectangle(0, at.bandTop, at.bandRight, at.bandBottom, KitMakeColor(0, 90, 0), 1);
  KitSetBlendMode(kKitBlendNone, 255);
  const unsigned white = KitMakeColor(255, 255, 255);
  KitDrawTextWithFont(at.centreX - firstWidth / 2, at.firstY, first, white, font, 0);
  KitDrawTextWithFont(at.centreX - secondWidth / 2, at.secondY, second, white, font, 0);
  KitDeleteHandle(font);
  // Presented here because WaitForPlayer draws nothing while it waits.
  KitPresent();
}

void WaitForPlayer() {
  for (;;) {
    KitPumpMessages();
    if (KitPumpMessages() != 0) {
      // Window closing: the line count is set to the stop value and the scene to -1, and no info
      // mode is set.
      gRuntimeState.gFrameLineCount = kStopFrameLineCount;
      gRuntimeState.scene = -1;
      return;
    }
    gInput.PollForModalWait();
    if (gInput.f12 != 0 || gInput.f11 != 0) {
      HandleFunctionKeys();
      return;
    }
    if (gInput.confirmPressed != 0 || gInput.escapePressed != 0 || gInput.mouseLeftPressed != 0 ||
        gInput.mouseRightPressed != 0) {
      // The pending modes make UpdateTitleAndInfo rewrite the title, which still holds the
      // screenshot message; test play returns to the frame-rate line, otherwise to the game title.
      gRuntimeState.infoMode = gTestPlay != 0 ? kInfoModeLinePending : kInfoModeTitlePending;
      return;
    }
    KitWaitMs(kNoticeWaitMs);
  }
}

}  // namespace

std::string ScreenshotFileName(const std::tm& t) {
  return FormatCatalogueText("ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png",
                             {t.tm_year + kTmBaseYear, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec});
}

ScreenshotNoticeLayout ScreenshotNotice(int width, int height, int scale, int chipSize) {
  // A scale of zero or below counts as 1, which keeps the divisions defined.
  const int s = scale > 0 ? scale : 1;
  const int h = height / s;
  ScreenshotNoticeLayout at;
  at.bandTop = static_cast<int>(h * kBandTopShare * s);
  at.bandBottom = static_cast<int>(h * kBandBottomShare * s);
  at.bandRight = width / s * s;
  int lift = 0;
  // Only 16-pixel tiles at scale 1 or 2 lift the texts, by 10 or 20 pixels.
  if (chipSize == kSmallChipSize) lift = s == 1 ? kLiftAtScale1 : s == 2 ? kLiftAtScale2 : 0;
  at.firstY = lift - static_cast<int>(h / kFirstTextDivisor) * s;
  at.secondY = lift - static_cast<int>(h / kSecondTextDivisor) * s;
  at.centreX = width / s / 2 * s;
  return at;
}

void TakeScreenshot() {
  KitSetWindowTitle(LocalizeMessage("スクリーンショット撮影中です、しばらくお待ち下さい"));
  const std::string name = ScreenshotFileName(LocalTimeNow());
  const bool saved = SaveBackBuffer(gExeFolder + name);
  // A file that could not be written is said so, not announced as taken.
  DrawNotice(saved ? LocalizeMessage("スクリーンショットを撮影しました")
                   : LocalizeMessage("スクリーンショットの保存に失敗しました."),
             name);
  WaitForPlayer();
}
