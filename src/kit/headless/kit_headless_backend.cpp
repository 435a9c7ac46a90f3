// The headless backend: no display, the same window state machine, a
// virtual clock, scripted input and an inspectable back buffer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "kit/headless/kit_headless.h"
#include "kit/input/kit_input_core.h"
#include "kit/input/kit_pads.h"
#include "kit/kit_core_state.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"

namespace {

struct HeadlessState {
  std::vector<KitDesktopMonitor> desktop;
  std::vector<KitScriptEvent> script;  // sorted by present number
  size_t next = 0;
  int nextPadId = 1;
  std::vector<KitWindow> tools;  // creation order
  KitRect shownBox;
  // Polls since the present count last changed (see
  // kKitHeadlessPollsWithoutPresentLimit).
  int64_t polledPresents = -1;
  // polledPresents starts at -1, so the first PollEvents sees a change in the present count and
  // sets this counter to zero.
  int pollsWithoutPresent = 0;
};


// Never destroyed, like the kit's own state (see KitCore()).
HeadlessState& H() {
  static HeadlessState* state = new HeadlessState;
  return *state;
}

// One 1920x1080 monitor whose usable area is 40 pixels shorter (1080 - 1040), leaving out a strip
// along the bottom.
std::vector<KitDesktopMonitor> DefaultDesktop() {
  KitDesktopMonitor m;
  m.bounds = KitRect{0, 0, 1920, 1080};
  m.usable = KitRect{0, 0, 1920, 1040};
  m.bitsPerPixel = 32;
  return {m};
}

// Searches from the end of the creation-ordered list. Example: tools [5, 7, 9] with 9 hidden and 7
// shown gives 7; with none shown it gives 9. An empty list gives 0, which the tool-close and
// tool-click deliveries treat as having no target.
KitWindow ToolTarget() {
  // The newest shown tool window, else the newest.
  const auto& tools = H().tools;
  for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
    const KitToolWindow* t = KitFindToolWindow(*it);
    if (t && t->shown) return *it;
  }
  return tools.empty() ? 0 : tools.back();
}

class HeadlessBackend final : public KitBackend {
 public:
  const char* Name() const override { return "headless"; }
  bool IsHeadless() const override { return true; }

  std::vector<KitDesktopMonitor> Monitors() override { return KitHeadlessDesktop(); }
  KitBorders Borders(bool frameless) override { return KitHeadlessBorders(frameless); }

