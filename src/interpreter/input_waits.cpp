// The waits for the player's input: the key-input read (once, or every
// frame of a wait until something of the asked kind arrives), the keyboard
// text entry and its box.
#include "interpreter/input_waits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/records/game_info.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "kit/kit_input.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_input.h"
#include "presentation/key_config_values.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// The key-input word args[2]: the item in bits 0-3, the buttons that count
// in bits 4-6, the input kind in bits 8-11.
constexpr int32_t kItemMask = 0x0F;
// A worked word: 0x31 has kind (0x31 >> 8) & 0x0F = 0 (basic keys), item 0x31 & 0x0F = 1 (the
// 4-way direction), and bits 4 and 5 set, so Confirm and Cancel also count; those buttons are
// tested before the item.
constexpr int32_t kConfirmBit = 1 << 4;
constexpr int32_t kCancelBit = 1 << 5;
constexpr int32_t kSubKeyBit = 1 << 6;
constexpr int kKindShift = 8;
constexpr int32_t kKindMask = 0x0F;
// ReadInput picks the kind from bits 8-11, so 0x0302 is kind 3 (mouse) with item 2, which reads
// the mouse Y. Kinds 7-15 read 0.
enum InputKind : int32_t {
  kBasicKeys = 0,
  kKeyboard = 1,
  kPadButtons = 2,
  kMouse = 3,
  kPadAxes = 4,
  kPadHat = 5,
  kTouch = 6,
};
// The touch point index of kind 6.
constexpr size_t kTouchIndexArg = 3;

// What the basic keys report.
constexpr int32_t kConfirmValue = 10;
constexpr int32_t kCancelValue = 11;
constexpr int32_t kSubKeyValue = 12;
// What the mouse buttons report.
constexpr int32_t kMouseLeftValue = 20;
constexpr int32_t kMouseRightValue = 21;
constexpr int32_t kMouseMiddleValue = 22;

// Directions, as numpad digits.
constexpr int32_t kDown = 2;
constexpr int32_t kLeft = 4;
constexpr int32_t kRight = 6;
constexpr int32_t kUp = 8;
constexpr int32_t kUpRight = 9;
constexpr int32_t kDownRight = 3;
constexpr int32_t kDownLeft = 1;
constexpr int32_t kUpLeft = 7;

// The hat in hundredths of a degree clockwise from up; -1 centred.
constexpr int32_t kHatCentred = -1;
// HatItem's range tests include both ends, so each diagonal also counts as each of its two
// straight directions.
constexpr int32_t kHatUpRight = 4500;
constexpr int32_t kHatRight = 9000;
constexpr int32_t kHatDownRight = 13500;
constexpr int32_t kHatDown = 18000;
constexpr int32_t kHatDownLeft = 22500;
constexpr int32_t kHatLeft = 27000;
constexpr int32_t kHatUpLeft = 31500;

// Stick angles in tenths of a degree clockwise from right.
constexpr double kPi = 3.1415926535;
constexpr int32_t kHalfTurnTenths = 1800;
constexpr int32_t kStickAngleBase = 2700;
constexpr int32_t kFullTurnTenths = 3600;

// System values 59 and 60: key repeat of Confirm and Cancel in a wait.
constexpr int32_t kRepeatOn = 1;
// Indexes into gSystemState.layerValues. Only the value 1 turns on the repeat pulse in a wait, but
// any odd value closes BasicKeys' gate while the button is held.
constexpr int kConfirmRepeat = 3;
constexpr int kCancelRepeat = 4;

// The text-entry status of system value 39.
constexpr int32_t kTextEntryOpen = 1;
constexpr int32_t kTextEntryConfirmed = 0;
constexpr int32_t kTextEntryCancelled = -1;
// KitCheckTextInput.
constexpr int kTextInputEditing = 0;
constexpr int kTextInputCancelled = 2;
// The stored form of a backslash in variable texts, and a byte that no
// typed text keeps.
constexpr const char* kStoredBackslash = "\x01\x02\x01";
constexpr char kCommandByte = '\x01';

