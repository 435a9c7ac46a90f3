// The shared state of the kit: the window record, the backend, the
// geometry (letterbox, borders, work area) and the handling of window
// events that both backends report.
#include "kit/kit_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/input/kit_input_core.h"
#include "kit/kit_core_state.h"

// Never destroyed: tool windows left in the handle table at exit reach it
// from their destructors, whatever the order of static destruction.
KitCoreState& KitCore() {
  static KitCoreState* state = new KitCoreState;
  return *state;
}

namespace {
// Holds the caller's hook table by address only, so the table must stay alive while installed;
// null when none is set.
const KitAudioHooks* gAudioHooks = nullptr;
}  // namespace

void KitSetAudioHooks(const KitAudioHooks* hooks) { gAudioHooks = hooks; }
const KitAudioHooks* KitGetAudioHooks() { return gAudioHooks; }

KitWindowRecord& KitWindowState() { return KitCore().window; }
KitBackend* KitCurrentBackend() { return KitCore().backend.get(); }
// Open means both the record says so and a backend exists.
bool KitIsOpen() { return KitCore().window.open && KitCore().backend != nullptr; }
KitCoreCounters& KitCounters() { return KitCore().counters; }

bool KitHeadlessRequestedByEnvironment() {
  const char* v = std::getenv("VESK_HEADLESS");
  // Only the exact value "1" asks for headless; any other text does not.
  return v && std::string_view(v) == "1";
}

// Falls back in turn: the running backend's list, else the headless desktop when asked for or when
// the SDL query fails, then the headless desktop if the list is empty, and last a single 1920x1080
// monitor whose usable area is 40 pixels shorter. The result is never empty, which the display
// lookups below rely on.
std::vector<KitDesktopMonitor> KitDesktopMonitors() {
  std::vector<KitDesktopMonitor> monitors;
  if (KitBackend* backend = KitCurrentBackend()) {
    monitors = backend->Monitors();
  } else if (KitHeadlessRequestedByEnvironment() || KitCore().forceHeadless ||
             !KitSdlQueryDesktop(&monitors)) {
    monitors = KitHeadlessDesktop();
  }
  if (monitors.empty()) monitors = KitHeadlessDesktop();
  if (monitors.empty()) {
    KitDesktopMonitor m;
    m.bounds = KitRect{0, 0, 1920, 1080};
    m.usable = KitRect{0, 0, 1920, 1040};
    monitors.push_back(m);
  }
  return monitors;
}

// An out-of-range index falls back to display 0, e.g. index 3 with 2 displays gives 0.
int KitValidDisplay(int index, int count) { return (index >= 0 && index < count) ? index : 0; }

KitBorders KitBordersForStyle(bool frameless) {
  if (KitBackend* backend = KitCurrentBackend()) return backend->Borders(frameless);
  return KitHeadlessBorders(frameless);
}

KitBorders KitCurrentBorders() {
  const KitWindowRecord& w = KitWindowState();
  // Full screen has no frame, so no borders.
  if (!w.windowed) return KitBorders{};
  return KitBordersForStyle(w.Frameless());
}

KitRect KitLetterbox(int clientW, int clientH, int screenW, int screenH) {
  // An empty result makes both coordinate mappings below pass coordinates through unchanged.
  if (clientW <= 0 || clientH <= 0 || screenW <= 0 || screenH <= 0) return KitRect{};
  // The largest uniform scale that fits, centred. Compared in integers so
  // that an exact fit gives exactly the client size.
  int64_t byWidth = static_cast<int64_t>(clientW) * screenH;
  int64_t byHeight = static_cast<int64_t>(clientH) * screenW;
  int w, h;
  // Example: client 1280x720, screen 640x480 gives byWidth 614400 > byHeight 460800, so height
  // limits: h = 720, w = (640*720 + 240) / 480 = 960 (rounded to nearest), x = 160, giving {160,
  // 0, 1120, 720}.
  if (byWidth <= byHeight) {
    w = clientW;
    h = static_cast<int>((static_cast<int64_t>(screenH) * clientW + screenW / 2) / screenW);
  } else {
    h = clientH;
    w = static_cast<int>((static_cast<int64_t>(screenW) * clientH + screenH / 2) / screenH);
  }
  // Rounding may not push the size past the client or down to zero.
  w = std::max(1, std::min(w, clientW));
  h = std::max(1, std::min(h, clientH));
  int x = (clientW - w) / 2;
  int y = (clientH - h) / 2;
  return KitRect{x, y, x + w, y + h};
}

