// Internal: the state the kit's areas share, the window state machine's
// record and the interface of the two backends. Not for callers outside
// src/kit/ (the headless test API in headless/kit_headless.h exposes what
// tests may inspect).
//
// The backends are thin: they turn platform events into calls of the
// KitCoreOn... and KitInput... functions and carry out what the shared code
// decided (sizes, positions, styles, modes). Scale and letterbox
// arithmetic, the window state machine, key, pad and touch mapping, hold
// and close logic all live in shared code that the headless tests run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/kit_types.h"

struct KitDesktopMonitor {
  KitRect bounds;
  KitRect usable;
  int bitsPerPixel = 32;
};

struct KitBorders {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Everything the window state machine knows about the main window.
struct KitWindowRecord {
  bool open = false;     // between KitInitialize and KitTerminate
  bool closing = false;  // the user closed it (or termination began)
  bool windowed = true;
  bool maximised = false;
  bool minimised = false;
  bool active = true;  // has the input focus
  int style = 7;
  bool resizable = false;
  bool nearest = true;  // scaling of the present
  int requestedDisplay = -1;
  int display = 0;  // the display the window is on
  int fullScreenResolution = 0;
  double scaleX = 1.0;  // window-mode scale as set
  double scaleY = 1.0;
  int windowClientW = 640;  // client size of the normal (not maximised) window
  int windowClientH = 480;
  int normalClientX = 0;  // client top-left of the normal window, desktop pixels
  int normalClientY = 0;
  int clientX = 0;  // the current client area, desktop pixels
  int clientY = 0;
  int clientW = 640;
  int clientH = 480;
  std::string title = "vesk-player";
  int iconId = 0;
  bool cursorShown = true;
  bool clipOn = false;
  KitRect clip;  // client pixels
  bool Frameless() const { return style == 2; }
};

// A tool window (handle kind kToolWindow).
struct KitToolWindow : KitObject {
  ~KitToolWindow() override;
  KitWindow id = 0;
  KitWindow owner = 0;
  std::string title;
  int clientW = 0;
  int clientH = 0;
  int frameX = 0;  // frame top-left, desktop pixels
  int frameY = 0;
  bool shown = false;
  KitWindowHook handler = nullptr;
  KitPixelStore surface;  // the last presented surface
  int presents = 0;
  void* backendData = nullptr;
};

class KitBackend {
 public:
  virtual ~KitBackend() = default;
  virtual const char* Name() const = 0;
  virtual bool IsHeadless() const = 0;

  // The desktop.
  virtual std::vector<KitDesktopMonitor> Monitors() = 0;
  virtual KitBorders Borders(bool frameless) = 0;
  virtual int MonitorUnderCursor() = 0;

  // The main window. Open gets the record with the size, position and mode
  // decided; it may correct the record (a real window may differ).
  virtual bool Open(KitWindowRecord& window, const KitPixelStore& backBuffer) = 0;
  virtual void Close() = 0;
  virtual void SetClientSize(int w, int h) = 0;
  virtual void SetClientPosition(int x, int y) = 0;
  virtual void SetBordered(bool bordered) = 0;
  virtual void SetResizable(bool resizable) = 0;
  virtual void SetFullScreen(bool fullScreen, int display) = 0;
  virtual void Maximise() = 0;
  virtual void Restore() = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void SetIcon(const KitPixelStore& icon) = 0;
  virtual void SetCursorShown(bool shown) = 0;
  virtual void SetCursorClip(bool on, const KitRect& clientRect) = 0;
  virtual void Hide() = 0;
  virtual void FocusMain() = 0;
  virtual void BackBufferResized(const KitPixelStore& backBuffer) = 0;
  virtual void Present(const KitPixelStore& backBuffer, const KitRect& dst, bool nearest) = 0;

  // Events: PollEvents hands every pending event to the shared code.
  // WaitForEvents blocks until an event may be pending; false when the
  // backend cannot wait (headless counts a hold instead).
  virtual void PollEvents() = 0;
  virtual bool WaitForEvents() = 0;

  // The pointer in client pixels from the global pointer position, when the
  // system gives it.
  virtual bool GlobalMouseInClient(int* x, int* y) = 0;
  virtual void WarpMouse(int clientX, int clientY) = 0;