// The box's colours: System DB type 12, Data 10-12, fields 0-2 red, green
// and blue.
constexpr int kColourType = 12;
constexpr int kTextColourData = 10;
constexpr int kConversionColourData = 11;
constexpr int kUnderlineColourData = 12;
// A text colour this dark gets a candidate window 70 levels lighter.
constexpr double kDarkLuminance = 70.0;
constexpr int kCandidateLift = 70;
constexpr int kWhite = 255;
// Kit font types by system value 42.
constexpr int kFontTypes[] = {0, 34, 1, 35};
constexpr int kCandidateListShown = 1;

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

// Pad hat items 3-8: a direction when h lies in the range (inclusive).
int32_t HatItem(int32_t item, int32_t h, int32_t fourWay) {
  // Up wraps around 0: from 31500 through 0 to 4500.
  const bool up = h <= kHatUpRight || h >= kHatUpLeft;
  const bool down = h >= kHatDownRight && h <= kHatDownLeft;
  const bool left = h >= kHatDownLeft && h <= kHatUpLeft;
  const bool right = h >= kHatUpRight && h <= kHatDownRight;
  switch (item) {
    case 1:
      switch (fourWay) {
        case 0: return kUp;
        case kHatRight: return kRight;
        case kHatDown: return kDown;
        case kHatLeft: return kLeft;
        default: return 0;
      }
    case 2:
      switch (h) {
        case 0: return kUp;
        case kHatUpRight: return kUpRight;
        case kHatRight: return kRight;
        case kHatDownRight: return kDownRight;
        case kHatDown: return kDown;
        case kHatDownLeft: return kDownLeft;
        case kHatLeft: return kLeft;
        case kHatUpLeft: return kUpLeft;
        default: return 0;
      }
    case 3: return up ? kUp : 0;
    case 4: return down ? kDown : 0;
    case 5: return left ? kLeft : 0;
    case 6: return right ? kRight : 0;
    case 7: return down ? kDown : (up ? kUp : 0);
    case 8: return left ? kLeft : (right ? kRight : 0);
    default: return 0;
  }
}

// With y growing downward, the result is clockwise from right and always lies in 0-3599. Right
// (1,0): atan2 = pi/2, turned = -900, and (2700 + 900) % 3600 = 0. Up (0,-1) gives 2700, and left
// (-1,0) gives 1800. A centred stick also reports 0.
int32_t StickAngle(int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  const double turned = std::atan2(static_cast<double>(x), -static_cast<double>(y)) / -kPi * kHalfTurnTenths;
  return (kStickAngleBase - static_cast<int32_t>(turned)) % kFullTurnTenths;
}