  // The last mouse position is in client coordinates. Adding the client origin moves it to desktop
  // coordinates before the half-open bounds test. Example: client at (100, 50) and mouse at (10,
  // 10) give (110, 60), which lies on monitor 0 of the default desktop. A point outside every
  // monitor also yields 0.
  int MonitorUnderCursor() override {
    const KitWindowRecord& w = KitWindowState();
    int mx = 0, my = 0;
    KitInputLastMouse(&mx, &my);
    mx += w.clientX;
    my += w.clientY;
    std::vector<KitDesktopMonitor> monitors = Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
      const KitRect& r = monitors[i].bounds;
      if (mx >= r.left && mx < r.right && my >= r.top && my < r.bottom) return static_cast<int>(i);
    }
    return 0;
  }

  // Each Open reads VESK_INPUT_SCRIPT again and appends its events to whatever is still pending.
  bool Open(KitWindowRecord& window, const KitPixelStore&) override {
    window.active = true;
    KitLoadInputScriptFromEnvironment();
    return true;
  }
  // VESK_FRAME_COUNT_FILE names a file that receives the number of frames
  // presented when the window closes: a long scripted run (the soak run)
  // learns from it whether the game ended before its frame limit.
  void Close() override {
    const char* path = std::getenv("VESK_FRAME_COUNT_FILE");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* file = std::fopen(path, "w")) {
      // The count is written only if the file opens; a failed open is silently ignored.
      std::fprintf(file, "%lld\n", static_cast<long long>(KitCounters().presents));
      std::fclose(file);
    }
  }
  // These window-manager calls have no effect here. The window's state is the KitWindowRecord kept
  // by the core, which KitHeadlessWindow exposes.
  void SetClientSize(int, int) override {}
  void SetClientPosition(int, int) override {}
  void SetBordered(bool) override {}
  void SetResizable(bool) override {}
  void SetFullScreen(bool, int) override {}
  void Maximise() override {}
  void Restore() override {}
  void SetTitle(const std::string&) override {}
  void SetIcon(const KitPixelStore&) override {}
  void SetCursorShown(bool) override {}
  void SetCursorClip(bool, const KitRect&) override {}
  void Hide() override {}
  void FocusMain() override {}
  void BackBufferResized(const KitPixelStore&) override {}

  // The back buffer stays inspectable as it is (KitBackBuffer()); a present
  // only records where it would have been shown.
  void Present(const KitPixelStore&, const KitRect& dst, bool) override { H().shownBox = dst; }

  // Acts as a stall watchdog. The counter restarts whenever the present count differs from the one
  // seen at the last poll. The test uses == rather than >=, so one stall prints one message and
  // makes one close request, not one per later poll. Due script events are delivered after the
  // check, on every poll.
  void PollEvents() override {
    HeadlessState& h = H();
    const int64_t presents = KitCounters().presents;
    if (presents != h.polledPresents) {
      h.polledPresents = presents;
      h.pollsWithoutPresent = 0;
    }
    if (++h.pollsWithoutPresent == kKitHeadlessPollsWithoutPresentLimit && KitIsOpen()) {
      std::fprintf(stderr, "vesk: headless: %d polls without a frame; closing the window\n",
                   kKitHeadlessPollsWithoutPresentLimit);
      KitCoreOnCloseRequest();
    }
    KitDeliverDueScriptEvents();
  }

  // Returns at once and never blocks.
  bool WaitForEvents() override { return false; }

  bool GlobalMouseInClient(int*, int*) override { return false; }
  void WarpMouse(int, int) override {}

  // Appending keeps creation order, which ToolTarget relies on when it picks the newest window.
  bool CreateTool(KitToolWindow& tool) override {
    H().tools.push_back(tool.id);
    return true;
  }
  void DestroyTool(KitToolWindow& tool) override {
    auto& tools = H().tools;
    // Erase-remove drops every entry equal to the id, so any duplicates go together.
    tools.erase(std::remove(tools.begin(), tools.end(), tool.id), tools.end());
  }
  void ShowTool(KitToolWindow&, bool) override {}
  void MoveTool(KitToolWindow&) override {}
  void FocusTool(KitToolWindow&) override {}
  void PresentTool(KitToolWindow&) override {}
};

bool IsHeadlessRunning() {
  KitBackend* backend = KitCurrentBackend();
  return backend && backend->IsHeadless();
}

}  // namespace

std::unique_ptr<KitBackend> KitMakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

// The default desktop is filled in on first use. Callers get a copy, so changing the result does
// not change the stored list.
std::vector<KitDesktopMonitor> KitHeadlessDesktop() {
  if (H().desktop.empty()) H().desktop = DefaultDesktop();
  return H().desktop;
}

// Framed windows get fixed border sizes whatever the monitor. Frameless windows get a
// value-initialised KitBorders.
KitBorders KitHeadlessBorders(bool frameless) {
  if (frameless) return KitBorders{};
  return KitBorders{1, 30, 1, 1};
}

// Turning forcing on switches to the virtual clock. Turning it off does not switch the clock back.
void KitHeadlessForce(bool on) {
  KitCore().forceHeadless = on;
  if (on) KitTimeUseVirtualClock();  // the headless clock from now on
}

// forceHeadless is saved across KitCoreResetSettings, so a forced test run stays headless after a
// reset. The last step replaces the whole backend state, which drops pending script events, tool
// ids, a custom desktop and the pad id counter.
void KitHeadlessResetAll() {
  KitTerminate();
  bool force = KitCore().forceHeadless;
  KitCoreResetSettings();
  KitCore().forceHeadless = force;
  KitPadsClear();
  KitInputReset();
  KitSetTextEventHook(nullptr);
  HeadlessState& h = H();
  h = HeadlessState{};
}

bool KitHeadlessIsRunning() { return IsHeadlessRunning(); }

// An empty list restores the default single monitor rather than leaving no monitors.
void KitHeadlessSetDesktop(const std::vector<KitDesktopMonitor>& monitors) {
  H().desktop = monitors.empty() ? DefaultDesktop() : monitors;
}

const KitWindowRecord& KitHeadlessWindow() { return KitWindowState(); }
int64_t KitHeadlessPresentCount() { return KitCounters().presents; }
int64_t KitHeadlessPumpCount() { return KitCounters().pumps; }
int64_t KitHeadlessHoldCount() { return KitCounters().holds; }
// The dst rectangle of the latest Present.
KitRect KitHeadlessShownLetterbox() { return H().shownBox; }

