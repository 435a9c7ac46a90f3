// Keyboard, mouse, wheel, touch and text state, fed by the backends through
// kit_input_core.h and read by the game through kit_input.h.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kit/input/kit_input_core.h"
#include "kit/input/scancode_table.h"
#include "kit/kit_core.h"
#include "kit/kit_input.h"

namespace {

struct Touch {
  int64_t finger = 0;
  int x = 0;  // client pixels
  int y = 0;
};

// The most presses of one key kept for the frames to come: a burst typed
// while the game stood still plays out within a few frames, not for long.
constexpr uint8_t kMaxPendingPresses = 8;

struct InputState {
  std::array<uint8_t, kit_sc::kCount> scancodes{};
  // The frame's reads see every press of a key once, whenever the frames
  // come: presses not yet read as a new press (a key pressed and released
  // between two reads, several presses between two reads, a release and a
  // new press while the last read saw the key down), and what the last read
  // reported. Only the frame's read spends them; several pumps may come
  // between two reads (waits pump too).
  std::array<uint8_t, kit_sc::kCount> pendingPresses{};
  std::array<uint8_t, kit_sc::kCount> reportedDown{};
  // Keys that went down since the text box last looked: the box looks at
  // the keys from inside the event pump as well as once a frame, so it
  // keeps its own, and its looks leave the frame's presses alone.
  std::array<uint8_t, kit_sc::kCount> textTapped{};
  bool jis = false;
  int mouseX = 0;  // client pixels, last known
  int mouseY = 0;
  int buttons = 0;
  double wheel = 0.0;
  std::vector<Touch> touches;
  KitTextEventHook textHook = nullptr;
};

InputState& State() {
  static InputState state;
  return state;
}

// No allocation grows without bound: the system reports at most a handful
// of fingers, and a script cannot add more than this.
constexpr size_t kMaxTouches = 32;

}  // namespace

void KitInputKey(int scancode, bool down) {
  if (scancode < 0 || scancode >= kit_sc::kCount) return;
  const auto sc = static_cast<size_t>(scancode);
  InputState& s = State();
  // A key reported down again while down (the system's key repeat, or its
  // reconciling of the keyboard) is no new press.
  if (down && s.scancodes[sc] == 0) {
    s.pendingPresses[sc] = static_cast<uint8_t>(std::min<int>(s.pendingPresses[sc] + 1, kMaxPendingPresses));
    s.textTapped[sc] = 1;
  }
  s.scancodes[sc] = down ? 1 : 0;
}

void KitInputSetJisLayout(bool jis) { State().jis = jis; }
bool KitInputIsJisLayout() { return State().jis; }

bool KitInputIsScancodeDown(int scancode) {
  if (scancode < 0 || scancode >= kit_sc::kCount) return false;
  return State().scancodes[static_cast<size_t>(scancode)] != 0;
}

void KitInputMouseMove(int clientX, int clientY) {
  State().mouseX = clientX;
  State().mouseY = clientY;
}

void KitInputLastMouse(int* clientX, int* clientY) {
  *clientX = State().mouseX;
  *clientY = State().mouseY;
}

void KitInputMouseButton(int button, bool down) {
  button &= kKitMouseLeft | kKitMouseRight | kKitMouseMiddle;
  if (down) {
    State().buttons |= button;
  } else {
    State().buttons &= ~button;
  }
}

void KitInputWheel(double notches, bool flipped) {
  if (!std::isfinite(notches)) return;
  double& wheel = State().wheel;
  wheel += flipped ? -notches : notches;
  // A wheel left unread for a long time stays within int range.
  wheel = std::clamp(wheel, -1.0e6, 1.0e6);
}

void KitInputTouchDown(int64_t fingerId, int clientX, int clientY) {
  auto& touches = State().touches;
  for (Touch& t : touches) {
    if (t.finger == fingerId) {
      t.x = clientX;
      t.y = clientY;
      return;
    }
  }
  if (touches.size() >= kMaxTouches) return;
  touches.push_back(Touch{fingerId, clientX, clientY});
}

void KitInputTouchMove(int64_t fingerId, int clientX, int clientY) {
  for (Touch& t : State().touches) {
    if (t.finger == fingerId) {
      t.x = clientX;
      t.y = clientY;
    }
  }
}

void KitInputTouchUp(int64_t fingerId) {
  auto& touches = State().touches;
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.finger == fingerId; }),
                touches.end());
}

void KitInputText(std::string_view utf8) {
  KitTextEventHook hook = State().textHook;
  if (!hook) return;
  std::string text(utf8);
  KitTextEvent event;
  event.kind = KitTextEvent::kText;
  event.utf8 = text.c_str();
  hook(event);
}