KitRect KitCurrentLetterbox() {
  const KitWindowRecord& w = KitWindowState();
  return KitLetterbox(w.clientW, w.clientH, KitCore().screenW, KitCore().screenH);
}

namespace {

// Rounds towards minus infinity, unlike C++ division: -7 / 2 gives -4, not -3, so a point left of
// the letterbox maps to a negative back-buffer coordinate instead of 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// ceil(a/b) = -floor(-a/b); e.g. 7 / 2 gives 4.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Keeps results of the 64-bit arithmetic inside int range.
int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -1000000000, 1000000000));
}

}  // namespace

// With letterbox {160, 0, 1120, 720} and screen 640x480, client (640, 360) gives ((480*640)/960,
// (360*480)/720) = (320, 240).
void KitClientToBackBuffer(int cx, int cy, int* bx, int* by) {
  KitRect box = KitCurrentLetterbox();
  if (box.Width() <= 0 || box.Height() <= 0) {
    *bx = cx;
    *by = cy;
    return;
  }
  *bx = ClampToInt(FloorDiv(static_cast<int64_t>(cx - box.left) * KitCore().screenW, box.Width()));
  *by = ClampToInt(FloorDiv(static_cast<int64_t>(cy - box.top) * KitCore().screenH, box.Height()));
}

// Rounds up so that, when the letterbox is at least the screen size, the client pixel found maps
// back to bx through the floor above; e.g. box width 1000, screen 640, bx 1 gives offset 2, and
// 2*640/1000 floors to 1.
void KitBackBufferToClient(int bx, int by, int* cx, int* cy) {
  KitRect box = KitCurrentLetterbox();
  if (box.Width() <= 0 || box.Height() <= 0 || KitCore().screenW <= 0 || KitCore().screenH <= 0) {
    *cx = bx;
    *cy = by;
    return;
  }
  *cx = box.left + ClampToInt(CeilDiv(static_cast<int64_t>(bx) * box.Width(), KitCore().screenW));
  *cy = box.top + ClampToInt(CeilDiv(static_cast<int64_t>(by) * box.Height(), KitCore().screenH));
}

void KitCallWindowHook(unsigned message, uintptr_t wParam, intptr_t lParam) {
  KitWindowHook hook = KitCore().hook;
  // The hook still runs while closing, since open stays true until termination.
  if (hook && KitCore().window.open) hook(kKitMainWindowId, message, wParam, lParam);
}

KitRect KitMaximisedClient(int display) {
  std::vector<KitDesktopMonitor> monitors = KitDesktopMonitors();
  const KitDesktopMonitor& m = monitors[static_cast<size_t>(KitValidDisplay(display, static_cast<int>(monitors.size())))];
  KitBorders b = KitBordersForStyle(KitWindowState().Frameless());
  // The usable area of the chosen display less the current style's borders, kept at least 1x1.
  KitRect r{m.usable.left + b.left, m.usable.top + b.top, m.usable.right - b.right, m.usable.bottom - b.bottom};
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return r;
}

KitRect KitDisplayBounds(int display) {
  std::vector<KitDesktopMonitor> monitors = KitDesktopMonitors();
  return monitors[static_cast<size_t>(KitValidDisplay(display, static_cast<int>(monitors.size())))].bounds;
}

// Full screen takes the display bounds, maximised the bordered usable area, and the normal window
// its stored position and window-mode size.
void KitRecomputeClient() {
  KitWindowRecord& w = KitWindowState();
  if (!w.windowed) {
    KitRect r = KitDisplayBounds(w.display);
    w.clientX = r.left;
    w.clientY = r.top;
    w.clientW = r.Width();
    w.clientH = r.Height();
  } else if (w.maximised) {
    KitRect r = KitMaximisedClient(w.display);
    w.clientX = r.left;
    w.clientY = r.top;
    w.clientW = r.Width();
    w.clientH = r.Height();
  } else {
    w.clientX = w.normalClientX;
    w.clientY = w.normalClientY;
    w.clientW = w.windowClientW;
    w.clientH = w.windowClientH;
  }
}

// Ignored unless open. Every request sets closeRequest and calls the hook, but only the first
// hides the window.
void KitCoreOnCloseRequest() {
  KitCoreState& c = KitCore();
  if (!c.window.open) return;
  bool first = !c.window.closing;
  c.window.closing = true;
  c.closeRequest = true;
  KitCallWindowHook(kKitMsgClose, 0, 0);
  if (first && c.backend) c.backend->Hide();
}

