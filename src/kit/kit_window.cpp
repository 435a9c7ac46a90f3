// The main window's settings and screen modes: the window state machine.
// Settings made before KitInitialize are stored and applied when the window
// opens; afterwards each setter changes the record and has the backend
// carry it out.
#include "kit/kit_window.h"

#include <algorithm>
#include <cmath>

#include "kit/kit_core_state.h"
#include "kit/kit_log.h"

namespace {

// Shorthand for the main window's record in the shared core state; every function below reads and
// writes the window through it.
KitWindowRecord& W() { return KitCore().window; }

// Rounds screen size times scale to the nearest pixel, never below 1: a 640x480 screen at scale
// 1.5 gives 960x720, and scale 0.001 on a 100-pixel screen gives lround(0.1) = 0, raised to 1.
void UpdateWindowClientFromScale() {
  KitCoreState& c = KitCore();
  c.window.windowClientW = std::max(1, static_cast<int>(std::lround(c.screenW * c.window.scaleX)));
  c.window.windowClientH = std::max(1, static_cast<int>(std::lround(c.screenH * c.window.scaleY)));
}

// Moves the normal window's frame up and left as far as needed to keep it
// inside the usable area of its display (the desktop without its panels);
// a frame larger than that area keeps its top-left corner on the area.
void KeepNormalWindowInsideUsableArea() {
  KitWindowRecord& w = W();
  const std::vector<KitDesktopMonitor> monitors = KitDesktopMonitors();
  // With no monitor reported there is no area to keep the window in, so the position stays as it
  // is.
  if (monitors.empty()) return;
  const KitRect& area =
      monitors[static_cast<size_t>(KitValidDisplay(w.display, static_cast<int>(monitors.size())))].usable;
  const KitBorders b = KitCurrentBorders();
  const int frameWidth = b.left + w.windowClientW + b.right;
  const int frameHeight = b.top + w.windowClientH + b.bottom;
  int left = w.normalClientX - b.left;
  int top = w.normalClientY - b.top;
  // The max comes after the min, so the top-left edge wins when the frame is too large. Example:
  // area 0..1920, frame 1000 wide with borders 8 and 8, client x 1500: left 1492, min(1492, 920) =
  // 920, max(920, 0) = 920, client x becomes 928.
  left = std::max(std::min(left, area.right - frameWidth), area.left);
  top = std::max(std::min(top, area.bottom - frameHeight), area.top);
  w.normalClientX = left + b.left;
  w.normalClientY = top + b.top;
}

// Pushes the normal window's size and position to the backend. grown: the
// window became larger, and is kept inside the desktop's usable area.
void ApplyNormalWindow(bool grown = false) {
  KitWindowRecord& w = W();
  KitBackend* backend = KitCurrentBackend();
  // Before the window opens, in full screen or while maximised nothing reaches the backend; the
  // record keeps the values, and KitSetWindowed or KitRestoreWindow pushes them when the normal
  // window returns.
  if (!KitIsOpen() || !w.windowed || w.maximised) return;
  // Only a grown window is pulled back inside the usable area; one that shrank keeps its position.
  if (grown) KeepNormalWindowInsideUsableArea();
  // The backend is handed the record's client fields as they stand after KitRecomputeClient.
  KitRecomputeClient();
  backend->SetClientSize(w.clientW, w.clientH);
  backend->SetClientPosition(w.clientX, w.clientY);
}

}  // namespace

void KitSetScreenMode(int width, int height, int /*depth*/, int /*rate*/) {
  KitCoreState& c = KitCore();
  // Sizes are clamped to 1..16384: 0 or a negative width gives a 1-pixel screen, 20000 gives
  // 16384.
  c.screenW = std::clamp(width, 1, 16384);
  c.screenH = std::clamp(height, 1, 16384);
  KitPixelStore& back = KitBackBuffer();
  // Setting the same mode again leaves the back buffer untouched; only a size change resizes it.
  if (back.width != c.screenW || back.height != c.screenH) back.Resize(c.screenW, c.screenH);
  back.hasAlpha = false;
  // The old window-mode client size tells whether the window grew: 640x480 at scale 2 (1280x960)
  // becoming 800x600 (1600x1200) counts as grown, so the frame is pulled inside the usable area.
  const int oldW = c.window.windowClientW;
  const int oldH = c.window.windowClientH;
  UpdateWindowClientFromScale();
  if (KitIsOpen()) {
    c.backend->BackBufferResized(back);
    ApplyNormalWindow(c.window.windowClientW > oldW || c.window.windowClientH > oldH);
  }
}