// The length is truncated, so (3,4) gives 5 and (1,1) gives 1.
int32_t StickLength(int32_t x, int32_t y) {
  const double dx = x;
  const double dy = y;
  return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

int32_t PadAxisItem(int32_t item) {
  const InputState& in = gInput;
  switch (item) {
    case 1: return in.leftStickY;
    case 2: return in.leftStickX;
    case 3: return StickAngle(in.leftStickX, in.leftStickY);
    case 4: return StickLength(in.leftStickX, in.leftStickY);
    case 5: return in.rightStickY;
    case 6: return in.rightStickX;
    case 7: return StickAngle(in.rightStickX, in.rightStickY);
    case 8: return StickLength(in.rightStickX, in.rightStickY);
    case 9: return in.leftTrigger;
    case 10: return in.rightTrigger;
    case 11: return in.zAxis;
    case 12: return in.rawRx;
    case 13: return in.rawRy;
    case 14: return in.rawRz;
    default: return 0;
  }
}

// Item 0 reports one button, tested in the order left, right, middle, and only buttons whose bit
// is set in the word. In a wait it reads new presses instead of held state. With the Confirm and
// Cancel bits set and both buttons held, the result is 20.
int32_t MouseItem(int32_t word, bool waiting) {
  const InputState& in = gInput;
  switch (word & kItemMask) {
    case 0: {
      const bool left = waiting ? in.mouseLeftPressed : in.mouseLeft;
      const bool right = waiting ? in.mouseRightPressed : in.mouseRight;
      const bool middle = waiting ? in.mouseMiddlePressed : in.mouseMiddle;
      if ((word & kConfirmBit) != 0 && left) return kMouseLeftValue;
      if ((word & kCancelBit) != 0 && right) return kMouseRightValue;
      if ((word & kSubKeyBit) != 0 && middle) return kMouseMiddleValue;
      return 0;
    }
    case 1: return in.mouseX;
    case 2: return in.mouseY;
    case 3: return in.wheel;
    default: return 0;
  }
}

// Gives -1 for an index outside the kit's touch count or a failed point read. Coordinates are
// divided by the screen scale and clamped to the scaled screen. With scale 2, x = 1000 and width
// 1280, the result is min(500, 640) = 500.
int32_t TouchItem(EventInterpreter& interpreter, const EventLine& line, int32_t item) {
  const int32_t index = interpreter.ResolveNumber(ArgAt(line, kTouchIndexArg));
  // A negative index names no touch: the kit is not asked.
  if (index < 0 || index >= KitGetTouchCount()) return -1;
  int x = -1;
  int y = -1;
  int id = -1;
  if (KitGetTouchPoint(index, &x, &y, &id) != 0) return -1;
  // The max with 1 keeps a zero or negative scale from dividing by it.
  const int32_t scale = std::max(gScreenScale, 1);
  switch (item) {
    case 1: return std::clamp(x / scale, 0, gScreenWidth / scale);
    case 2: return std::clamp(y / scale, 0, gScreenHeight / scale);
    case 3: return std::abs(id);
    default: return -1;
  }
}

// A direction key's item while waiting: a new press, or the held key when
// the 4-way repeat fires and the gate is open.
int32_t HeldDirection(bool held, bool pressed, bool waiting, bool gate, int32_t value) {
  if (!waiting) return held ? value : 0;
  return (held && gInput.fourWayRepeat != 0 && gate) || pressed ? value : 0;
}

// Confirm, Cancel and the sub key are tested before the item, in that order, so the first one
// pressed wins. The gate starts open. A held Confirm or Cancel with an odd repeat value closes it,
// which blocks direction repeats in a wait; a held Confirm also blocks Cancel's repeat pulse.
int32_t BasicKeys(int32_t word, bool waiting) {
  const InputState& in = gInput;
  const SystemState& state = gSystemState;
  bool gate = true;
  if ((word & kConfirmBit) != 0) {
    bool pressed = in.confirm != 0;
    if (waiting) {
      pressed = in.confirmPressed != 0 ||
                (state.layerValues[kConfirmRepeat] == kRepeatOn && in.confirmRepeatPulse != 0);
    }
    // The gate is closed even when this frame's result comes from the later Cancel or direction
    // tests.
    if (in.confirm != 0 && (state.layerValues[kConfirmRepeat] & 1) != 0) gate = false;
    if (pressed) return kConfirmValue;
  }
  if ((word & kCancelBit) != 0) {
    bool pressed = in.cancel != 0;
    if (waiting) {
      pressed = in.cancelPressed != 0 ||
                (state.layerValues[kCancelRepeat] == kRepeatOn && gate && in.cancelRepeatPulse != 0);
    }
    if (in.cancel != 0 && (state.layerValues[kCancelRepeat] & 1) != 0) gate = false;
    if (pressed) return kCancelValue;
  }
  if ((word & kSubKeyBit) != 0) {
    const bool pressed = waiting ? in.subKeyPressed != 0 : in.subKey != 0;
    if (pressed) return kSubKeyValue;
  }
  // Outside a wait the held value is used. In a wait the repeat form is used, but only while the
  // gate is open.
  const auto repeated = [&](int32_t value, int32_t repeatForm) {
    if (!waiting) return value;
    return gate ? repeatForm : 0;
  };
  switch (word & kItemMask) {
    case 1: return repeated(in.fourWay, in.fourWayRepeat);
    case 2: return repeated(in.eightWay, in.eightWayRepeat);
    case 3: return HeldDirection(in.up, in.upPressed, waiting, gate, kUp);
    case 4: return HeldDirection(in.down, in.downPressed, waiting, gate, kDown);
    case 5: return HeldDirection(in.left, in.leftPressed, waiting, gate, kLeft);
    case 6: return HeldDirection(in.right, in.rightPressed, waiting, gate, kRight);
    case 7: return repeated(in.vertical, in.verticalRepeat);
    case 8: return repeated(in.horizontal, in.horizontalRepeat);
    default: return 0;
  }
}

int32_t ReadInput(EventInterpreter& interpreter, const EventLine& line, bool waiting) {
  const int32_t word = ArgAt(line, 2);
  const int32_t item = word & kItemMask;
  switch ((word >> kKindShift) & kKindMask) {
    case kBasicKeys: return BasicKeys(word, waiting);
    case kKeyboard:
      return FirstPressedKeyCode(false, waiting, interpreter.lastKeyCode, interpreter.requestedKeyCode);
    case kPadButtons:
      return FirstPressedPadCode(false, waiting, interpreter.lastPadCode, interpreter.requestedKeyCode);
    case kMouse: return MouseItem(word, waiting);
    case kPadAxes: return PadAxisItem(item);
    case kPadHat:
      // The centred check has to come first: -1 is at most 4500, so HatItem would read it as up.
      if (gInput.hatAngle == kHatCentred) return 0;
      return HatItem(item, gInput.hatAngle, gInput.fourWayHatAngle);
    case kTouch: return TouchItem(interpreter, line, item);
    default: return 0;
  }
}

// The typed text as variable texts store it.
std::string StoredForm(std::string typed) {
  typed.erase(std::remove(typed.begin(), typed.end(), kCommandByte), typed.end());
  std::string stored;
  stored.reserve(typed.size());
  for (const char c : typed) {
    if (c == '\\') {
      stored += kStoredBackslash;
    } else {
      stored += c;
    }
  }
  return stored;
}

Rgb ColourOf(int data) {
  // Negative database values become 0; larger values are passed on as they are.
  const auto channel = [data](int field) { return std::max(gSystemDb.ReadInt(kColourType, data, field), 0); };
  return {channel(0), channel(1), channel(2)};
}

int MakeColour(const Rgb& c) { return static_cast<int>(KitMakeColor(c.red, c.green, c.blue)); }

}  // namespace