void KitCoreOnFocus(bool active) {
  KitWindowRecord& w = KitWindowState();
  // Repeated reports of the same focus state are dropped; losing focus calls KitInputReleaseAll
  // before the hook sees the change.
  if (w.active == active) return;
  w.active = active;
  if (!active) KitInputReleaseAll();
  KitCallWindowHook(kKitMsgActivate, active ? 1 : 0, 0);
}

void KitCoreOnResized(int clientW, int clientH) {
  KitWindowRecord& w = KitWindowState();
  // Non-positive and unchanged sizes are dropped, so the hook sees only real changes.
  if (clientW <= 0 || clientH <= 0) return;
  if (w.clientW == clientW && w.clientH == clientH) return;
  w.clientW = clientW;
  w.clientH = clientH;
  // A user resize of the normal window is the window-mode size from now on.
  if (w.windowed && !w.maximised) {
    w.windowClientW = clientW;
    w.windowClientH = clientH;
  }
  KitCallWindowHook(kKitMsgSize, 0, KitMakePointParam(clientW, clientH));
}

void KitCoreOnMoved(int clientX, int clientY) {
  KitWindowRecord& w = KitWindowState();
  w.clientX = clientX;
  w.clientY = clientY;
  // Only the normal window's position is remembered, so restoring from maximised returns to it.
  if (w.windowed && !w.maximised) {
    w.normalClientX = clientX;
    w.normalClientY = clientY;
  }
}

void KitCoreOnMaximised() {
  KitWindowRecord& w = KitWindowState();
  // Any maximise or restore report ends the minimised state, even when the maximised flag already
  // matches.
  w.minimised = false;
  if (w.maximised) return;
  w.maximised = true;
  // Full screen keeps the display bounds; only a windowed client follows the maximised state.
  if (w.windowed) KitRecomputeClient();
  KitCallWindowHook(kKitMsgSysCommand, kKitSysMaximise, 0);
}

void KitCoreOnRestored() {
  KitWindowRecord& w = KitWindowState();
  w.minimised = false;
  if (!w.maximised) return;
  w.maximised = false;
  if (w.windowed) KitRecomputeClient();
  KitCallWindowHook(kKitMsgSysCommand, kKitSysRestore, 0);
}

void KitCoreOnMinimised() { KitWindowState().minimised = true; }

// Does nothing while the window is open. Leaves the backend, forceHeadless and gentleVolumeCurve
// as they are.
void KitCoreResetSettings() {
  KitCoreState& c = KitCore();
  if (c.window.open) return;
  c.window = KitWindowRecord{};
  c.hook = nullptr;
  c.hookResultUsed = false;
  c.restoreCallback = nullptr;
  c.closeRequest = false;
  c.terminated = false;
  c.runWhileInactive = true;
  c.codePage = 65001;
  c.hardware = true;
  c.colourKey = false;
  c.screenW = 640;
  c.screenH = 480;
  c.counters = KitCoreCounters{};
  c.focusedWindow = 0;
  // The back buffer keeps its pixels until the next KitSetScreenMode or
  // KitInitialize sizes it.
}

int64_t KitFrameLimit() {
  constexpr long kMaxFrameLimit = 100'000'000;
  // The last value read and what it gave: parsed (and reported) once.
  struct Reading {
    bool done = false;
    std::string text;
    int64_t limit = 0;
  };
  static Reading last;
  const char* value = std::getenv("VESK_FRAMES");
  const std::string_view text = value != nullptr ? value : "";
  // The variable is read every call but parsed only when its text changes, so a bad value is
  // reported once per distinct text.
  if (last.done && text == last.text) return last.limit;
  last.done = true;
  last.text = std::string(text);
  // Cleared before parsing so an empty or rejected value is cached as no limit.
  last.limit = 0;
  if (text.empty()) return 0;
  char* end = nullptr;
  const long frames = std::strtol(last.text.c_str(), &end, 10);
  // Rejects trailing text ("12x"), non-numbers ("abc", where end stays at the start), negatives
  // and values above the cap, including overflow, which strtol reports as LONG_MAX.
  if (*end != '\0' || frames < 0 || frames > kMaxFrameLimit) {
    std::fprintf(stderr, "vesk: VESK_FRAMES must be a whole number, not '%s'; ignored\n", last.text.c_str());
    return 0;
  }
  last.limit = frames;
  return last.limit;
}