void KitGetScreenSize(int* width, int* height) {
  if (width) *width = KitCore().screenW;
  if (height) *height = KitCore().screenH;
}

void KitSetWindowResizable(int resizable, int /*unused*/) {
  W().resizable = resizable != 0;
  if (KitIsOpen()) KitCurrentBackend()->SetResizable(W().resizable);
}

// Only recorded; nothing here tells the backend.
void KitSetFullScreenScaling(int nearest, int /*unused*/) { W().nearest = nearest != 0; }

int KitGetDisplayCount() { return static_cast<int>(KitDesktopMonitors().size()); }

void KitSetDisplayIndex(int index) {
  KitWindowRecord& w = W();
  // The raw index is kept before the open check, so a call made before KitInitialize is
  // remembered; KitGetWorkAreaSize also reads it while the window is closed.
  w.requestedDisplay = index;
  if (!KitIsOpen()) return;
  int display = KitValidDisplay(index, KitGetDisplayCount());
  // Choosing the display already in use changes nothing, so the window keeps its position.
  if (display == w.display) return;
  w.display = display;
  // The window moves to that monitor: full screen there, or the normal
  // window centred on it.
  KitRect bounds = KitDisplayBounds(display);
  // The client, not the frame, is centred. Example: a monitor starting at x 1920, 1920 wide,
  // client 800: x = 1920 + 1120 / 2 = 2480. A client wider than the monitor gets a negative offset
  // and overhangs both sides equally.
  w.normalClientX = bounds.left + (bounds.Width() - w.windowClientW) / 2;
  w.normalClientY = bounds.top + (bounds.Height() - w.windowClientH) / 2;
  KitRecomputeClient();
  if (!w.windowed) {
    KitCurrentBackend()->SetFullScreen(true, display);
  } else if (!w.maximised) {
    ApplyNormalWindow();
  }
}

void KitSetFullScreenResolution(int mode) { W().fullScreenResolution = mode; }

void KitSetWindowed(int windowed) {
  KitWindowRecord& w = W();
  bool want = windowed != 0;
  // Asking for the mode already in force returns before any backend call.
  if (w.windowed == want) return;
  w.windowed = want;
  if (!KitIsOpen()) return;
  KitBackend* backend = KitCurrentBackend();
  KitRecomputeClient();
  if (!want) {
    backend->SetFullScreen(true, w.display);
  } else {
    backend->SetFullScreen(false, w.display);
    // Leaving full screen, the window comes back as it was: maximised through the backend, or at
    // the normal size and position kept in the record.
    if (w.maximised) {
      backend->Maximise();
    } else {
      ApplyNormalWindow();
    }
  }
}

int KitIsWindowed() { return W().windowed ? 1 : 0; }

void KitSetWindowStyle(int style) {
  KitWindowRecord& w = W();
  bool wasFrameless = w.Frameless();
  w.style = style;
  // Only a change between framed and frameless, as Frameless() answers it, reaches the backend;
  // moving between two framed styles only records the style.
  if (!KitIsOpen() || wasFrameless == w.Frameless()) return;
  KitCurrentBackend()->SetBordered(!w.Frameless());
  if (w.windowed && w.maximised) KitRecomputeClient();
}

