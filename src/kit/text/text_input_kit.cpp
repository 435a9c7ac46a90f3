// The kit's text-input boxes: handles, the one active box, the text and
// composition events, the editing keys and the system's text input.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "kit/input/kit_input_core.h"
#include "kit/kit_handles.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"
#include "kit/text/kit_text_input.h"
#include "kit/text/text_input_box.h"
#include "kit/text/text_input_state.h"

namespace {

// DirectInput codes of the editing keys.
constexpr int kKeyEscape = 0x01;
// These codes index the 256-entry key array filled by KitInputTextBoxKeys.
constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyEnter = 0x1C;
constexpr int kKeyPadEnter = 0x9C;
constexpr int kKeyHome = 0xC7;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyEnd = 0xCF;
constexpr int kKeyDelete = 0xD3;
// Held editing keys repeat after this delay, at this interval.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 50;

// A binding with repeats false acts once per press: Home, End, Enter and Escape.
struct KeyBinding {
  int code;
  TextInputKey key;
  bool repeats;
};
// Both the main Enter key and the keypad Enter press kEnter.
constexpr KeyBinding kBindings[] = {
    {kKeyLeft, TextInputKey::kLeft, true},          {kKeyRight, TextInputKey::kRight, true},
    {kKeyHome, TextInputKey::kHome, false},         {kKeyEnd, TextInputKey::kEnd, false},
    {kKeyBackspace, TextInputKey::kBackspace, true}, {kKeyDelete, TextInputKey::kDelete, true},
    {kKeyEnter, TextInputKey::kEnter, false},       {kKeyPadEnter, TextInputKey::kEnter, false},
    {kKeyEscape, TextInputKey::kEscape, false},
};

struct KitTextInputObject : KitObject {
  KitTextInputObject(int maxLength, bool cancelAllowed) : box(maxLength, cancelAllowed) {}
  TextInputBox box;
};

// A handle of 0 means no box is active. lastKeys holds the previous key snapshot for edge
// detection. nextRepeatMs holds, per key code, the time at which a held key next repeats.
struct ActiveInput {
  int handle = 0;
  std::array<uint8_t, 256> lastKeys{};
  std::array<int, 256> nextRepeatMs{};
  bool systemInputOn = false;
};
// One function-local instance, shared by every function in this file.
ActiveInput& Active() {
  static ActiveInput active;
  return active;
}

KitTextInputObject* FindInput(int h) {
  return KitHandles().FindAs<KitTextInputObject>(KitHandleKind::kTextInput, h);
}

// SDL text-input calls are made only on the "sdl" backend. systemInputOn is still tracked on other
// backends, so KitTextInputSystemActive reports the same everywhere.
bool RealWindow() { return std::strcmp(KitGetBackendName(), "sdl") == 0; }

void StopSystemInput() {
  ActiveInput& active = Active();
  if (active.systemInputOn && RealWindow()) SDL_StopTextInput();
  active.systemInputOn = false;
}

void EndActive() {
  StopSystemInput();
  Active().handle = 0;
}

// Edges and repeats of the editing keys since the last look, applied to
// the active box.
void PollEditingKeys() {
  ActiveInput& active = Active();
  KitTextInputObject* input = FindInput(active.handle);
  if (!input) return;
  uint8_t keys[256] = {};
  KitInputTextBoxKeys(keys);
  const int now = KitGetMilliseconds();
  for (const KeyBinding& b : kBindings) {
    const bool down = keys[b.code] != 0;
    const bool was = active.lastKeys[static_cast<size_t>(b.code)] != 0;
    int& next = active.nextRepeatMs[static_cast<size_t>(b.code)];
    // A new press acts at once and arms a repeat 400 ms later; a held repeating key then acts
    // every 50 ms. For example, a press at 1000 acts again at 1400, then at 1450, 1500 and so on.
    if (down && !was) {
      input->box.Press(b.key);
      next = now + kRepeatDelayMs;
    } else if (down && b.repeats && now - next >= 0) {
      input->box.Press(b.key);
      next = now + kRepeatIntervalMs;
    }
  }
  // All 256 codes are saved, so the next poll sees edges relative to this one.
  std::copy(std::begin(keys), std::end(keys), active.lastKeys.begin());
}

void OnTextEvent(const KitTextEvent& event) {
  KitTextInputObject* input = FindInput(Active().handle);
  // Events that arrive with no active box, or with null text, are dropped.
  if (!input || !event.utf8) return;
  // Keys pressed before this text act first.
  PollEditingKeys();
  // Committed text goes in at the caret. Any other event kind replaces the composition and its
  // cursor.
  if (event.kind == KitTextEvent::kText) {
    input->box.Commit(event.utf8);
  } else {
    input->box.SetComposition(event.utf8, event.cursor);
  }
}

void OnInputRemoved(int h) {
  // The hook runs for every removed text-input handle, but it only stops input when the removed
  // handle is the active one.
  if (Active().handle == h) EndActive();
}

}  // namespace

