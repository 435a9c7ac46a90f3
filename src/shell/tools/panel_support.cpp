/*
 * Helpers shared by modal debug panels. OpenPanelScreen copies the current screen into a render
 * target and sets the debug font. The panel redraws that copy for each page and dims it with
 * ShadePanelScreen. PanelPoll drives each 16 ms step of the panel's loop. ClosePanelScreen takes
 * the handle OpenPanelScreen returned and deletes it.
 */
#include "shell/tools/panel_support.h"

#include "kit/kit_handles.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/info_overlay.h"

namespace {

constexpr int kPanelPollMs = 16;
constexpr int kPanelShadeAlpha = 190;

}  // namespace

int OpenPanelScreen() {
  const int copy = KitCreateRenderTarget(gScreenWidth, gScreenHeight, 0);
  KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, copy);
  KitSetDrawTint(255, 255, 255);
  SetDebugFont();
  return copy;
}

void ClosePanelScreen(int copy) {
  KitDeleteHandle(copy);
  KitSetDefaultFontSize(gSystemState.defaultFontSize);
}

bool PanelPoll() {
  KitWaitMs(kPanelPollMs);
  if (KitPumpMessages() != 0) {
    // A nonzero pump result sets the scene to -1, telling the caller to leave its loop.
    gRuntimeState.scene = -1;
    return false;
  }
  gInput.PollForModalWait();
  return true;
}

void ShadePanelScreen() {
  KitSetBlendMode(kKitBlendAlpha, kPanelShadeAlpha);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(0, 0, 0), 1);
  KitSetBlendMode(kKitBlendNone, 255);
}