  // Tool windows.
  virtual bool CreateTool(KitToolWindow& tool) = 0;
  virtual void DestroyTool(KitToolWindow& tool) = 0;
  virtual void ShowTool(KitToolWindow& tool, bool show) = 0;
  virtual void MoveTool(KitToolWindow& tool) = 0;
  virtual void FocusTool(KitToolWindow& tool) = 0;
  virtual void PresentTool(KitToolWindow& tool) = 0;

  // The audio device: 48 kHz stereo float, rendered by `render` on the
  // device's own thread. False with the reason when no device opens; the
  // kit then renders the mix by its clock (the null output).
  using AudioRender = void (*)(float* out, int frames);
  virtual bool StartAudio(AudioRender render, std::string* error) {
    (void)render;
    *error = "this backend has no audio device";
    return false;
  }
  virtual void StopAudio() {}
};

std::unique_ptr<KitBackend> KitMakeHeadlessBackend();
// Null when SDL's video cannot start (the reason is in *error).
std::unique_ptr<KitBackend> KitMakeSdlBackend(std::string* error);
// Desktop facts without a running kit (a short SDL video start); false when
// there is no display.
bool KitSdlQueryDesktop(std::vector<KitDesktopMonitor>* monitors);

// --- Shared state ---------------------------------------------------------
KitWindowRecord& KitWindowState();
KitBackend* KitCurrentBackend();
bool KitIsOpen();
// The desktop: the backend's when the kit runs, else queried (headless
// desktop when VESK_HEADLESS=1 or no display).
std::vector<KitDesktopMonitor> KitDesktopMonitors();
KitBorders KitCurrentBorders();
int KitValidDisplay(int index, int count);
// The letterbox rectangle of the game screen in the client area.
KitRect KitLetterbox(int clientW, int clientH, int screenW, int screenH);
KitRect KitCurrentLetterbox();
// Client pixels <-> back-buffer pixels through the current letterbox.
void KitClientToBackBuffer(int cx, int cy, int* bx, int* by);
void KitBackBufferToClient(int bx, int by, int* cx, int* cy);
void KitCallWindowHook(unsigned message, uintptr_t wParam, intptr_t lParam);

// --- Events from the backends ----------------------------------------------
void KitCoreOnCloseRequest();
void KitCoreOnFocus(bool active);
void KitCoreOnResized(int clientW, int clientH);
void KitCoreOnMoved(int clientX, int clientY);
void KitCoreOnMaximised();
void KitCoreOnRestored();
void KitCoreOnMinimised();
// Tool windows: the handler of the window gets the message; a close without
// handler hides the window.
KitToolWindow* KitFindToolWindow(KitWindow window);
void KitCoreToolMessage(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

// --- Time (kit_time.cpp) ----------------------------------------------------
void KitTimeUseVirtualClock();
bool KitTimeIsVirtual();
void KitTimeAdvance(int64_t microseconds);
int64_t KitTimePeek();  // the clock without the 1 us a read costs
void KitTimeSetMainThread();

// --- Counters the headless API shows ------------------------------------------
struct KitCoreCounters {
  int64_t presents = 0;
  int64_t pumps = 0;
  int64_t holds = 0;
};
KitCoreCounters& KitCounters();

// --- The frame limit ------------------------------------------------------------
// VESK_FRAMES=N: after the Nth present the main window asks to close, as the
// user closing it would (demos, smoke runs, end-to-end tests); every program
// on the kit ends its run the way it ends on a close. 0 or unset: no limit;
// anything but a whole number up to 100,000,000 is reported once on
// standard error and ignored. Read at each call, so a changed value counts.
int64_t KitFrameLimit();

// --- Sound -----------------------------------------------------------------
// The kit's sound library installs these when it is linked: start and stop
// run at KitInitialize (after the window opens) and KitTerminate (before the
// backend closes), present at every KitPresent.
struct KitAudioHooks {
  void (*start)();
  void (*stop)();
  void (*present)();
};
void KitSetAudioHooks(const KitAudioHooks* hooks);
const KitAudioHooks* KitGetAudioHooks();

// Restores every setting to its default (headless tests between cases).
void KitCoreResetSettings();
