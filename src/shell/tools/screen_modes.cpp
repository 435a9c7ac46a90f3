/*
 * Carries out the function-key window and screen-mode switches and the graphics rebuilds they
 * need. StepWindowSize and SwitchScreenMode change the scale, window style and maximised state
 * through the kit, and update gWindowMode, where 0 or below means full screen. Leaving full screen
 * goes through ReloadGraphicsAfterModeChange, which, like OnGraphicsRestored, runs
 * RebuildGraphics. ReloadEditedGameData presents a notice, reloads the data and raises the restart
 * flag. RestoreGraphicsAfterSuperKey is called repeatedly: a press only marks the restore pending.
 */
#include "shell/tools/screen_modes.h"

#include "catalogue/message_catalogue.h"
#include "kit/kit_input.h"
#include "kit/kit_present.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/graphic_cache.h"
#include "presentation/pictures/picture_upkeep.h"
#include "presentation/system_state.h"
#include "presentation/text/icon_list.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "shell/run/reload_game_data.h"
#include "shell/run/scene_manager.h"
#include "shell/tools/function_keys.h"

// Each row's y is in pixels; all rows are drawn at x 50.
const ReloadNoticeRow kReloadNoticeRows[kReloadNoticeRowCount] = {
    {150,
     "【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化で"
     "す！）"},
    {168, "・マップファイル"},
    {186, "・タイルセット設定"},
    {204, "・ユーザデータベース・システムデータベース"},
    {222, "・コモンイベント"},
    {249, "以上のファイルを最新版に更新しています。"},
    {294, "※可変データベースは更新されませんのでご注意下さい。"},
};

namespace {

constexpr int kWindowStyleFramed = 7;
constexpr int kWindowStyleFrameless = 2;
constexpr int kWindowIconId = 100;
// A scale a little above the one wanted first, then the one wanted: the
// window is made again at that size even when the scale did not change.
constexpr double kScaleNudge = 0.001;
// The next size is taken when the work area holds it with this margin.
constexpr double kNextScaleMargin = 1.01;
constexpr double kScaleRounding = 0.01;
constexpr int kNoticeAlpha = 180;
constexpr int kNoticeFontSize = 10;
constexpr int kNoticeX = 50;

// Reloads window skins only when a scene manager exists, then cached graphics, icons, picture
// graphics and transition buffers. It ends by raising graphicsReloadRequest. The mode decides
// between reusing the kept handles and making new ones.
void RebuildGraphics(int mode) {
  if (gSceneManager != nullptr) {
    gSceneManager->choiceWindow.LoadSkin();
    gSceneManager->messageWindow.LoadSkin();
  }
  ReloadCachedGraphics(mode);
  LoadIconList();
  ReloadPictureGraphics(mode);
  gRuntimeState.CreateTransitionBuffers();
  gRuntimeState.LoadTransitionRule(kReloadTransitionRule, 0, 0);
  gRuntimeState.graphicsReloadRequest = 1;
}

// A title bar above the desktop's top is brought back onto it.
void KeepTopOnDesktop() {
  int x = 0;
  int y = 0;
  KitGetWindowTopLeft(&x, &y);
  if (y < 0) KitMoveWindow(x, 0);
}

void SetFramedScale(double scale) {
  KitSetWindowStyle(kWindowStyleFramed);
  KitSetWindowScale(scale + kScaleNudge, -1.0);
  KitSetWindowStyle(kWindowStyleFramed);
  KitSetWindowScale(scale, -1.0);
  KitSetWindowIcon(kWindowIconId);
}

void OneTimesWindow() {
  KitSetWindowScale(1.0 + kScaleNudge, -1.0);
  KitSetWindowStyle(kWindowStyleFramed);
  KitSetWindowScale(1.0, -1.0);
  // Marks the 1x framed window as windowed mode 1.
  gWindowMode = 1;
  KitSetWindowIcon(kWindowIconId);
}

}  // namespace

void OnGraphicsRestored() {
  RecordStep("OnGraphicsRestored");
  RebuildGraphics(kReloadIntoSameHandles);
}