// Nothing happens when there is no line list or the chosen index is outside it. The same line's
// arg 1 is the storage target and arg 2 the input word.
void PollKeyInput(EventInterpreter& interpreter) {
  if (gLoadedByEvent != 0 || gSystemState.systemValue39 == kTextEntryOpen) return;
  const bool waiting = interpreter.waitingForKey != 0;
  const std::vector<EventLine>* list = interpreter.Lines();
  const int32_t at = waiting ? WrapSub(interpreter.lineIndex, 1) : interpreter.lineIndex;
  if (list == nullptr || at < 0 || static_cast<size_t>(at) >= list->size()) return;
  const EventLine& line = (*list)[static_cast<size_t>(at)];
  const int32_t target = ArgAt(line, 1);
  const int32_t value = ReadInput(interpreter, line, waiting);
  // A single read stores every result, 0 included. In a wait, clearing waitingForKey is what lets
  // Waits stop holding the interpreter on the next frame.
  if (!waiting) {
    interpreter.StoreNumber(target, value);
  } else if (value != 0) {
    interpreter.StoreNumber(target, value);
    interpreter.waitingForKey = 0;
  }
}

// Escape is checked first because it can settle an entry that the kit still reports as editing.
// The cancel path then looks at any Escape press, without the forbidden flag. Whichever way the
// entry ends, inputValues[0] is reset to 0.
bool RunTextEntryStep(EventInterpreter& interpreter) {
  // Escape cancels even a forbidden cancel in old data.
  const bool escape = gInput.escapePressed != 0 &&
                      (gDataVersion <= kLastOldDataVersion || interpreter.textCancelForbidden == 0);
  const bool injectedEnter = gInput.injectedEnter != 0;
  // Escape (when it may cancel) and an injected Enter settle the entry
  // at once, even while the kit still edits.
  if (!escape && !injectedEnter && KitCheckTextInput(interpreter.textInput) == kTextInputEditing) return true;
  gRuntimeState.inputValues[0] = 0;
  // The cancel path releases the kit entry, sets system value 39 to -1, writes the unchanged base
  // text back and clears the forbidden flag for the next entry.
  if (gInput.escapePressed != 0 || KitCheckTextInput(interpreter.textInput) == kTextInputCancelled) {
    KitDeleteTextInput(interpreter.textInput);
    interpreter.textInput = 0;
    gSystemState.systemValue39 = kTextEntryCancelled;
    interpreter.StoreString(interpreter.textTarget, interpreter.textOriginal);
    interpreter.textCancelForbidden = 0;
    return false;
  }
  gSystemState.systemValue39 = kTextEntryConfirmed;
  // The typed text is read before the entry is deleted, because the handle means nothing after
  // that. Zeroing textInput stops Waits from running this step again and stops the box from being
  // drawn.
  const std::string typed = KitGetTextInput(interpreter.textInput);
  KitDeleteTextInput(interpreter.textInput);
  interpreter.textInput = 0;
  interpreter.textOriginal += StoredForm(typed);
  interpreter.StoreString(interpreter.textTarget, interpreter.textOriginal);
  return false;
}

