// The SDL backend: one real window with a renderer that shows the back
// buffer through one streaming texture, SDL's events turned into the
// shared kit events, game controllers and joysticks, touch, and tool
// windows as further SDL windows served by the same pump.
//
// The only file of the kit core that includes an SDL header.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "kit/input/kit_input_core.h"
#include "kit/input/kit_pads.h"
#include "kit/input/scancode_table.h"
#include "kit/kit_core.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_input.h"
#include "kit/kit_log.h"
#include "platform/keyboard_focus.h"

// Our scancode and controller numbering is SDL's (USB usage ids).
static_assert(kit_sc::kA == SDL_SCANCODE_A && kit_sc::kZ == SDL_SCANCODE_Z);
// These checks pin sample points across each block of the scancode range (letters, Return to
// Grave, function keys, keypad, F13 onwards, international and language keys, modifiers). The
// kit's key tables can then be indexed directly by an SDL scancode without translation, and a
// mismatch stops the build instead of sending wrong keys.
static_assert(kit_sc::kReturn == SDL_SCANCODE_RETURN && kit_sc::kGrave == SDL_SCANCODE_GRAVE);
static_assert(kit_sc::kF12 == SDL_SCANCODE_F12 && kit_sc::kPrintScreen == SDL_SCANCODE_PRINTSCREEN);
static_assert(kit_sc::kKpEnter == SDL_SCANCODE_KP_ENTER && kit_sc::kKpEquals == SDL_SCANCODE_KP_EQUALS);
static_assert(kit_sc::kF13 == SDL_SCANCODE_F13 && kit_sc::kNonUsBackslash == SDL_SCANCODE_NONUSBACKSLASH);
static_assert(kit_sc::kInternational1 == SDL_SCANCODE_INTERNATIONAL1 &&
              kit_sc::kInternational5 == SDL_SCANCODE_INTERNATIONAL5);
static_assert(kit_sc::kLang1 == SDL_SCANCODE_LANG1 && kit_sc::kLang5 == SDL_SCANCODE_LANG5);
static_assert(kit_sc::kLCtrl == SDL_SCANCODE_LCTRL && kit_sc::kRGui == SDL_SCANCODE_RGUI);
// Equal counts keep every SDL scancode that Handle passes to KitInputKey inside the kit's range.
static_assert(kit_sc::kCount == SDL_NUM_SCANCODES);
// AddDevice casts its loop index straight to SDL_GameControllerAxis, and Handle stores event axis
// numbers at the same index in device->axes, so the two numberings must agree.
static_assert(kit_pad::kAxisLeftX == SDL_CONTROLLER_AXIS_LEFTX &&
              kit_pad::kAxisRightTrigger == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
// kControllerButtons equal to SDL_CONTROLLER_BUTTON_MAX bounds both the AddDevice loop and the
// button check in Handle, so every SDL button has a slot and none is out of range.
static_assert(kit_pad::kButtonA == SDL_CONTROLLER_BUTTON_A && kit_pad::kButtonMisc1 == SDL_CONTROLLER_BUTTON_MISC1 &&
              kit_pad::kButtonTouchpad == SDL_CONTROLLER_BUTTON_TOUCHPAD &&
              kit_pad::kControllerButtons == SDL_CONTROLLER_BUTTON_MAX);
// AddDevice passes SDL_GameControllerGetType to KitPadTypeFromController as a plain int, so these
// values of SDL's controller-type enum are fixed here.
static_assert(SDL_CONTROLLER_TYPE_PS5 == 7 && SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR == 13);

namespace {

// Without DISPLAY or WAYLAND_DISPLAY (and no driver asked for), there is no
// display: SDL is not even asked, so no console video driver is tried.
bool HasDisplayEnvironment() {
  // Any one of the three that is set and non-empty is enough; an empty value counts as unset.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// Refills the list from SDL's displays, turning SDL's origin-and-size rectangles into edge
// rectangles: a display at 1920,0 of 2560x1440 gives left 1920, top 0, right 4480, bottom 1440. A
// display whose bounds cannot be read is skipped, so the list can be shorter than SDL's display
// count.
void QueryMonitors(std::vector<KitDesktopMonitor>* monitors) {
  monitors->clear();
  int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect b{}, u{};
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    // A failed usable-area query falls back to the full bounds, so every monitor in the list still
    // has a usable rectangle.
    if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
    KitDesktopMonitor m;
    m.bounds = KitRect{b.x, b.y, b.x + b.w, b.y + b.h};
    m.usable = KitRect{u.x, u.y, u.x + u.w, u.y + u.h};
    SDL_DisplayMode mode{};
    // Bit depth comes from the desktop mode's pixel format, or 32 when the mode cannot be read.
    m.bitsPerPixel = SDL_GetDesktopDisplayMode(i, &mode) == 0 ? static_cast<int>(SDL_BITSPERPIXEL(mode.format)) : 32;
    monitors->push_back(m);
  }
}

// Splits SDL's hat bitmask into the four direction flags KitDpadToHat takes; a diagonal such as
// SDL_HAT_RIGHTUP sets both up and right.
int HatToHundredths(Uint8 hat) {
  return KitDpadToHat((hat & SDL_HAT_UP) != 0, (hat & SDL_HAT_DOWN) != 0, (hat & SDL_HAT_LEFT) != 0,
                      (hat & SDL_HAT_RIGHT) != 0);
}

// Any other button, such as the side buttons, gives 0, and Handle still passes that empty bit on
// to KitInputMouseButton.
int MouseButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kKitMouseLeft;
    case SDL_BUTTON_RIGHT: return kKitMouseRight;
    case SDL_BUTTON_MIDDLE: return kKitMouseMiddle;
    default: return 0;
  }
}

