#include "shell/run/function_keys.h"

#include "data/records/game_info.h"
#include "interpreter/stand_in_call_log.h"
#include "kit/kit_present.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/presentation_services.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "shell/downloads/download_service.h"
#include "shell/game_ini.h"
#include "shell/input_state.h"
#include "shell/run/start_up_globals.h"
#include "shell/runtime_state.h"
#include "shell/start_globals.h"

namespace {

// Game.dat's enable of F12.
constexpr int kSettingByteF12Enabled = 26;

bool gDeferredTitleReturn = false;
bool gDeferredScreenSwitch = false;

// The black screen and the releases of a return to the title.
void ReleaseForTitleReturn() {
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(0, 0, 0), 1);
  KitPresent();
  StopDownload();
  RecordStandInCall("ReleaseCachedGraphics");
  ReleaseCachedGraphics();
  gFontCache.Reset();
  // Named in the call log too, so its place among the stand-ins shows.
  RecordStandInCall("PictureManager::Clear(all)");
  gPictureManager.Clear(true);
  LoadIconList();
}

}  // namespace

bool TitleReturnAllowed() {
  const auto& bytes = gGameInfo.settingBytes;
  return gF12Reset != 0 && bytes.size() > kSettingByteF12Enabled && bytes[kSettingByteF12Enabled] != 0;
}

void HandleFunctionKeys() {
  RecordStandInCall("HandleFunctionKeys");
  if (gDeferredTitleReturn) {
    gDeferredTitleReturn = false;
    ReleaseForTitleReturn();
  }
  // F11's deferred work needs the screen-mode switch, which does not exist
  // yet: the request is dropped.
  gDeferredScreenSwitch = false;
  if (gInput.f12Pressed && TitleReturnAllowed()) {
    gResetCause = 1;
    ReleaseForTitleReturn();
    gRuntimeState.scene = 0;
    gRuntimeState.gRestartFlag = 1;
  }
}

void RequestTitleReturnFromReport() {
  if (!TitleReturnAllowed()) return;
  gResetCause = 1;
  gRuntimeState.scene = 0;
  gRuntimeState.gRestartFlag = 1;
  gDeferredTitleReturn = true;
}

void RequestScreenSwitchFromReport() { gDeferredScreenSwitch = true; }

void ClearDeferredFunctionKeyWork() {
  gDeferredTitleReturn = false;
  gDeferredScreenSwitch = false;
}

bool HasDeferredTitleReturn() { return gDeferredTitleReturn; }
