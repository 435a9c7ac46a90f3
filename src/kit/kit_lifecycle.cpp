// KitInitialize, KitTerminate, the pump and the start-up settings.
#include "kit/kit_lifecycle.h"

#include <cstdio>
#include <string>

#include "kit/input/kit_input_core.h"
#include "kit/input/kit_pads.h"
#include "kit/kit_core_state.h"
#include "kit/kit_log.h"
#include "kit/kit_window.h"
#include "platform/message_box.h"

namespace {

// A message box had the keyboard while it was up; once it has closed the
// game's window takes it back, so the next key plays the game.
void GiveKeyboardBackAfterBox() {
  if (KitIsOpen()) KitFocusWindow(kKitMainWindowId);
}

}  // namespace

int KitInitialize() {
  KitCoreState& c = KitCore();
  if (c.window.open) return 0;
  KitTimeSetMainThread();
  c.terminated = false;
  c.closeRequest = false;
  c.window.closing = false;
  c.window.minimised = false;
  c.window.active = true;

  std::unique_ptr<KitBackend> backend;
  if (!c.forceHeadless && !KitHeadlessRequestedByEnvironment()) {
    std::string error;
    backend = KitMakeSdlBackend(&error);
    if (!backend) {
      std::fprintf(stderr, "vesk: no display (%s); running headless\n", error.c_str());
    }
  }
  if (!backend) backend = KitMakeHeadlessBackend();
  if (backend->IsHeadless()) KitTimeUseVirtualClock();
  c.backend = std::move(backend);

  KitPixelStore& back = KitBackBuffer();
  if (back.width != c.screenW || back.height != c.screenH) back.Resize(c.screenW, c.screenH);
  back.hasAlpha = false;

  // Where the window opens: centred on its display, at the stored scale.
  KitWindowRecord& w = c.window;
  std::vector<KitDesktopMonitor> monitors = c.backend->Monitors();
  if (monitors.empty()) monitors = KitHeadlessDesktop();
  w.display = KitValidDisplay(w.requestedDisplay, static_cast<int>(monitors.size()));
  const KitRect& bounds = monitors[static_cast<size_t>(w.display)].bounds;
  w.normalClientX = bounds.left + (bounds.Width() - w.windowClientW) / 2;
  w.normalClientY = bounds.top + (bounds.Height() - w.windowClientH) / 2;
  KitRecomputeClient();

  if (!c.backend->Open(w, back)) {
    c.backend.reset();
    return -1;
  }
  w.open = true;
  c.backend->SetIcon(KitMakeWindowIcon(w.iconId));
  if (const KitAudioHooks* audio = KitGetAudioHooks()) audio->start();
  c.focusedWindow = kKitMainWindowId;
  PlatformSetBoxClosedHook(&GiveKeyboardBackAfterBox);
  char line[160];
  std::snprintf(line, sizeof line, "kit: backend %s, back buffer %dx%d, client %dx%d", c.backend->Name(),
                c.screenW, c.screenH, w.clientW, w.clientH);
  KitLogLine(line);
  return 0;
}

void KitTerminate() {
  KitCoreState& c = KitCore();
  c.terminated = true;
  PlatformSetBoxClosedHook(nullptr);
  // Sound ends first: the device belongs to the backend.
  if (const KitAudioHooks* audio = KitGetAudioHooks()) audio->stop();
  if (!c.backend) {
    c.window.open = false;
    return;
  }
  c.window.closing = true;
  KitHandles().RemoveAll(KitHandleKind::kToolWindow);
  c.backend->Close();
  c.backend.reset();
  c.window.open = false;
  c.focusedWindow = 0;
  KitPadsClear();
  KitInputReset();
}

int KitIsEnding() {
  const KitCoreState& c = KitCore();
  return (c.terminated || c.window.closing) ? 1 : 0;
}

const char* KitGetBackendName() {
  KitBackend* backend = KitCurrentBackend();
  return backend ? backend->Name() : "none";
}

int KitPumpMessages() {
  KitCoreState& c = KitCore();
  if (!KitIsOpen()) return c.terminated ? 1 : 0;
  ++c.counters.pumps;
  KitTimeAdvance(100);  // the virtual clock only
  c.backend->PollEvents();
  // Run-while-inactive 0: hold the game until the window is active again
  // or closing. A real backend blocks in WaitForEvents; headless cannot
  // change its focus by itself, so it counts the hold and returns.
  while (!c.window.closing && !c.runWhileInactive && !c.window.active) {
    ++c.counters.holds;
    if (!c.backend->WaitForEvents()) break;
    c.backend->PollEvents();
  }
  return c.window.closing ? 1 : 0;
}

int KitTakeCloseRequest() {
  KitCoreState& c = KitCore();
  int r = c.closeRequest ? 1 : 0;
  c.closeRequest = false;
  return r;
}

void KitSetRunWhileInactive(int run) { KitCore().runWhileInactive = run != 0; }

void KitSetWindowHook(KitWindowHook hook) { KitCore().hook = hook; }
void KitSetHookResultUsed(int used) { KitCore().hookResultUsed = used != 0; }
void KitSetRestoreCallback(KitRestoreCallback callback) { KitCore().restoreCallback = callback; }

void KitSetTextCodePage(int codePage) {
  if (codePage != 65001) {
    KitLogLine("kit: text code page " + std::to_string(codePage) + " is treated as UTF-8 (65001)");
  }
  KitCore().codePage = 65001;
}
int KitGetTextCodePage() { return KitCore().codePage; }

void KitSetUseHardwareRendering(int on) { KitCore().hardware = on != 0; }
int KitIsHardwareRendering() { return KitCore().hardware ? 1 : 0; }
void KitSetUseDirectInputMouse(int) {}
void KitSetAllowDirect3D11(int) {}
void KitSelectDirect3DVersion(int) {}
void KitSetImageCreationFlag1(int) {}
void KitSetImageCreationFlag2(int) {}
void KitSetGentleVolumeCurve(int on) { KitCore().gentleVolumeCurve = on != 0; }
int KitGetGentleVolumeCurve() { return KitCore().gentleVolumeCurve ? 1 : 0; }
void KitSetUseColourKey(int use) { KitCore().colourKey = use != 0; }
int KitGetUseColourKey() { return KitCore().colourKey ? 1 : 0; }