std::vector<KitWindow> KitHeadlessToolWindows() { return H().tools; }
const KitToolWindow* KitHeadlessToolWindow(KitWindow window) { return KitFindToolWindow(window); }
KitWindow KitHeadlessFocusedWindow() { return KitCore().focusedWindow; }

// Switches to the virtual clock before advancing it, so any call to this commits the process to
// virtual time.
void KitHeadlessAdvanceClock(int64_t microseconds) {
  KitTimeUseVirtualClock();
  KitTimeAdvance(microseconds);
}
int64_t KitHeadlessClock() { return KitTimePeek(); }

// The script is parsed into a local vector first, so a script that fails to parse adds nothing to
// the queue. A null error is allowed: scratch takes the message.
bool KitHeadlessLoadScript(std::string_view text, std::string_view name, std::string* error) {
  std::vector<KitScriptEvent> events;
  std::string scratch;
  if (!KitParseInputScript(text, name, &events, error ? error : &scratch)) return false;
  // One sort for the whole file: inserting event by event would cost time
  // growing with the square of the line count for a script written in
  // descending order. The sort is stable, so events due at the same present
  // keep the file's order and come after those already scheduled.
  auto& script = H().script;
  script.insert(script.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
  // Only the undelivered tail from next onward is sorted. Delivered entries keep their places, so
  // next stays valid.
  std::stable_sort(script.begin() + static_cast<std::ptrdiff_t>(H().next), script.end(),
                   [](const KitScriptEvent& a, const KitScriptEvent& b) { return a.atPresent < b.atPresent; });
  return true;
}

bool KitHeadlessLoadScriptFile(const std::string& path, std::string* error) {
  // Binary mode keeps each '\r'; the line parser strips one trailing '\r' itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  // Scripts are small; a huge file is refused before it is read.
  constexpr std::streamoff kMaxBytes = 64 << 20;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg returns -1 when the size cannot be found, and that is refused too. The limit is 64 << 20
  // = 67108864 bytes.
  if (size < 0 || size > kMaxBytes) {
    if (error) *error = path + ": larger than 64 MiB";
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  return KitHeadlessLoadScript(text, path, error);
}

// A missing or empty variable is ignored. A load failure is only printed, and the run goes on
// without that file's events.
void KitLoadInputScriptFromEnvironment() {
  const char* path = std::getenv("VESK_INPUT_SCRIPT");
  if (path == nullptr || *path == '\0') return;
  std::string error;
  if (!KitHeadlessLoadScriptFile(path, &error)) std::fprintf(stderr, "vesk: input script: %s\n", error.c_str());
}

// Delivers, in queue order, every pending event whose present number is at or below the current
// count. Example: with 3 presents and pending events at 2, 3 and 5, the first two are delivered
// and next is left on the event at 5. When nothing is left, the queue is emptied so it does not
// grow across script loads.
void KitDeliverDueScriptEvents() {
  HeadlessState& h = H();
  const int64_t presents = KitCounters().presents;
  while (h.next < h.script.size() && h.script[h.next].atPresent <= presents) {
    // Copy: delivering may load another script.
    KitScriptEvent e = h.script[h.next++];
    KitHeadlessDeliver(e);
  }
  if (h.next >= h.script.size() && !h.script.empty()) {
    h.script.clear();
    h.next = 0;
  }
}

// upper_bound searches only the undelivered part, so a scheduled event can never land among events
// already delivered.
void KitHeadlessSchedule(const KitScriptEvent& event) {
  auto& script = H().script;
  // Stable by present number: after every event due at the same present.
  auto at = std::upper_bound(script.begin() + static_cast<std::ptrdiff_t>(H().next), script.end(), event,
                             [](const KitScriptEvent& a, const KitScriptEvent& b) {
                               return a.atPresent < b.atPresent;
                             });
  script.insert(at, event);
}

size_t KitHeadlessPendingEvents() { return H().script.size() - H().next; }

void KitHeadlessClearScript() {
  H().script.clear();
  H().next = 0;
}

// Window events are ignored while the window is closed. Close and the tool events are not guarded
// this way. These checks on pad axis and button indices are the only bounds that apply to values
// from the C++ wrappers below, because those wrappers never pass through the parser.
void KitHeadlessDeliver(const KitScriptEvent& e) {
  using Kind = KitScriptEventKind;
  switch (e.kind) {
    case Kind::kKeyDown:
      KitInputKey(e.a, true);
      break;
    case Kind::kKeyUp:
      KitInputKey(e.a, false);
      break;
    case Kind::kLayout:
      KitInputSetJisLayout(e.a != 0);
      break;
    case Kind::kMouseMove:
      KitInputMouseMove(e.a, e.b);
      break;
    case Kind::kMouseDown:
    case Kind::kMouseUp:
      KitInputMouseButton(e.a, e.kind == Kind::kMouseDown);
      break;
    case Kind::kWheel:
      KitInputWheel(e.value, e.flag);
      break;
    case Kind::kText:
      KitInputText(e.text);
      break;
    case Kind::kCompose:
      KitInputComposition(e.text, e.c);
      break;
    case Kind::kPadAdd: {
      // pad-add carries either kKitScriptJoystick or a controller type in a. Each added pad gets
      // the next backend id from nextPadId, starting at 1.
      bool controller = e.a != kKitScriptJoystick;
      KitPadsAdd(H().nextPadId++, controller, controller ? e.a : kKitPadUnknown, e.text);
      break;
    }
    case Kind::kPadRemove:
      // a is a slot, not a backend id, so the pad found there is removed by its backendId. An
      // empty slot does nothing.
      if (KitPadDevice* pad = KitPadsAt(e.a)) KitPadsRemove(pad->backendId);
      break;
    case Kind::kPadAxis:
      if (KitPadDevice* pad = KitPadsAt(e.a); pad && e.b >= 0 && e.b < kit_pad::kJoystickAxes) {
        // Clamping fits values from code calls into int16_t. Example: 40000 is stored as 32767.
        pad->axes[e.b] = static_cast<int16_t>(std::clamp(e.c, -32768, 32767));
      }
      break;
    case Kind::kPadButton:
      if (KitPadDevice* pad = KitPadsAt(e.a); pad && e.b >= 0 && e.b < kit_pad::kJoystickButtons) {
        pad->buttons[e.b] = e.c ? 1 : 0;
      }
      break;
    case Kind::kPadHat:
      if (KitPadDevice* pad = KitPadsAt(e.a)) {
        // On a controller the hat is turned into the four D-pad buttons. On a joystick the value
        // is stored in hat 0, wrapped to one turn: 45000 becomes 9000, and any negative value
        // becomes -1, centred.
        if (pad->controller) {
          bool up, down, left, right;
          KitHatToDpad(e.b, &up, &down, &left, &right);
          pad->buttons[kit_pad::kButtonDpadUp] = up;
          pad->buttons[kit_pad::kButtonDpadDown] = down;
          pad->buttons[kit_pad::kButtonDpadLeft] = left;
          pad->buttons[kit_pad::kButtonDpadRight] = right;
        } else {
          pad->hats[0] = e.b < 0 ? -1 : e.b % 36000;
        }
      }
      break;
    case Kind::kTouchDown:
      KitInputTouchDown(e.a, e.b, e.c);
      break;
    case Kind::kTouchMove:
      KitInputTouchMove(e.a, e.b, e.c);
      break;
    case Kind::kTouchUp:
      KitInputTouchUp(e.a);
      break;
    case Kind::kFocus:
      if (KitIsOpen()) KitCoreOnFocus(e.a != 0);
      break;
    case Kind::kMaximise:
      if (KitIsOpen()) KitCoreOnMaximised();
      break;
    case Kind::kRestore:
      if (KitIsOpen()) KitCoreOnRestored();
      break;
    case Kind::kResize:
      if (KitIsOpen()) KitCoreOnResized(e.a, e.b);
      break;
    case Kind::kClose:
      KitCoreOnCloseRequest();
      break;
    case Kind::kToolClose:
      if (KitWindow target = ToolTarget()) KitCoreToolMessage(target, kKitMsgClose, 0, 0);
      break;
    case Kind::kToolClick:
      if (KitWindow target = ToolTarget()) {
        intptr_t point = KitMakePointParam(e.a, e.b);
        KitCoreToolMessage(target, kKitMsgLeftDown, 1, point);
        // The handler of the press may have destroyed the window.
        if (KitFindToolWindow(target)) KitCoreToolMessage(target, kKitMsgLeftUp, 0, point);
      }
      break;
  }
}

namespace {

// Builds an event with three integer fields; value, flag and text keep their defaults.
KitScriptEvent Make(KitScriptEventKind kind, int a = 0, int b = 0, int c = 0) {
  KitScriptEvent e;
  e.kind = kind;
  e.a = a;
  e.b = b;
  e.c = c;
  return e;
}

}  // namespace

// These wrappers deliver at once. They skip the script queue and the parser's range checks.
void KitHeadlessKeyDown(int scancode) { KitHeadlessDeliver(Make(KitScriptEventKind::kKeyDown, scancode)); }
void KitHeadlessKeyUp(int scancode) { KitHeadlessDeliver(Make(KitScriptEventKind::kKeyUp, scancode)); }
void KitHeadlessLayout(bool jis) { KitHeadlessDeliver(Make(KitScriptEventKind::kLayout, jis ? 1 : 0)); }
void KitHeadlessMouseMove(int x, int y) { KitHeadlessDeliver(Make(KitScriptEventKind::kMouseMove, x, y)); }
void KitHeadlessMouseButton(int button, bool down) {
  KitHeadlessDeliver(Make(down ? KitScriptEventKind::kMouseDown : KitScriptEventKind::kMouseUp, button));
}
void KitHeadlessWheel(double notches, bool flipped) {
  KitScriptEvent e = Make(KitScriptEventKind::kWheel);
  e.value = notches;
  e.flag = flipped;
  KitHeadlessDeliver(e);
}
void KitHeadlessText(std::string_view utf8) {
  KitScriptEvent e = Make(KitScriptEventKind::kText);
  e.text = std::string(utf8);
  KitHeadlessDeliver(e);
}
void KitHeadlessCompose(std::string_view utf8, int cursor) {
  KitScriptEvent e = Make(KitScriptEventKind::kCompose, 0, 0, cursor);
  e.text = std::string(utf8);
  KitHeadlessDeliver(e);
}
// When the pad count grew, the result is the last slot (count - 1); otherwise it is -1.
int KitHeadlessAddPad(int type, std::string_view name) {
  int before = KitPadsCount();
  KitScriptEvent e = Make(KitScriptEventKind::kPadAdd, type);
  e.text = std::string(name);
  KitHeadlessDeliver(e);
  return KitPadsCount() > before ? KitPadsCount() - 1 : -1;
}
void KitHeadlessRemovePad(int slot) { KitHeadlessDeliver(Make(KitScriptEventKind::kPadRemove, slot)); }
void KitHeadlessPadAxis(int slot, int axis, int value) {
  KitHeadlessDeliver(Make(KitScriptEventKind::kPadAxis, slot, axis, value));
}
void KitHeadlessPadButton(int slot, int button, bool down) {
  KitHeadlessDeliver(Make(KitScriptEventKind::kPadButton, slot, button, down ? 1 : 0));
}
void KitHeadlessPadHat(int slot, int hundredths) {
  KitHeadlessDeliver(Make(KitScriptEventKind::kPadHat, slot, hundredths));
}
void KitHeadlessTouchDown(int id, int x, int y) { KitHeadlessDeliver(Make(KitScriptEventKind::kTouchDown, id, x, y)); }
void KitHeadlessTouchMove(int id, int x, int y) { KitHeadlessDeliver(Make(KitScriptEventKind::kTouchMove, id, x, y)); }
void KitHeadlessTouchUp(int id) { KitHeadlessDeliver(Make(KitScriptEventKind::kTouchUp, id)); }
void KitHeadlessFocus(bool active) { KitHeadlessDeliver(Make(KitScriptEventKind::kFocus, active ? 1 : 0)); }
void KitHeadlessUserMaximise() { KitHeadlessDeliver(Make(KitScriptEventKind::kMaximise)); }
void KitHeadlessUserRestore() { KitHeadlessDeliver(Make(KitScriptEventKind::kRestore)); }
void KitHeadlessUserResize(int w, int h) { KitHeadlessDeliver(Make(KitScriptEventKind::kResize, w, h)); }
void KitHeadlessUserClose() { KitHeadlessDeliver(Make(KitScriptEventKind::kClose)); }
void KitHeadlessToolClose() { KitHeadlessDeliver(Make(KitScriptEventKind::kToolClose)); }
void KitHeadlessToolClick(int x, int y) { KitHeadlessDeliver(Make(KitScriptEventKind::kToolClick, x, y)); }