void ReloadGraphicsAfterModeChange() {
  RecordStep("ReloadGraphicsAfterModeChange");
  RebuildGraphics(kReloadAsNewHandles);
}

void StepWindowSize() {
  // Full screen always goes to scale 1 and never steps.
  if (gWindowMode != 1) {
    KitSetWindowScale(1.0, -1.0);
    KeepTopOnDesktop();
  } else {
    int areaWidth = 0;
    int areaHeight = 0;
    KitGetWorkAreaSize(&areaWidth, &areaHeight);
    // Adding 0.01 before truncating makes a scale read back as 1.999 count as 2.
    const int scale = static_cast<int>(KitGetWindowScale() + kScaleRounding);
    // From maximised, the window returns to 1x framed.
    if (gMaximised == 1) {
      KitRestoreWindow();
      SetFramedScale(1.0);
      KeepTopOnDesktop();
    } else if (areaWidth >= gScreenWidth * (scale + kNextScaleMargin) &&
               areaHeight >= gScreenHeight * (scale + kNextScaleMargin)) {
      KitRestoreWindow();
      SetFramedScale(scale + 1.0);
      KeepTopOnDesktop();
    } else {
      KitSetWindowStyle(kWindowStyleFrameless);
      KitMaximiseWindow();
    }
    KitSetMouseVisible(gSystemState.mouseCursorShown);
  }
  // Re-applies the cursor clip after every path, since the window size may have changed.
  gRuntimeState.ClipCursorToWindow(-1);
}

void SwitchScreenMode() {
  // From full screen, the mode switches to windowed and drawing goes back to the back buffer
  // before every graphic is rebuilt.
  if (gWindowMode <= 0) {
    KitSetWindowed(1);
    KitSetDrawTarget(kKitBackBufferTarget);
    ReloadGraphicsAfterModeChange();
    KitSetMouseVisible(gSystemState.mouseCursorShown);
    KitSetWindowStyle(kWindowStyleFramed);
    OneTimesWindow();
  } else if (gMaximised == 1) {
    KitRestoreWindow();
    KitSetWindowStyle(kWindowStyleFramed);
    OneTimesWindow();
  } else {
    KitSetWindowStyle(kWindowStyleFrameless);
    KitMaximiseWindow();
    gWindowMode = 1;
  }
}

void ReloadEditedGameData() {
  KitSetBlendMode(kKitBlendAlpha, kNoticeAlpha);
  KitSetDefaultFontSize(kNoticeFontSize);
  // Darkens the screen size rounded down to a multiple of the scale.
  KitDrawRectangle(0, 0, gScreenWidth / gScreenScale * gScreenScale, gScreenHeight / gScreenScale * gScreenScale,
                   KitMakeColor(0, 0, 0), 1);
  KitSetBlendMode(kKitBlendAlpha, 255);
  for (const ReloadNoticeRow& row : kReloadNoticeRows) {
    KitDrawText(kNoticeX, row.y, LocalizeMessage(row.text), KitMakeColor(200, 200, 255), 0);
  }
  // Presents before reloading, so the notice stays visible while the data loads.
  KitPresent();
  RecordStep("ReloadGameData");
  ReloadGameData();
  // Restores the system font size after the notice's size 10.
  KitSetDefaultFontSize(gSystemState.defaultFontSize);
  gRuntimeState.gRestartFlag = 1;
  gRuntimeState.presentClearedScreen = 1;
}

void RestoreGraphicsAfterSuperKey() {
  // The pending check runs before this call's key press is recorded, so a press is acted on no
  // earlier than the next call. It also needs the window active and full screen.
  if (gPendingGraphicsRestore == 1 && KitIsWindowActive() == 1 && gWindowMode == 0) {
    KitSetWindowScale(1.0, -1.0);
    ReloadGraphicsAfterModeChange();
    KitSetMouseVisible(gSystemState.mouseCursorShown);
    gPendingGraphicsRestore = 0;
  }
  if (gInput.windowsKeyPressed != 0) gPendingGraphicsRestore = 1;
}