// Only the innermost interpreter, found through first children, has its entry drawn. Nothing is
// drawn when that interpreter has no open entry.
void DrawTextEntryBox(EventInterpreter& interpreter) {
  const EventInterpreter* innermost = &interpreter;
  while (!innermost->children.empty()) innermost = &innermost->children.front();
  if (innermost->textInput == 0) return;

  const Rgb text = ColourOf(kTextColourData);
  const Rgb conversion = ColourOf(kConversionColourData);
  const Rgb underline = ColourOf(kUnderlineColourData);
  // The weights 0.299/0.587/0.114 give the text's perceived brightness. Text of (30,30,30) has
  // luminance 30, at most 70, so the candidate background is (100,100,100); brighter text gets
  // black (a default Rgb).
  const double luminance = 0.299 * text.red + 0.587 * text.green + 0.114 * text.blue;
  const Rgb candidateBackground = luminance <= kDarkLuminance
                                      ? Rgb{text.red + kCandidateLift, text.green + kCandidateLift, text.blue + kCandidateLift}
                                      : Rgb{};
  KitTextInputColour slots[kKitTextInputColourSlots];
  const auto set = [&slots](int slot, int colour) { slots[slot] = {colour, 0}; };
  set(0, MakeColour(text));
  set(1, MakeColour(text));
  set(2, MakeColour(conversion));
  set(3, MakeColour(text));
  set(4, MakeColour(underline));
  set(5, MakeColour({kWhite, kWhite, kWhite}));
  set(6, MakeColour(underline));
  // Slots 7-9 all share one black.
  const int black = MakeColour({});
  set(7, black);
  set(8, black);
  set(9, black);
  set(11, MakeColour(candidateBackground));
  KitSetTextInputColours(slots);

  // A value outside 0-3 leaves the kit's default font type as it was.
  const int32_t fontKind = gSystemState.systemValue42;
  if (fontKind >= 0 && fontKind < static_cast<int32_t>(std::size(kFontTypes))) {
    KitSetDefaultFontType(kFontTypes[fontKind]);
  }
  // Both position values are multiplied by the screen scale, the same factor TouchItem divides by.
  KitDrawTextInput(gSystemState.systemValue40 * gScreenScale, gSystemState.systemValue41 * gScreenScale,
                   innermost->textInput, kCandidateListShown);
}