void KitSetWindowScale(double x, double y) {
  // !(x > 0.0) also rejects NaN, since any comparison with NaN is false; an unusable x leaves
  // every setting unchanged.
  if (!(x > 0.0) || !std::isfinite(x)) return;
  KitWindowRecord& w = W();
  // A y that is 0, negative or not finite falls back to x, so (2, -1) gives a uniform 2; both are
  // then capped at 64.
  double yScale = (y > 0.0 && std::isfinite(y)) ? y : x;
  w.scaleX = std::min(x, 64.0);
  w.scaleY = std::min(yScale, 64.0);
  const int oldW = w.windowClientW;
  const int oldH = w.windowClientH;
  UpdateWindowClientFromScale();
  // Maximised or full screen: kept, applied when the normal window returns.
  ApplyNormalWindow(w.windowClientW > oldW || w.windowClientH > oldH);
}

double KitGetWindowScale() {
  const KitWindowRecord& w = W();
  const KitCoreState& c = KitCore();
  int cw = w.windowClientW, ch = w.windowClientH;
  // Open and windowed, the live client size is used, so a window the user resized or maximised
  // reports the scale it is really shown at; otherwise the stored window-mode size.
  if (KitIsOpen() && w.windowed) {
    cw = w.clientW;
    ch = w.clientH;
  }
  double sx = static_cast<double>(cw) / c.screenW;
  double sy = static_cast<double>(ch) / c.screenH;
  // The smaller ratio is the one the screen fits at: client 1280x800 for 640x480 gives min(2.0,
  // 1.667) = 1.667.
  return std::min(sx, sy);
}

bool KitGetWindowRect(KitWindow window, KitRect* rect) {
  if (!rect) return false;
  if (window == kKitMainWindowId) {
    if (!KitIsOpen()) return false;
    const KitWindowRecord& w = W();
    // The frame is the client grown by the current borders: client (100,50) 640x480 with borders
    // 8, 31, 8, 8 gives (92,19)-(748,538).
    KitBorders b = KitCurrentBorders();
    *rect = KitRect{w.clientX - b.left, w.clientY - b.top, w.clientX + w.clientW + b.right,
                    w.clientY + w.clientH + b.bottom};
    return true;
  }
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return false;
  // A tool window keeps its frame's top-left and its client size, so its frame is built with
  // KitBordersForStyle(false).
  KitBorders b = KitBordersForStyle(false);
  *rect = KitRect{tool->frameX, tool->frameY, tool->frameX + b.left + tool->clientW + b.right,
                  tool->frameY + b.top + tool->clientH + b.bottom};
  return true;
}

bool KitGetClientRect(KitWindow window, KitRect* rect) {
  if (!rect) return false;
  if (window == kKitMainWindowId) {
    if (!KitIsOpen()) return false;
    const KitWindowRecord& w = W();
    *rect = KitRect{w.clientX, w.clientY, w.clientX + w.clientW, w.clientY + w.clientH};
    return true;
  }
  KitToolWindow* tool = KitFindToolWindow(window);
  if (!tool) return false;
  // The tool window's client lies inside its frame by the left and top borders.
  KitBorders b = KitBordersForStyle(false);
  *rect = KitRect{tool->frameX + b.left, tool->frameY + b.top, tool->frameX + b.left + tool->clientW,
                  tool->frameY + b.top + tool->clientH};
  return true;
}

void KitGetWindowTopLeft(int* x, int* y) {
  KitRect r;
  // Before the window opens both outputs read 0.
  if (!KitGetWindowRect(kKitMainWindowId, &r)) r = KitRect{};
  if (x) *x = r.left;
  if (y) *y = r.top;
}

void KitMoveWindow(int x, int y) {
  KitWindowRecord& w = W();
  // The system refuses to move a full-screen or maximised window.
  if (!KitIsOpen() || !w.windowed || w.maximised) return;
  // The point given is the frame's top-left; adding the borders turns it into the client position,
  // the inverse of KitGetWindowTopLeft, and it becomes both the normal and the current position.
  KitBorders b = KitCurrentBorders();
  w.normalClientX = x + b.left;
  w.normalClientY = y + b.top;
  w.clientX = w.normalClientX;
  w.clientY = w.normalClientY;
  KitCurrentBackend()->SetClientPosition(w.clientX, w.clientY);
}