// Raises the window and makes it the one the keys go to. A window manager
// does the second for a raised window; on an X display without one nobody
// does, so the window is given the X input focus itself.
void GiveKeyboard(SDL_Window* window) {
  SDL_RaiseWindow(window);
  const char* driver = SDL_GetCurrentVideoDriver();
  // Only the x11 driver gets the explicit focus call, and only without a window manager; every
  // other case gets just the raise.
  if (driver != nullptr && std::string_view(driver) == "x11" && PlatformDisplayHasNoWindowManager()) {
    SDL_SetWindowInputFocus(window);
  }
}

// Gives the tool-window message for a press or release, or 0 for any other button; Handle reads 0
// as "send nothing".
unsigned ToolButtonMessage(Uint8 button, bool down) {
  switch (button) {
    case SDL_BUTTON_LEFT: return down ? kKitMsgLeftDown : kKitMsgLeftUp;
    case SDL_BUTTON_RIGHT: return down ? kKitMsgRightDown : kKitMsgRightUp;
    case SDL_BUTTON_MIDDLE: return down ? kKitMsgMiddleDown : kKitMsgMiddleUp;
    default: return 0;
  }
}

// SDL's video subsystem starts once and stays up for the life of the
// process: quitting it closes the X display, which makes the OpenGL driver
// unload itself, and a later start (a kit restart) would load it all again.
// The window, renderer and pads are closed by KitTerminate as usual.
bool StartVideoOnce(std::string* error) {
  // Function-local flag: once the subsystem is up, every later call returns at once and nothing in
  // this backend quits video again.
  static bool started = false;
  if (started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  started = true;
  return true;
}

// Sound libraries that SDL loads (ALSA, JACK, PulseAudio's client) write
// their own complaints straight to standard error while SDL tries them one
// after another; the one line that matters, why sound is off, is written by
// the kit. While it lives, this sends standard error to /dev/null.
class QuietStandardError {
 public:
  QuietStandardError() {
    // Flushes first so text already buffered for standard error reaches the real stream instead of
    // being lost into /dev/null.
    std::fflush(stderr);
    // The saved duplicate is what the destructor puts back; if dup fails, standard error is left
    // alone and the destructor does nothing.
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when both descriptors exist; the /dev/null descriptor is closed right after,
    // since descriptor 2 now refers to it on its own.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    // Flushes again so output written while quiet goes to /dev/null and does not turn up late on
    // the restored stream.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  // A copy would restore and close the same saved descriptor twice.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Per-tool SDL objects, reached through KitToolWindow::backendData from CreateTool to DestroyTool;
// texW and texH record the texture's size so PresentTool rebuilds it only when the surface size
// changes.
struct SdlTool {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0;
  int texH = 0;
};

// Holds the main window, its renderer and streaming texture, the audio device, the open pads and
// the map of tool windows. PollEvents drains SDL's queue into Handle, which sends main-window
// events to the kit input and core calls and a tool's events, found by SDL window id, to
// KitCoreToolMessage.
class SdlBackend final : public KitBackend {
 public:
  bool Start(std::string* error) {
    // The hints are set before video and the controller subsystem start, so they are in force from
    // the first window and pad: button labels, no minimising on focus loss, no vsync in the
    // renderer.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Compositions longer than 32 bytes arrive whole (SDL_TEXTEDITING_EXT).
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Checked before SDL video is started, so a machine with no display fails here with a message
    // instead of inside SDL.
    if (!HasDisplayEnvironment()) {
      *error = "DISPLAY is not set";
      return false;
    }
    if (!StartVideoOnce(error)) return false;
    // SDL turns text input on with the video; the input method stays off
    // until a text-input box is activated, so it never takes the game's keys.
    SDL_StopTextInput();
    // A failed controller start is not fatal: the backend runs without pads, and padsStarted_ lets
    // Close quit only what was started.
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return true;
  }

  // Close checks every member for null, so it also runs for a backend whose Open was never called
  // or failed.
  ~SdlBackend() override { Close(); }

  const char* Name() const override { return "sdl"; }
  bool IsHeadless() const override { return false; }

  std::vector<KitDesktopMonitor> Monitors() override {
    std::vector<KitDesktopMonitor> monitors;
    QueryMonitors(&monitors);
    return monitors;
  }

  // A frameless window has no borders. Otherwise the last successful measurement is kept in
  // framedBorders_ and returned while the main window is borderless, absent, or the query fails.
  KitBorders Borders(bool frameless) override {
    if (frameless) return KitBorders{};
    if (window_ && bordered_) {
      int top = 0, left = 0, bottom = 0, right = 0;
      if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        framedBorders_ = KitBorders{left, top, right, bottom};
      }
    }
    return framedBorders_;
  }

  // Returns the index of the first display whose bounds hold the global cursor, or 0 when none
  // does. SDL_PointInRect leaves out the right and bottom edges, so x = 1920 next to a 1920-wide
  // display at 0 falls on the next display.
  int MonitorUnderCursor() override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_Point p{x, y};
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
      SDL_Rect b{};
      if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&p, &b)) return i;
    }
    return 0;
  }

  // Start must have succeeded first. The window is created hidden so its full-screen state, cursor
  // and size are settled before it appears; every failure path leaves window_, renderer_ and
  // texture_ null.
  bool Open(KitWindowRecord& w, const KitPixelStore& back) override {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (w.Frameless()) flags |= SDL_WINDOW_BORDERLESS;
    bordered_ = !w.Frameless();
    // Windowed mode reuses the saved client position; otherwise the window is only centred on the
    // chosen display, since it is switched to desktop full screen below.
    int x = w.windowed ? w.normalClientX : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(w.display));
    int y = w.windowed ? w.normalClientY : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(w.display));
    window_ = SDL_CreateWindow(w.title.c_str(), x, y, w.windowClientW, w.windowClientH, flags);
    if (!window_) {
      SDL_Log("vesk: cannot create the window: %s", SDL_GetError());
      return false;
    }
    // Hardware renderer first, software as the fallback; index -1 lets SDL pick the first driver
    // matching the flags.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      SDL_Log("vesk: cannot create a renderer: %s", SDL_GetError());
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    // Builds the streaming texture at the back buffer's size; if it fails, texture_ stays null and
    // Close undoes the renderer and window.
    BackBufferResized(back);
    if (!texture_) {
      Close();
      return false;
    }
    // Handle compares event window ids with mainId_ to tell the main window's events from a
    // tool's.
    mainId_ = SDL_GetWindowID(window_);
    if (!w.windowed) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(w.cursorShown ? SDL_ENABLE : SDL_DISABLE);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Maximising applies only to windowed mode; full screen already covers the display.
    if (w.windowed && w.maximised) SDL_MaximizeWindow(window_);
    // The client area the system gave us.
    int cx = 0, cy = 0, cw = 0, ch = 0;
    // Reading the real position and size back after showing picks up what the system changed from
    // the request.
    SDL_GetWindowPosition(window_, &cx, &cy);
    SDL_GetWindowSize(window_, &cw, &ch);
    w.clientX = cx;
    w.clientY = cy;
    // A zero reported width or height leaves the record's earlier client size in place.
    if (cw > 0 && ch > 0) {
      w.clientW = cw;
      w.clientH = ch;
    }
    // Only a plain windowed window's position is stored as its normal place; a maximised or
    // full-screen window's position is not one to restore to.
    if (w.windowed && !w.maximised) {
      w.normalClientX = cx;
      w.normalClientY = cy;
    }
    // The layout is read here once and again on every SDL_KEYMAPCHANGED in Handle.
    CheckLayout();
    if (w.clipOn) SetCursorClip(true, w.clip);
    KitLoadInputScriptFromEnvironment();
    return true;
  }

  // 48 kHz stereo float in 1,024-frame buffers; SDL converts to whatever the
  // hardware takes, so the mixer always renders its own format.
  bool StartAudio(AudioRender render, std::string* error) override {
    // Any device already open is closed first, so a second StartAudio replaces the device and
    // render function instead of opening another.
    StopAudio();
    // The guard lives to the end of the function, so standard error stays quiet through both the
    // subsystem start and the device open.
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // The callback gets the backend through userdata; audioRender_ is set before the device is
    // opened and unpaused, so the first callback already finds it.
    want.callback = &SdlBackend::AudioCallback;
    want.userdata = this;
    audioRender_ = render;
    SDL_AudioSpec have{};
    // With allowed changes 0, SDL converts to the wanted format itself, so the callback always
    // receives 48 kHz stereo float whatever the hardware uses.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice_ == 0) {
      *error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // A device opens paused; unpausing starts the callbacks.
    SDL_PauseAudioDevice(audioDevice_, 0);
    return true;
  }

  void StopAudio() override {
    // A zero id means nothing is open; the check keeps Close or a repeated StopAudio from quitting
    // the audio subsystem an extra time.
    if (audioDevice_ == 0) return;
    QuietStandardError quiet;
    SDL_CloseAudioDevice(audioDevice_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioDevice_ = 0;
  }

  static void AudioCallback(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlBackend*>(userdata);
    // bytes counts the whole buffer and one frame is two floats, so an 8,192-byte buffer is passed
    // on as 1,024 frames.
    self->audioRender_(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  }

  // Tears down audio, then the pads, then texture, renderer and window, each before the object it
  // was made from, then the controller subsystem. Every pointer is nulled, so Close can run again,
  // as the destructor does after a failed Open.
  void Close() override {
    StopAudio();
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    for (auto& [id, joystick] : joysticks_) SDL_JoystickClose(joystick);
    controllers_.clear();
    joysticks_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    // The video subsystem is left running, as StartVideoOnce requires.
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsStarted_ = false;
  }

  void SetClientSize(int w, int h) override {
    if (window_) SDL_SetWindowSize(window_, w, h);
  }
  void SetClientPosition(int x, int y) override {
    if (window_) SDL_SetWindowPosition(window_, x, y);
  }
  void SetBordered(bool bordered) override {
    bordered_ = bordered;
    if (window_) SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
  }
  void SetResizable(bool resizable) override {
    if (window_) SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
  }
  void SetFullScreen(bool fullScreen, int display) override {
    if (!window_) return;
    if (fullScreen) {
      // A window on another display is first moved, centred, onto the target, so desktop full
      // screen fills that display; desktop full screen takes the display's current mode instead of
      // changing it.
      if (SDL_GetWindowDisplayIndex(window_) != display) {
        SDL_SetWindowPosition(window_, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                              static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
      }
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
    }
  }
  void Maximise() override {
    if (window_) SDL_MaximizeWindow(window_);
  }
  void Restore() override {
    if (window_) SDL_RestoreWindow(window_);
  }
  void SetTitle(const std::string& utf8) override {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
  }
  void SetIcon(const KitPixelStore& icon) override {
    // Needs a window and a non-empty icon. The pixels are read as tightly packed RGBA, 4 bytes
    // each, so the pitch is width * 4; the surface only wraps the icon's buffer and is freed once
    // SDL_SetWindowIcon returns.
    if (!window_ || icon.width <= 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.pixels.data()), icon.width,
                                                              icon.height, 32, icon.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
  void SetCursorShown(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
  void SetCursorClip(bool on, const KitRect& r) override {
    if (!window_) return;
    // Kit rectangles are edges and SDL's are origin and size; a reversed rectangle is clamped to
    // zero size. Passing null removes the clip.
    SDL_Rect rect{r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())};
    SDL_SetWindowMouseRect(window_, on ? &rect : nullptr);
  }
  void Hide() override {
    if (window_) SDL_HideWindow(window_);
  }
  void FocusMain() override {
    // Clearing toolToFocus_ cancels a tool focus still waiting for the next poll, so the main
    // window keeps the keyboard.
    toolToFocus_ = 0;
    if (window_) GiveKeyboard(window_);
  }

  // Rebuilds the texture only when the back buffer's size differs from the last one. A zero-sized
  // buffer still gets a 1x1 texture, because SDL_CreateTexture rejects zero dimensions, while
  // texW_ and texH_ keep the real zero for the next comparison.
  void BackBufferResized(const KitPixelStore& back) override {
    if (!renderer_) return;
    if (texture_ && texW_ == back.width && texH_ == back.height) return;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 std::max(1, back.width), std::max(1, back.height));
    texW_ = back.width;
    texH_ = back.height;
    if (!texture_) SDL_Log("vesk: cannot create the screen texture: %s", SDL_GetError());
  }

  // Each call uploads the whole buffer, sets nearest or linear scaling, clears to black, draws
  // into the letterbox and presents; a missing texture or an empty pixel buffer presents nothing.
  void Present(const KitPixelStore& back, const KitRect&, bool nearest) override {
    if (!renderer_) return;
    BackBufferResized(back);
    if (!texture_ || back.pixels.empty()) return;
    SDL_UpdateTexture(texture_, nullptr, back.pixels.data(), back.width * 4);
    SDL_SetTextureScaleMode(texture_, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The letterbox in the renderer's own pixels (they may differ from the
    // window's on a high-density display).
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The black clear just before the copy supplies the bars around box.
    KitRect box = KitLetterbox(ow, oh, back.width, back.height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{box.left, box.top, box.Width(), box.Height()};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  void PollEvents() override {
    // The delayed keyboard hand-over from FocusTool happens here, before new events are read.
    if (toolToFocus_ != 0) {
      // Null when the tool has gone since (SDL never hands an id out twice).
      if (SDL_Window* tool = SDL_GetWindowFromID(toolToFocus_)) GiveKeyboard(tool);
      toolToFocus_ = 0;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    KitDeliverDueScriptEvents();
  }

  bool WaitForEvents() override {
    // A null event pointer waits up to 100 ms for any event without taking it off the queue,
    // leaving it for the next PollEvents; true is returned even on a timeout.
    SDL_WaitEventTimeout(nullptr, 100);
    return true;
  }

  // Global cursor minus window position gives client coordinates, negative or past the size when
  // the cursor is outside. True only means a main window exists.
  bool GlobalMouseInClient(int* x, int* y) override {
    if (!window_) return false;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
    return true;
  }

  void WarpMouse(int x, int y) override {
    if (window_) SDL_WarpMouseInWindow(window_, x, y);
  }

  bool CreateTool(KitToolWindow& tool) override {
    auto* t = new SdlTool;
    // Tool positions are frame corners; adding the main window's framed border sizes turns them
    // into the client position SDL_CreateWindow takes.
    KitBorders b = Borders(false);
    t->window = SDL_CreateWindow(tool.title.c_str(), tool.frameX + b.left, tool.frameY + b.top, tool.clientW,
                                 tool.clientH, SDL_WINDOW_HIDDEN | SDL_WINDOW_UTILITY);
    // Tools get only the software renderer and start hidden until ShowTool.
    if (t->window) t->renderer = SDL_CreateRenderer(t->window, -1, SDL_RENDERER_SOFTWARE);
    if (!t->window || !t->renderer) {
      if (t->window) SDL_DestroyWindow(t->window);
      delete t;
      return false;
    }
    tool.backendData = t;
    // The SDL window id maps to the kit's tool handle; ToolOf uses this to route a tool's events.
    tools_[SDL_GetWindowID(t->window)] = tool.id;
    return true;
  }

  void DestroyTool(KitToolWindow& tool) override {
    auto* t = static_cast<SdlTool*>(tool.backendData);
    if (!t) return;
    // The id is erased first, so no later event reaches a tool being torn down; texture, renderer
    // and window then go in that order.
    tools_.erase(SDL_GetWindowID(t->window));
    if (t->texture) SDL_DestroyTexture(t->texture);
    SDL_DestroyRenderer(t->renderer);
    SDL_DestroyWindow(t->window);
    delete t;
    tool.backendData = nullptr;
  }

  void ShowTool(KitToolWindow& tool, bool show) override {
    auto* t = static_cast<SdlTool*>(tool.backendData);
    if (!t) return;
    if (show) {
      SDL_ShowWindow(t->window);
    } else {
      SDL_HideWindow(t->window);
    }
  }

  void MoveTool(KitToolWindow& tool) override {
    auto* t = static_cast<SdlTool*>(tool.backendData);
    if (!t) return;
    KitBorders b = Borders(false);
    // Same frame-to-client offset as CreateTool.
    SDL_SetWindowPosition(t->window, tool.frameX + b.left, tool.frameY + b.top);
  }

  // Raised at once; the keyboard follows at the next event poll, unless the
  // main window is focused before it. The runtime focuses a tool and then
  // its main window back to back (after the log save): on Windows a key
  // typed meanwhile still goes to the main window, since a program's keys
  // go to the window focused when it reads them. Under X a hand-over at
  // once would send a key pressed in between to the tool, and the main
  // window's loss of the keyboard would let go of the keys held down in
  // the game.
  void FocusTool(KitToolWindow& tool) override {
    auto* t = static_cast<SdlTool*>(tool.backendData);
    if (!t) return;
    SDL_RaiseWindow(t->window);
    toolToFocus_ = SDL_GetWindowID(t->window);
  }

  // Works like Present but draws the surface 1:1 at the top left, with no scaling or letterbox. A
  // zero-sized surface is skipped; after a failed texture the null pointer forces another try on
  // the next call.
  void PresentTool(KitToolWindow& tool) override {
    auto* t = static_cast<SdlTool*>(tool.backendData);
    const KitPixelStore& s = tool.surface;
    if (!t || s.width <= 0 || s.height <= 0) return;
    if (!t->texture || t->texW != s.width || t->texH != s.height) {
      if (t->texture) SDL_DestroyTexture(t->texture);
      t->texture = SDL_CreateTexture(t->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, s.width,
                                     s.height);
      t->texW = s.width;
      t->texH = s.height;
      if (!t->texture) return;
    }
    SDL_UpdateTexture(t->texture, nullptr, s.pixels.data(), s.width * 4);
    SDL_SetRenderDrawColor(t->renderer, 0, 0, 0, 255);
    SDL_RenderClear(t->renderer);
    SDL_Rect dst{0, 0, s.width, s.height};
    SDL_RenderCopy(t->renderer, t->texture, nullptr, &dst);
    SDL_RenderPresent(t->renderer);
  }

 private:
  void CheckLayout() {
    // A Japanese layout gives "^" on the Equals key.
    KitInputSetJisLayout(SDL_GetKeyFromScancode(SDL_SCANCODE_EQUALS) == SDLK_CARET);
  }

  // 0 means "not a tool", which the routing code tests as false.
  KitWindow ToolOf(Uint32 windowId) const {
    auto it = tools_.find(windowId);
    return it == tools_.end() ? 0 : it->second;
  }

  bool IsFullScreen() const {
    // Desktop full screen includes this flag bit, so both full-screen kinds count.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  }

  void HandleWindowEvent(const SDL_WindowEvent& e) {
    // For any other window, only a tool's close request matters and becomes kKitMsgClose; other
    // events of tools and of unknown windows are dropped.
    if (e.windowID != mainId_) {
      KitWindow tool = ToolOf(e.windowID);
      if (tool && e.event == SDL_WINDOWEVENT_CLOSE) KitCoreToolMessage(tool, kKitMsgClose, 0, 0);
      return;
    }
    const KitWindowRecord& w = KitWindowState();
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE:
        KitCoreOnCloseRequest();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        KitCoreOnFocus(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        KitCoreOnFocus(false);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A size left over from the other mode (full screen being left or
        // entered) is not the window's.
        if (w.windowed == !IsFullScreen()) {
          KitCoreOnResized(e.data1, e.data2);
          // Where the system really put the window, for a look at the log.
          KitLogLine("kit: window client size " + std::to_string(e.data1) + "x" + std::to_string(e.data2));
        }
        break;
      case SDL_WINDOWEVENT_MOVED:
        // Moves count only in windowed mode, since a full-screen window sits where its display is.
        if (w.windowed && !IsFullScreen()) {
          KitCoreOnMoved(e.data1, e.data2);
          KitLogLine("kit: window client at " + std::to_string(e.data1) + "," + std::to_string(e.data2));
        }
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        KitCoreOnMaximised();
        break;
      case SDL_WINDOWEVENT_RESTORED:
        // The current flags decide: if the window is still maximised after a restore, the core is
        // told maximised rather than restored.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) {
          KitCoreOnMaximised();
        } else {
          KitCoreOnRestored();
        }
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        KitCoreOnMinimised();
        break;
      default:
        break;
    }
  }

  // index is a device index. A device SDL recognises as a game controller is opened as one, any
  // other as a plain joystick; an id the pad list or this backend already holds is closed again,
  // so a device announced twice is added once. The current axes, hats and buttons are copied in,
  // so controls held at connect time are seen at once.
  void AddDevice(int index) {
    if (SDL_IsGameController(index)) {
      SDL_GameController* pad = SDL_GameControllerOpen(index);
      if (!pad) return;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (KitPadsFind(id) || controllers_.count(id)) {
        SDL_GameControllerClose(pad);
        return;
      }
      const char* n = SDL_GameControllerName(pad);
      std::string name = n ? n : "";
      int type = KitPadTypeFromController(static_cast<int>(SDL_GameControllerGetType(pad)), name);
      // A negative result means the pad list did not take the device, so its handle is closed.
      if (KitPadsAdd(id, true, type, name) < 0) {
        SDL_GameControllerClose(pad);
        return;
      }
      controllers_[id] = pad;
      KitPadDevice* device = KitPadsFind(id);
      for (int a = 0; a < kit_pad::kControllerAxes; ++a) {
        device->axes[a] = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a));
      }
      for (int b = 0; b < kit_pad::kControllerButtons; ++b) {
        device->buttons[b] = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b));
      }
      return;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    if (KitPadsFind(id) || joysticks_.count(id)) {
      SDL_JoystickClose(joystick);
      return;
    }
    const char* n = SDL_JoystickName(joystick);
    if (KitPadsAdd(id, false, kKitPadUnknown, n ? n : "") < 0) {
      SDL_JoystickClose(joystick);
      return;
    }
    joysticks_[id] = joystick;
    KitPadDevice* device = KitPadsFind(id);
    // Counts are clamped to the kit's array sizes; extra axes, hats and buttons are not read here
    // and Handle drops their events.
    int axes = std::min(SDL_JoystickNumAxes(joystick), kit_pad::kJoystickAxes);
    for (int a = 0; a < axes; ++a) device->axes[a] = SDL_JoystickGetAxis(joystick, a);
    int hats = std::min(SDL_JoystickNumHats(joystick), kit_pad::kJoystickHats);
    for (int h = 0; h < hats; ++h) device->hats[h] = HatToHundredths(SDL_JoystickGetHat(joystick, h));
    int buttons = std::min(SDL_JoystickNumButtons(joystick), kit_pad::kJoystickButtons);
    for (int b = 0; b < buttons; ++b) device->buttons[b] = SDL_JoystickGetButton(joystick, b);
  }

  // The instance id may belong to a controller, a joystick or neither; KitPadsRemove is called in
  // every case.
  void RemoveDevice(SDL_JoystickID id) {
    if (auto it = controllers_.find(id); it != controllers_.end()) {
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
    }
    if (auto it = joysticks_.find(id); it != joysticks_.end()) {
      SDL_JoystickClose(it->second);
      joysticks_.erase(it);
    }
    KitPadsRemove(id);
  }

  // Joystick and Controller keep the two event families apart: a device opened as a controller
  // ignores the raw joystick events SDL also sends for it, and a plain joystick ignores controller
  // events.
  KitPadDevice* Joystick(SDL_JoystickID id) {
    KitPadDevice* pad = KitPadsFind(id);
    return (pad && !pad->controller) ? pad : nullptr;
  }
  KitPadDevice* Controller(SDL_JoystickID id) {
    KitPadDevice* pad = KitPadsFind(id);
    return (pad && pad->controller) ? pad : nullptr;
  }

  // Dispatches one SDL event. Events with a window id go to the main window's kit input calls or,
  // through tools_, to KitCoreToolMessage; events for unknown windows are dropped.
  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        KitCoreOnCloseRequest();
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // Window id 0, a key with no focused window, counts as the main window. The game sees no
        // auto-repeats, only changes of state, but a tool gets every event, repeats included, as a
        // DirectInput-style code.
        if (e.key.windowID == mainId_ || e.key.windowID == 0) {
          if (!e.key.repeat) KitInputKey(e.key.keysym.scancode, down);
        } else if (KitWindow tool = ToolOf(e.key.windowID)) {
          int code = KitScancodeToDirectInput(e.key.keysym.scancode, KitInputIsJisLayout());
          KitCoreToolMessage(tool, down ? kKitMsgKeyDown : kKitMsgKeyUp, static_cast<uintptr_t>(code), 0);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.windowID == mainId_) {
          KitInputMouseMove(e.motion.x, e.motion.y);
        } else if (KitWindow tool = ToolOf(e.motion.windowID)) {
          KitCoreToolMessage(tool, kKitMsgMouseMove, 0, KitMakePointParam(e.motion.x, e.motion.y));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.windowID == mainId_) {
          // The cursor position is updated before the button, so the press is seen where it
          // happened.
          KitInputMouseMove(e.button.x, e.button.y);
          KitInputMouseButton(MouseButtonBit(e.button.button), down);
        } else if (KitWindow tool = ToolOf(e.button.windowID)) {
          unsigned message = ToolButtonMessage(e.button.button, down);
          // The first parameter is 1 for a press and 0 for a release; buttons with no tool message
          // are skipped.
          if (message) KitCoreToolMessage(tool, message, down ? 1 : 0, KitMakePointParam(e.button.x, e.button.y));
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        // The main window gets the fractional amount together with the flipped flag. A tool gets
        // whole notches with the sign already turned back, so y = 2 on a flipped wheel sends -2.
        bool flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
        if (e.wheel.windowID == mainId_) {
          KitInputWheel(static_cast<double>(e.wheel.preciseY), flipped);
        } else if (KitWindow tool = ToolOf(e.wheel.windowID)) {
          int notches = flipped ? -e.wheel.y : e.wheel.y;
          KitCoreToolMessage(tool, kKitMsgMouseWheel, static_cast<uintptr_t>(static_cast<intptr_t>(notches)), 0);
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (e.text.windowID == mainId_) KitInputText(e.text.text);
        break;
      case SDL_TEXTEDITING:
        if (e.edit.windowID == mainId_) KitInputComposition(e.edit.text, e.edit.start);
        break;
      case SDL_TEXTEDITING_EXT:
        // SDL allocates the extended event's text and the receiver must free it with SDL_free, so
        // it is freed whichever window it came for.
        if (e.editExt.windowID == mainId_ && e.editExt.text) KitInputComposition(e.editExt.text, e.editExt.start);
        SDL_free(e.editExt.text);
        break;
      case SDL_KEYMAPCHANGED:
        CheckLayout();
        break;
      case SDL_JOYDEVICEADDED:
        // For an add, which is a device index; for a removal, it is an instance id.
        AddDevice(e.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        RemoveDevice(e.jdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // Axis and button numbers beyond the kit's arrays are dropped here and in the joystick
        // cases below.
        if (KitPadDevice* pad = Controller(e.caxis.which); pad && e.caxis.axis < kit_pad::kControllerAxes) {
          pad->axes[e.caxis.axis] = e.caxis.value;
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (KitPadDevice* pad = Controller(e.cbutton.which); pad && e.cbutton.button < kit_pad::kControllerButtons) {
          pad->buttons[e.cbutton.button] = e.cbutton.state == SDL_PRESSED ? 1 : 0;
        }
        break;
      case SDL_JOYAXISMOTION:
        if (KitPadDevice* pad = Joystick(e.jaxis.which); pad && e.jaxis.axis < kit_pad::kJoystickAxes) {
          pad->axes[e.jaxis.axis] = e.jaxis.value;
        }
        break;
      case SDL_JOYHATMOTION:
        if (KitPadDevice* pad = Joystick(e.jhat.which); pad && e.jhat.hat < kit_pad::kJoystickHats) {
          pad->hats[e.jhat.hat] = HatToHundredths(e.jhat.value);
        }
        break;
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        if (KitPadDevice* pad = Joystick(e.jbutton.which); pad && e.jbutton.button < kit_pad::kJoystickButtons) {
          pad->buttons[e.jbutton.button] = e.jbutton.state == SDL_PRESSED ? 1 : 0;
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const KitWindowRecord& w = KitWindowState();
        // Touch positions arrive as fractions of the window and are scaled by the record's client
        // size: x = 0.25 on a 1280-wide client gives 320.
        int x = static_cast<int>(e.tfinger.x * static_cast<float>(w.clientW));
        int y = static_cast<int>(e.tfinger.y * static_cast<float>(w.clientH));
        // The full 64-bit finger id is kept, so each touch is tracked separately.
        int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          KitInputTouchDown(finger, x, y);
        } else if (e.type == SDL_FINGERMOTION) {
          KitInputTouchMove(finger, x, y);
        } else {
          KitInputTouchUp(finger);
        }
        break;
      }
      default:
        break;
    }
  }

  bool padsStarted_ = false;
  SDL_AudioDeviceID audioDevice_ = 0;
  AudioRender audioRender_ = nullptr;
  // Open sets window_, renderer_ and texture_ together; Close sets all three back to null.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The back buffer size the texture was made for, which can be 0 while the texture itself is 1x1.
  int texW_ = 0;
  int texH_ = 0;
  // SDL window id of the main window, 0 until Open.
  Uint32 mainId_ = 0;
  Uint32 toolToFocus_ = 0;  // the tool the next poll gives the keyboard, 0 none
  // Whether the main window has a frame; Borders measures only a framed window.
  bool bordered_ = true;
  // The last measured frame sizes, returned when a fresh measurement is not possible.
  KitBorders framedBorders_;
  // SDL window id to kit tool handle, filled by CreateTool and emptied by DestroyTool.
  std::map<Uint32, KitWindow> tools_;
  // Open devices by instance id; each id here was also added to the kit's pad list.
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_JoystickID, SDL_Joystick*> joysticks_;
};

}  // namespace

// Returns null with *error set when Start fails; the backend is destroyed on the way out, which
// runs Close.
std::unique_ptr<KitBackend> KitMakeSdlBackend(std::string* error) {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Start(error)) return nullptr;
  return backend;
}

// Can run before any backend exists. If video is already up, the monitors are simply queried;
// otherwise video is started for the query and quit again, unlike the backend's start, which keeps
// it up. False when no monitor could be read.
bool KitSdlQueryDesktop(std::vector<KitDesktopMonitor>* monitors) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    QueryMonitors(monitors);
    return !monitors->empty();
  }
  if (!HasDisplayEnvironment()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  QueryMonitors(monitors);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return !monitors->empty();
}
