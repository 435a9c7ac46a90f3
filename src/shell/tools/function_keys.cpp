#include "shell/tools/function_keys.h"

#include "data/records/game_info.h"
#include "interpreter/download_service.h"
#include "kit/kit_input.h"
#include "kit/kit_present.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "shell/tools/clipboard_copy.h"
#include "shell/tools/debug_panels.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/screen_modes.h"
#include "shell/tools/screenshot.h"

int32_t gPendingGraphicsRestore = 0;

namespace {

// Game.dat's enables of F4, F5, F8, F11 outside test play, F12 and the
// screenshot keys.
constexpr int kSettingByteF4Enabled = 22;
constexpr int kSettingByteF5Enabled = 23;
constexpr int kSettingByteF8Enabled = 24;
constexpr int kSettingByteF11Enabled = 25;
constexpr int kSettingByteF12Enabled = 26;
constexpr int kSettingByteScreenshotEnabled = 27;
// Print Screen's key number: the system's word that it is down now counts
// while the game permits that key.
constexpr int kPrintScreenKey = 183;
constexpr int32_t kFrameSkipModes = 3;
// F8 turns the title between the game-title line (0) and the information
// line (1).
constexpr int32_t kInfoModes = 2;

bool gDeferredTitleReturn = false;
bool gDeferredScreenSwitch = false;
bool gDeferredShiftHeld = false;
// The notice of a screenshot runs the keys once more; it takes no second
// shot from there.
bool gInsideScreenshotNotice = false;

bool Enabled(int settingByte) { return GameSettingByte(settingByte) != 0; }

// The black screen and the releases of a return to the title.
void ReleaseForTitleReturn() {
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth / gScreenScale * gScreenScale, gScreenHeight / gScreenScale * gScreenScale,
                   KitMakeColor(0, 0, 0), 1);
  KitPresent();
  StopDownload();
  RecordStep("ReleaseCachedGraphics");
  ReleaseCachedGraphics();
  gFontCache.Reset();
  // Named in the step log too, so its place among the other steps shows.
  RecordStep("PictureManager::Clear(all)");
  gPictureManager.Clear(true);
  LoadIconList();
}

// F11: the screen mode (test play with Shift; outside test play when the
// game allows it) or the reload of the edited data (test play).
void RunF11(bool shiftHeld) {
  if (gTestPlay != 0) {
    if (shiftHeld) {
      SwitchScreenMode();
    } else {
      ReloadEditedGameData();
    }
  } else if (Enabled(kSettingByteF11Enabled)) {
    SwitchScreenMode();
  }
}

void RunDeferredWork() {
  if (gDeferredTitleReturn) {
    gDeferredTitleReturn = false;
    ReleaseForTitleReturn();
  }
  if (gDeferredScreenSwitch) {
    gDeferredScreenSwitch = false;
    RunF11(gDeferredShiftHeld);
  }
  RunRequestedDebugLogSave();
}

void TakeScreenshotOnce() {
  gInsideScreenshotNotice = true;
  TakeScreenshot();
  gInsideScreenshotNotice = false;
}

}  // namespace

bool TitleReturnAllowed() { return gF12Reset != 0 && Enabled(kSettingByteF12Enabled); }

void HandleFunctionKeys() {
  RecordStep("HandleFunctionKeys");
  RunDeferredWork();
  const InputState& in = gInput;
  if (in.f2Pressed && gSelectedTextToClipboard == 1) CopyTextToClipboard();
  if (in.f3Pressed && gTestPlay != 0) {
    if (gDebugWindowOpen == 0) {
      OpenDebugTextWindow();
    } else {
      CloseDebugTextWindow();
    }
  }
  if (in.f4Pressed && Enabled(kSettingByteF4Enabled)) StepWindowSize();
  if (in.f5Pressed && Enabled(kSettingByteF5Enabled)) {
    SetFrameSkipMode((gSystemState.frameSkipMode + 1) % kFrameSkipModes);
  }
  // C's remainder keeps the dividend's sign: -10 goes to -1, then 0.
  if (in.f8Pressed && Enabled(kSettingByteF8Enabled)) gRuntimeState.infoMode = (gRuntimeState.infoMode + 1) % kInfoModes;
  if (in.f7Pressed && gTestPlay != 0) DrawPictureInfoPanel();
  if (in.f9Pressed && gTestPlay != 0) DrawVariableInfoPanel(true);
  if (in.f11Pressed) RunF11(in.shift != 0);
  if (in.f12Pressed && TitleReturnAllowed()) {
    gResetCause = 1;
    ReleaseForTitleReturn();
    gRuntimeState.scene = 0;
    gRuntimeState.gRestartFlag = 1;
  }
  RestoreGraphicsAfterSuperKey();
  // The screenshot keys of the frame's poll, or Print Screen down at this
  // moment, which counts also where the poll did not see it: a press after
  // the poll, or a replay, while which the poll keeps its screenshot keys.
  const bool printScreenNow = KitIsPrintScreenDown() != 0 && in.keyCodeEnabled[kPrintScreenKey] != 0;
  if (!gInsideScreenshotNotice && KitIsWindowActive() == 1 && gScreenShotEnabled != 0 &&
      Enabled(kSettingByteScreenshotEnabled) && (in.screenshotKey != 0 || printScreenNow)) {
    TakeScreenshotOnce();
  }
}

void RequestTitleReturnFromReport() {
  if (!TitleReturnAllowed()) return;
  gResetCause = 1;
  gRuntimeState.scene = 0;
  gRuntimeState.gRestartFlag = 1;
  gDeferredTitleReturn = true;
}

void RequestScreenSwitchFromReport(bool pressed, bool shiftHeld) {
  if (!pressed) return;
  gDeferredScreenSwitch = true;
  gDeferredShiftHeld = shiftHeld;
}

void ClearDeferredFunctionKeyWork() {
  gDeferredTitleReturn = false;
  gDeferredScreenSwitch = false;
}

bool HasDeferredTitleReturn() { return gDeferredTitleReturn; }