void KitSetWindowTitle(const char* utf8) {
  KitWindowRecord& w = W();
  // A null pointer counts as an empty title, so null after an empty title does nothing.
  std::string title = utf8 ? utf8 : "";
  if (title == w.title) return;  // set often: cheap when unchanged
  w.title = std::move(title);
  if (KitIsOpen()) KitCurrentBackend()->SetTitle(w.title);
}

void KitSetWindowIcon(int id) {
  W().iconId = id;
  if (KitIsOpen()) KitCurrentBackend()->SetIcon(KitMakeWindowIcon(id));
}

int KitGetMainWindow() { return KitIsOpen() ? kKitMainWindowId : 0; }

int KitIsWindowActive() { return (KitIsOpen() && W().active) ? 1 : 0; }

void KitMaximiseWindow() {
  if (!KitIsOpen()) return;
  KitWindowRecord& w = W();
  if (!w.maximised) {
    w.maximised = true;
    // Maximising clears minimised, so this call never leaves both flags set. In full screen only
    // the flag changes; KitSetWindowed maximises on return to the window.
    w.minimised = false;
    if (w.windowed) {
      KitRecomputeClient();
      KitCurrentBackend()->Maximise();
    }
  }
  // As WM_SYSCOMMAND did: the hook sees the command at once.
  KitCallWindowHook(kKitMsgSysCommand, kKitSysMaximise, 0);
}

void KitRestoreWindow() {
  if (!KitIsOpen()) return;
  KitWindowRecord& w = W();
  // Only acts when a flag is set; the hook still gets SC_RESTORE on every call.
  if (w.maximised || w.minimised) {
    w.maximised = false;
    w.minimised = false;
    if (w.windowed) {
      KitCurrentBackend()->Restore();
      // ApplyNormalWindow returns early while maximised is set; the flag is cleared above, so the
      // normal size and position are pushed.
      ApplyNormalWindow();
    }
  }
  KitCallWindowHook(kKitMsgSysCommand, kKitSysRestore, 0);
}

int KitIsWindowMaximised() { return W().maximised ? 1 : 0; }

void KitGetWorkAreaSize(int* width, int* height) {
  std::vector<KitDesktopMonitor> monitors = KitDesktopMonitors();
  const KitWindowRecord& w = W();
  // Open: the display in use; closed: the requested one. Both pass through KitValidDisplay against
  // the current monitor count.
  int display = KitIsOpen() ? w.display : KitValidDisplay(w.requestedDisplay, static_cast<int>(monitors.size()));
  display = KitValidDisplay(display, static_cast<int>(monitors.size()));
  const KitRect& usable = monitors[static_cast<size_t>(display)].usable;
  KitBorders b = KitBordersForStyle(w.Frameless());
  if (width) *width = usable.Width() - b.left - b.right;
  // Only the top border comes off the height: usable 1920x1040 with borders 8, 31, 8, 8 gives
  // 1904x1009.
  if (height) *height = usable.Height() - b.top;
}

void KitGetDisplayRect(int index, KitRect* rect) {
  if (!rect) return;
  std::vector<KitDesktopMonitor> monitors = KitDesktopMonitors();
  int count = static_cast<int>(monitors.size());
  if (index == -1) {
    KitBackend* backend = KitCurrentBackend();
    // -1 asks the backend for the monitor under the cursor; with no backend display 0 is used.
    index = backend ? backend->MonitorUnderCursor() : 0;
  }
  *rect = monitors[static_cast<size_t>(KitValidDisplay(index, count))].bounds;
}

int KitGetDesktopColourDepth() {
  std::vector<KitDesktopMonitor> monitors = KitDesktopMonitors();
  int bits = monitors.front().bitsPerPixel;
  // 15 or 16 bits give 16; 24 or 32 give 32.
  return (bits == 15 || bits == 16) ? 16 : 32;
}

void KitSetCursorClip(const KitRect* clientRect) {
  KitWindowRecord& w = W();
  // A null rectangle turns clipping off and stores an empty rectangle; the flag and rectangle are
  // recorded even before the window opens.
  w.clipOn = clientRect != nullptr;
  w.clip = clientRect ? *clientRect : KitRect{};
  if (KitIsOpen()) KitCurrentBackend()->SetCursorClip(w.clipOn, w.clip);
}