TextInputBox* FindTextInputBox(int h) {
  KitTextInputObject* input = FindInput(h);
  return input ? &input->box : nullptr;
}

int ActiveTextInput() { return Active().handle; }

void PlaceSystemInputRect(int x, int y, int w, int h) {
  if (!Active().systemInputOn || !RealWindow()) return;
  // SDL is never given a zero-sized rectangle; width and height are raised to at least 1.
  SDL_Rect rect{x, y, std::max(w, 1), std::max(h, 1)};
  SDL_SetTextInputRect(&rect);
}

void PollActiveTextInput() { PollEditingKeys(); }

int KitCreateTextInput(int maxLength, int cancelAllowed, int, int, int, int) {
  // Both hooks are installed again on every create. The last four arguments are ignored.
  KitHandles().SetRemoveHook(KitHandleKind::kTextInput, OnInputRemoved);
  KitSetTextEventHook(OnTextEvent);
  return KitHandles().Add(KitHandleKind::kTextInput,
                          std::make_unique<KitTextInputObject>(maxLength, cancelAllowed != 0));
}

int KitActivateTextInput(int h) {
  if (!FindInput(h)) return -1;
  ActiveInput& active = Active();
  // Re-activating the already active box keeps its key history, so keys held at that point still
  // repeat.
  if (active.handle != h) {
    active.handle = h;
    // Keys already held (the key that opened the box) do not act.
    uint8_t keys[256] = {};
    KitInputTextBoxKeys(keys);
    std::copy(std::begin(keys), std::end(keys), active.lastKeys.begin());
  }
  KitSetTextEventHook(OnTextEvent);
  // SDL_StartTextInput is called only when system input is not already on, so repeated activations
  // do not restart it.
  if (!active.systemInputOn && RealWindow()) SDL_StartTextInput();
  active.systemInputOn = true;
  return 0;
}

int KitSetTextInputString(int h, std::string_view text) {
  KitTextInputObject* input = FindInput(h);
  if (!input) return -1;
  input->box.SetText(text);
  return 0;
}

int KitSetTextInputOption(int option) {
  TextInputSettings().option = option;
  return 0;
}

int KitSetImeEnabled(int enabled) {
  TextInputSettings().imeEnabled = enabled;
  return 0;
}

int KitCheckTextInput(int h) {
  KitTextInputObject* input = FindInput(h);
  if (!input) return -1;
  // Polling first lets a pending Enter or Escape change the state before it is returned.
  if (Active().handle == h) PollEditingKeys();
  return input->box.State();
}

std::string KitGetTextInput(int h) {
  KitTextInputObject* input = FindInput(h);
  return input ? input->box.Text() : std::string();
}

int KitDeleteTextInput(int h) {
  if (!FindInput(h)) return -1;
  KitHandles().Remove(h);  // the remove hook ends text input when active
  return 0;
}

std::string KitGetTextInputComposition(int h) {
  KitTextInputObject* input = FindInput(h);
  return input ? input->box.Composition() : std::string();
}

int KitGetTextInputCaret(int h) {
  KitTextInputObject* input = FindInput(h);
  // An unknown handle returns -1, which cannot be confused with a caret at byte 0.
  return input ? input->box.Caret() : -1;
}

bool KitTextInputSystemActive() { return Active().systemInputOn; }
