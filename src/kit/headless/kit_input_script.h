// Scripted input for the headless backend: the events of VESK_INPUT_SCRIPT
// files and of the C++ test API. The SDL backend plays VESK_INPUT_SCRIPT
// files too (kit_headless.h), so tests can drive a real window.
//
// Script format, one event per line (`#` starts a comment outside quotes):
//
//   <present-number> <event> <args>
//
// An event is delivered by the first KitPumpMessages after that many
// KitPresent calls (0: the first pump). Events:
//
//   key-down|key-up <key>      key: SDL scancode name ("Z", "RETURN",
//                              "KP_ENTER", "LEFT", "INTERNATIONAL3", ...,
//                              case-insensitive) or a scancode number of two
//                              or more digits
//   layout us|jis              keyboard layout (JIS legends win on jis)
//   mouse-move x y             pointer in window (client) pixels
//   mouse-down|mouse-up left|right|middle
//   wheel n [flipped]          notches, fractions allowed, > 0 away from the user
//   text "utf8"                text entered
//   compose "utf8" cursor      composition (IME) text and cursor
//   pad-add <type> "name"      type 0-9 (KitPadType) for a game controller,
//                              or `joystick` for a plain joystick
//   pad-remove i               i: the pad's slot (0 = first connected)
//   pad-axis i axis v          controller axes 0-5: left x, left y, right x,
//                              right y, left trigger, right trigger (SDL's
//                              order); joystick axes 0-7; v -32768..32767
//   pad-button i n 0|1         controller buttons 0-20 in SDL's order (0 A,
//                              1 B, 2 X, 3 Y, 4 back, 5 guide, 6 start, 7 left
//                              stick, 8 right stick, 9 LB, 10 RB, 11-14 D-pad
//                              up/down/left/right, 15 misc, 16-19 paddles, 20
//                              touchpad); joystick buttons 0-31
//   pad-hat i hundredths       hat 0 (controllers: the D-pad), -1 centred
//   touch-down id x y | touch-move id x y | touch-up id
//   focus 0|1 | maximise | restore | resize w h | close
//   tool-close | tool-click x y    the newest shown tool window
//
// Strings are in double quotes with the escapes \" \\ \n \t. Errors name
// the file and line; nothing read from a file makes an allocation grow
// beyond the file's own size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class KitScriptEventKind {
  kKeyDown,
  kKeyUp,
  kLayout,
  kMouseMove,
  kMouseDown,
  kMouseUp,
  kWheel,
  kText,
  kCompose,
  kPadAdd,
  kPadRemove,
  kPadAxis,
  kPadButton,
  kPadHat,
  kTouchDown,
  kTouchMove,
  kTouchUp,
  kFocus,
  kMaximise,
  kRestore,
  kResize,
  kClose,
  kToolClose,
  kToolClick,
};

inline constexpr int kKitScriptJoystick = -1;  // pad-add type of a plain joystick

struct KitScriptEvent {
  int64_t atPresent = 0;
  KitScriptEventKind kind = KitScriptEventKind::kKeyDown;
  int a = 0;  // scancode, x, button, pad slot, pad type, touch id, w, focus, jis
  int b = 0;  // y, axis, button number, hundredths, h
  int c = 0;  // axis value, button state, cursor
  double value = 0.0;  // wheel notches
  bool flag = false;   // wheel flipped
  std::string text;    // text, composition, pad name
  int line = 0;        // script line (0 for events made in code)
};

inline constexpr size_t kKitScriptMaxLine = 4096;
inline constexpr size_t kKitScriptMaxEvents = 1000000;

// Parses a whole script. On failure *error is "<name>:<line>: <reason>"
// and *events holds the events before the bad line.
bool KitParseInputScript(std::string_view text, std::string_view name, std::vector<KitScriptEvent>* events,
                         std::string* error);
// One line (without its line end); false with a reason (no name or line).
bool KitParseInputScriptLine(std::string_view line, KitScriptEvent* event, bool* empty, std::string* reason);