void KitInputComposition(std::string_view utf8, int cursor) {
  KitTextEventHook hook = State().textHook;
  if (!hook) return;
  std::string text(utf8);
  KitTextEvent event;
  event.kind = KitTextEvent::kComposition;
  event.utf8 = text.c_str();
  event.cursor = cursor;
  hook(event);
}

void KitInputReleaseAll() {
  State().scancodes.fill(0);
  State().pendingPresses.fill(0);
  State().textTapped.fill(0);
  State().buttons = 0;
  State().touches.clear();
}

void KitInputReset() {
  KitTextEventHook hook = State().textHook;
  State() = InputState{};
  State().textHook = hook;  // the hook belongs to the text layer, not to a run
}

// --- Public calls ------------------------------------------------------------

namespace {

void MarkDown(uint8_t table[256], int scancode) {
  const int code = KitScancodeToDirectInput(scancode, State().jis);
  if (code > 0 && code < 256) table[code] = 1;
}

}  // namespace

// The text box's look: the keys down now or tapped since its last look.
void KitInputTextBoxKeys(uint8_t table[256]) {
  if (!table) return;
  std::memset(table, 0, 256);
  InputState& s = State();
  for (int sc = 0; sc < kit_sc::kCount; ++sc) {
    if (s.scancodes[static_cast<size_t>(sc)] || s.textTapped[static_cast<size_t>(sc)]) MarkDown(table, sc);
  }
  s.textTapped.fill(0);
}

// The frame's read. A press not read yet reads as down; when the last read
// already saw the key down, this read sees it up first, so that the press
// reads as a new one at the next read. Without a press to read, a key reads
// as it is.
void KitGetKeyboardState(uint8_t table[256]) {
  if (!table) return;
  std::memset(table, 0, 256);
  InputState& s = State();
  for (size_t sc = 0; sc < kit_sc::kCount; ++sc) {
    bool down = s.scancodes[sc] != 0;
    if (s.pendingPresses[sc] > 0) {
      down = s.reportedDown[sc] == 0;
      if (down) --s.pendingPresses[sc];
    }
    s.reportedDown[sc] = down ? 1 : 0;
    if (down) MarkDown(table, static_cast<int>(sc));
  }
}

void KitForgetKeyTaps() { State().pendingPresses.fill(0); }

int KitIsPrintScreenDown() { return KitInputIsScancodeDown(kit_sc::kPrintScreen) ? 1 : 0; }

void KitGetMousePosition(int* x, int* y) {
  int cx = State().mouseX;
  int cy = State().mouseY;
  // Outside the client area the system sends no motion: the global pointer
  // minus the window position tells where it is (the game tells a pointer
  // above the client area by its negative y).
  if (KitBackend* backend = KitCurrentBackend()) {
    int gx = 0, gy = 0;
    if (backend->GlobalMouseInClient(&gx, &gy)) {
      cx = gx;
      cy = gy;
    }
  }
  int bx = 0, by = 0;
  KitClientToBackBuffer(cx, cy, &bx, &by);
  if (x) *x = bx;
  if (y) *y = by;
}

void KitSetMousePosition(int x, int y) {
  int cx = 0, cy = 0;
  KitBackBufferToClient(x, y, &cx, &cy);
  State().mouseX = cx;
  State().mouseY = cy;
  if (KitBackend* backend = KitCurrentBackend()) backend->WarpMouse(cx, cy);
}

int KitGetMouseButtons() { return State().buttons; }

int KitGetMouseWheel(int reset) {
  double& wheel = State().wheel;
  int whole = static_cast<int>(std::trunc(wheel));
  if (reset) wheel -= whole;  // the fraction of precise steps stays
  return whole;
}

int KitGetMouseVisible() { return KitWindowState().cursorShown ? 1 : 0; }

void KitSetMouseVisible(int visible) {
  KitWindowState().cursorShown = visible != 0;
  if (KitBackend* backend = KitCurrentBackend()) backend->SetCursorShown(visible != 0);
}

int KitGetTouchCount() { return static_cast<int>(State().touches.size()); }

int KitGetTouchPoint(int index, int* x, int* y, int* id) {
  const auto& touches = State().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return -1;
  const Touch& t = touches[static_cast<size_t>(index)];
  int bx = 0, by = 0;
  KitClientToBackBuffer(t.x, t.y, &bx, &by);
  if (x) *x = bx;
  if (y) *y = by;
  if (id) *id = static_cast<int>(static_cast<uint64_t>(t.finger) & 0x7FFFFFFFu);
  return 0;
}

void KitSetTextEventHook(KitTextEventHook hook) { State().textHook = hook; }
KitTextEventHook KitGetTextEventHook() { return State().textHook; }
