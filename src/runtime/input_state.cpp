/*
 * Turns the keyboard, mouse and first pad into one poll's game input in gInput. Each poll reads
 * the devices, filters keys and groups through the permission tables, adds the injected values,
 * then derives pressed edges, direction choices and repeat pulses. Edges compare against
 * PollHistory, a file-level record kept apart from InputState: Reset leaves it, and
 * ForgetInputPollHistory clears it. While a replay plays, directions and buttons come from the
 * replay recorder; otherwise each live poll records its button word into it. Injections last one
 * poll, because every poll clears them at its end.
 */
#include "runtime/input_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/kit_window.h"
#include "runtime/replay_recorder.h"
#include "runtime/start_globals.h"

InputState gInput;

namespace {

using InputSettingsSource = InputSettings (*)();
constinit InputSettingsSource gSettingsSource = nullptr;

// Each call asks the source afresh; with no source set, a default-constructed InputSettings is
// used.
InputSettings Settings() { return gSettingsSource != nullptr ? gSettingsSource() : InputSettings{}; }

// Applied to the pad once, on the first poll after the poll history is cleared.
constexpr double kPadDeadZone = 0.15;
constexpr double kPi = 3.1415926535;
// Stick geometry: tenths of a degree clockwise from right.
constexpr int kStickAngleBase = 2700;
constexpr int kTenthsPerHalfTurn = 1800;
constexpr int kTenthsPerTurn = 3600;
constexpr int kStickMinDistance = 50;
// Hat readings: hundredths of a degree clockwise from up.
constexpr int kHatUp = 0, kHatUpRight = 4500, kHatRight = 9000, kHatDownRight = 13500;
constexpr int kHatDown = 18000, kHatDownLeft = 22500, kHatLeft = 27000, kHatUpLeft = 31500;
constexpr int kHatFullTurn = 36000;
constexpr int kHatCentred = -1;
// Trigger bits count from this trigger byte on.
constexpr int kTriggerBitThreshold = 10;
constexpr int kTriggerScale = 1000;
constexpr int kTriggerByteMax = 255;
constexpr int kAxisFull = 1000;
// Pad buttons 7 and 8 are the triggers of DirectInput pads.
constexpr int kLeftTriggerButton = 6, kRightTriggerButton = 7;  // indexes into the button bytes
// Keys (DirectInput codes).
constexpr int kKeyEscape = 1, kKeyBackspace = 14, kKeyEnter = 28, kKeyLeftCtrl = 29, kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54, kKeyLeftAlt = 56, kKeySpace = 57, kKeyScrollLock = 70;
constexpr int kKeyNumpad8 = 72, kKeyNumpad4 = 75, kKeyNumpad6 = 77, kKeyNumpad2 = 80, kKeyNumpad0 = 82;
constexpr int kKeyJisGrave = 148, kKeyNumpadEnter = 156, kKeyRightCtrl = 157, kKeyPrintScreen = 183;
constexpr int kKeyRightAlt = 184, kKeyPause = 197, kKeyUp = 200, kKeyLeft = 203, kKeyRight = 205;
constexpr int kKeyDown = 208, kKeyInsert = 210, kKeyLeftWindows = 219, kKeyRightWindows = 220;
// ReadFunctionKeys' held and pressed tables list the keys in this same order, so index i names the
// same key in all three; index 8 is code 68.
constexpr int kFunctionKeyCodes[] = {60, 61, 62, 63, 64, 65, 67, 66, 68, 87, 88};  // F2-F7, F9, F8, F10-F12
constexpr int kFunctionKeys = sizeof kFunctionKeyCodes / sizeof kFunctionKeyCodes[0];
constexpr int kF10Index = 8;

// Pad types of the kit (KitGetPadType).
constexpr int kFirstPlayStationPad = kKitPadDualShock3, kLastPlayStationPad = kKitPadDualSense;
constexpr int kFirstSwitchPad = kKitPadJoyConLeft, kLastSwitchPad = kKitPadHori;

// What the poll keeps between polls.
struct PollHistory {
  uint8_t confirm = 0, cancel = 0, subKey = 0, fourth = 0;
  uint8_t escape = 0, enter = 0, ctrl = 0, shift = 0, screenshot = 0, windowsKey = 0;
  uint8_t functionKeys[kFunctionKeys] = {};
  uint8_t up = 0, down = 0, left = 0, right = 0;
  int32_t eightWay = 0;
  // Polls since the eight-way direction last changed; it is 0 on the poll of a change and on every
  // poll with no direction.
  int32_t directionRepeat = 0;
  // Window activity of the last two polls; the mouse wheel counts only when both were active.
  uint8_t activeLastPoll = 0, activeTwoPollsAgo = 0;
  // Cleared with the rest of the history, which makes the next poll set the pad dead zone again.
  uint8_t deadZoneSet = 0;
};

PollHistory gHistory;

// Out-of-range codes, such as the -1 from ConfiguredKey, read as not held.
bool Down(const uint8_t* table, int code) { return code >= 0 && code < kKeyTableSize && table[code] != 0; }

// The configured key of a slot as an index into the key table; -1 for a
// stored code outside 100-355 (a save may carry anything).
int ConfiguredKey(int slot) {
  const int code = Settings().keyConfig.keyCodes[slot];
  // A stored 157 gives index 57, the space bar; 99 or 356 gives -1, which Down treats as never
  // held.
  return code >= kFirstKeyCode && code <= kLastKeyCode ? code - kFirstKeyCode : -1;
}

// Slot 0 is confirm, 1 cancel and 2 the sub key, as ReadLiveButtons and ReadReplayedFrame use
// them.
bool PadHas(uint32_t mask, int slot) {
  return (mask & static_cast<uint32_t>(Settings().keyConfig.padMasks[slot])) != 0;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Step 6: the four-way hat from the hat and the last cardinal direction.
void ResolveHat(InputState& in) {
  // Any other reading, centred included, leaves the four-way angle and the last cardinal angle as
  // they were.
  const int hat = in.padState.pov[0];
  in.hatAngle = hat;
  if (hat == kHatUp || hat == kHatRight || hat == kHatDown || hat == kHatLeft) {
    in.lastCardinalHatAngle = hat;
    in.fourWayHatAngle = hat;
    return;
  }
  const int last = in.lastCardinalHatAngle;
  switch (hat) {
    case kHatUpRight:
      // A diagonal turns to the direction that was just added: up then up-right gives right, right
      // then up-right gives up, and anything else gives up.
      in.fourWayHatAngle = last == kHatUp ? kHatRight : kHatUp;
      break;
    case kHatDownRight:
      // Down-right after right gives down, after down gives right; with no cardinal of its own,
      // down.
      in.fourWayHatAngle = last == kHatRight ? kHatDown : last == kHatDown ? kHatRight : kHatDown;
      break;
    case kHatDownLeft:
      in.fourWayHatAngle = last == kHatDown ? kHatLeft : kHatDown;
      break;
    case kHatUpLeft:
      in.fourWayHatAngle = last == kHatLeft ? kHatUp : last == kHatUp ? kHatLeft : kHatUp;
      break;
    default:
      break;
  }
}

// Fills the stick and trigger fields; triggers are -1 when no reading applies and 0-1000
// otherwise.
void ReadAnalogue(InputState& in, bool padReadable, bool xinputRead) {
  if (!padReadable) {
    in.leftStickX = in.leftStickY = in.rightStickX = in.rightStickY = 0;
    in.zAxis = 0;
    in.rawX = in.rawY = in.rawRx = in.rawRy = in.rawRz = 0;
    in.leftTrigger = in.rightTrigger = -1;
    return;
  }
  KitGetPadStateDirectInput(kKitFirstPad, &in.padState);
  const KitPadStateDirectInput& pad = in.padState;
  in.leftStickX = pad.x;
  in.leftStickY = pad.y;
  in.rightStickX = pad.rx;
  in.rightStickY = pad.ry;
  in.zAxis = pad.z;
  in.rawX = pad.x;
  in.rawY = pad.y;
  in.rawRx = pad.rx;
  in.rawRy = pad.ry;
  in.rawRz = pad.rz;
  if (xinputRead) {
    // Scales the XInput byte to 0-1000: 255 gives 1000 and 128 gives 128000 / 255 = 501.
    in.leftTrigger = in.xinputState.leftTrigger * kTriggerScale / kTriggerByteMax;
    in.rightTrigger = in.xinputState.rightTrigger * kTriggerScale / kTriggerByteMax;
    return;
  }
  in.leftTrigger = in.rightTrigger = -1;
  // With this setting below 1, a pad without XInput keeps both triggers at -1.
  if (Settings().systemValue146 < 1) return;
  const int type = KitGetPadType(kKitFirstPad);
  const bool leftDown = pad.buttons[kLeftTriggerButton] != 0;
  const bool rightDown = pad.buttons[kRightTriggerButton] != 0;
  // These pads report the right stick on rx and ry and have digital triggers, so a held button
  // counts as full deflection.
  if (InRange(type, kFirstSwitchPad, kLastSwitchPad)) {
    in.rightStickX = pad.rx;
    in.rightStickY = pad.ry;
    in.leftTrigger = leftDown ? kAxisFull : 0;
    in.rightTrigger = rightDown ? kAxisFull : 0;
    return;
  }
  // Other pads report the right stick on z and rz, leaving rx and ry to the triggers.
  in.rightStickX = pad.z;
  in.rightStickY = pad.rz;
  if (InRange(type, kFirstPlayStationPad, kLastPlayStationPad)) {
    // Maps the axis from -1000..1000 to 0..1000: -1000 gives 0, 0 gives 500, 1000 gives 1000.
    in.leftTrigger = (pad.rx + kAxisFull) / 2;
    in.rightTrigger = (pad.ry + kAxisFull) / 2;
  } else {
    // Such pads rest their trigger axes at full deflection; an exact 0 is
    // taken as that rest.
    in.leftTrigger = pad.rx == 0 ? kAxisFull : pad.rx;
    in.rightTrigger = pad.ry == 0 ? kAxisFull : pad.ry;
  }
  // An axis value counts only while its trigger button is down too.
  if (!leftDown) in.leftTrigger = 0;
  if (!rightDown) in.rightTrigger = 0;
}

// A centred hat (-1) holds no range, even one starting at 0.
bool HatHolds(int hat, int low, int high) { return hat != kHatCentred && InRange(hat, low, high); }

void ReadDirections(InputState& in, bool active, int angle, int distance) {
  // A stick pushed less than 50 from the centre gives no direction.
  const bool stick = Settings().systemValue135 != 0 && distance >= kStickMinDistance;
  const bool hat = in.hatSeenCentred != 0 && Settings().systemValue134 != 0;
  const int pov = in.padState.pov[0];
  // An injected group holds its direction even when the window is inactive or the group's polling
  // is off; the hat is not gated by either.
  auto held = [&](int group, bool inSector, int arrowKey, int numpadKey, bool inHatRange) -> uint8_t {
    if (in.injectedGroups[group]) return 1;
    if (active && in.groupPollEnabled[group] &&
        ((stick && inSector) || Down(in.keys, arrowKey) || Down(in.keys, numpadKey))) {
      return 1;
    }
    return hat && inHatRange ? 1 : 0;
  };
  // Sectors are 135 degrees wide, so neighbours overlap on diagonals: angle 2200 lies in both up
  // (2025-3375) and left (1125-2475).
  in.up = held(kGroupUp, InRange(angle, 2025, 3375), kKeyUp, kKeyNumpad8,
               HatHolds(pov, 0, kHatUpRight) || HatHolds(pov, kHatUpLeft, kHatFullTurn));
  in.down = held(kGroupDown, InRange(angle, 225, 1575), kKeyDown, kKeyNumpad2,
                 HatHolds(pov, kHatDownRight, kHatDownLeft));
  in.left = held(kGroupLeft, InRange(angle, 1125, 2475), kKeyLeft, kKeyNumpad4,
                 HatHolds(pov, kHatDownLeft, kHatUpLeft));
  // Right straddles the wrap at 3600, hence two ranges.
  in.right = held(kGroupRight, InRange(angle, 0, 675) || InRange(angle, 2925, 3599), kKeyRight,
                  kKeyNumpad6, HatHolds(pov, kHatUpRight, kHatDownRight));
}

// The position comes from the device when readable, and each injected coordinate overrides its own
// axis; without either the last raw position is kept.
void ReadMouse(InputState& in, bool active) {
  in.polledMouseLeft = in.polledMouseRight = in.polledMouseMiddle = 0;
  in.mouseLeftPressed = in.mouseRightPressed = in.mouseMiddlePressed = 0;
  const bool readable = active && in.mouseEnabled;
  int x = in.rawMouseX;
  int y = in.rawMouseY;
  bool positioned = false;
  if (readable) {
    KitGetMousePosition(&x, &y);
    positioned = true;
  }
  if (in.injectedMouseX != kNoInjectedValue) {
    x = in.injectedMouseX;
    positioned = true;
  }
  if (in.injectedMouseY != kNoInjectedValue) {
    y = in.injectedMouseY;
    positioned = true;
  }
  // Bounds are inclusive, so x equal to the screen width still counts as inside.
  const bool inside = x >= 0 && x <= gScreenWidth && y >= 0 && y <= gScreenHeight;
  const int buttons = readable ? KitGetMouseButtons() : 0;
  struct Button {
    uint8_t injected;
    int bit;
    uint8_t& game;
    uint8_t& polled;
    uint8_t& pressed;
  } table[] = {
      {in.injectedMouseLeft, kKitMouseLeft, in.mouseLeft, in.polledMouseLeft, in.mouseLeftPressed},
      {in.injectedMouseRight, kKitMouseRight, in.mouseRight, in.polledMouseRight, in.mouseRightPressed},
      {in.injectedMouseMiddle, kKitMouseMiddle, in.mouseMiddle, in.polledMouseMiddle, in.mouseMiddlePressed},
  };
  for (Button& b : table) {
    const bool down = (buttons & b.bit) != 0;
    // A press that began inside the window stays held outside it.
    b.polled = b.injected || (readable && down && (inside || b.game));
    // A press is the poll on which the button becomes held; the previous game value is the only
    // history.
    b.pressed = b.polled && !b.game;
    b.game = b.polled;
  }
  if (in.injectedWheelSet) {
    in.wheel = in.injectedWheel;
  } else if (readable) {
    const int notches = KitGetMouseWheel(1);
    // Notches turn only when the window was active for both earlier polls, so wheel turns made
    // just before focus returns are dropped; the wheel is still read and so spent.
    in.wheel = gHistory.activeLastPoll && gHistory.activeTwoPollsAgo ? notches : 0;
  } else {
    in.wheel = 0;
  }

  if (positioned) {
    in.rawMouseX = x;
    in.rawMouseY = y;
  }
  // With the setting at 0, the cursor shows while the window is inactive or the pointer is above
  // its top by more than one pixel, and hides once y is 0 or more; y = -1 keeps the current state.
  if (Settings().mouseCursorShown == 0) {
    const bool shown = KitGetMouseVisible() != 0;
    if (!active) {
      if (!shown) KitSetMouseVisible(1);
    } else if (in.rawMouseY < -1) {
      if (!shown) KitSetMouseVisible(1);
    } else if (in.rawMouseY >= 0 && shown) {
      KitSetMouseVisible(0);
    }
  }
  if (positioned) {
    // Clamped to the window, then scaled to game pixels: x = 1300 on a 1280-wide window at scale 2
    // becomes 1280, then 640.
    x = std::clamp(x, 0, std::max(0, gScreenWidth));
    y = std::clamp(y, 0, std::max(0, gScreenHeight));
    if (gScreenScale >= 2) {
      x /= gScreenScale;
      y /= gScreenScale;
    }
    in.mouseX = x;
    in.mouseY = y;
  }
  // When no position was taken this poll, mouseX is unchanged and the deltas are 0.
  in.mouseDx = in.mouseX - in.previousMouseX;
  in.mouseDy = in.mouseY - in.previousMouseY;
  in.previousMouseX = in.mouseX;
  in.previousMouseY = in.mouseY;
}

void ReadModifiers(InputState& in, bool active) {
  PollHistory& h = gHistory;
  if (active) {
    // in.keys is all zeros while inactive, so this branch only spares the reads.
    in.ctrl = Down(in.keys, kKeyLeftCtrl) || Down(in.keys, kKeyRightCtrl);
    in.shift = Down(in.keys, kKeyLeftShift) || Down(in.keys, kKeyRightShift);
    in.screenshotKey = Down(in.keys, kKeyPrintScreen) || Down(in.keys, kKeyScrollLock) || Down(in.keys, kKeyPause);
    in.alt = Down(in.keys, kKeyLeftAlt) || Down(in.keys, kKeyRightAlt);
    in.enter = Down(in.keys, kKeyEnter);
  } else {
    in.ctrl = in.shift = in.screenshotKey = in.alt = in.enter = 0;
  }
  in.ctrlPressed = in.ctrl && !h.ctrl;
  in.shiftPressed = in.shift && !h.shift;
  in.screenshotKeyPressed = in.screenshotKey && !h.screenshot;
  in.enterPressed = in.enter && !h.enter;
  h.ctrl = in.ctrl;
  h.shift = in.shift;
  h.screenshot = in.screenshotKey;
  h.enter = in.enter;
  // Read from rawKeys, so the Windows keys count even when the window is inactive or the keys are
  // disabled.
  in.windowsKey = Down(in.rawKeys, kKeyLeftWindows) || Down(in.rawKeys, kKeyRightWindows);
  in.windowsKeyPressed = in.windowsKey && !h.windowsKey;
  h.windowsKey = in.windowsKey;
}

// Keeps the live buttons and their edges apart from the game buttons, which a replay may
// overwrite.
void SetLive(InputState& in, bool confirm, bool cancel, bool subKey, bool fourth) {
  in.liveConfirmPressed = confirm && !in.liveConfirm;
  in.liveCancelPressed = cancel && !in.liveCancel;
  in.liveSubKeyPressed = subKey && !in.liveSubKey;
  in.liveFourthPressed = fourth && !in.liveFourth;
  in.liveConfirm = confirm;
  in.liveCancel = cancel;
  in.liveSubKey = subKey;
  in.liveFourth = fourth;
}

// Step 14: the buttons from the devices, with gates and injections.
void ReadLiveButtons(InputState& in, bool active, bool record) {
  const uint8_t* k = in.keys;
  const uint32_t mask = in.padMask;
  const bool confirm = in.injectedGroups[kGroupConfirm] ||
                       (in.groupPollEnabled[kGroupConfirm] &&
                        (PadHas(mask, 0) || Down(k, ConfiguredKey(0)) || Down(k, kKeyEnter) ||
                         Down(k, kKeySpace) || Down(k, kKeyNumpadEnter)));
  const bool cancel = in.injectedGroups[kGroupCancel] ||
                      (in.groupPollEnabled[kGroupCancel] &&
                       (PadHas(mask, 1) || Down(k, ConfiguredKey(1)) || Down(k, kKeyNumpad0) ||
                        Down(k, kKeyInsert) || Down(k, kKeyEscape) || Down(k, kKeyBackspace)));
  const bool subKey = in.injectedGroups[kGroupSubKey] ||
                      (in.groupPollEnabled[kGroupSubKey] &&
                       (PadHas(mask, 2) || Down(k, kKeyLeftShift) || Down(k, kKeyRightShift) ||
                        Down(k, ConfiguredKey(2))));
  // padMask is 0 when the pad is not readable, so this bit is set only from an XInput trigger
  // reading of 10 or more.
  const bool fourth = active && (mask & kPadLeftTriggerBit) != 0;
  SetLive(in, confirm, cancel, subKey, fourth);
  in.escape = Down(k, kKeyEscape);
  in.escapePressed = in.escape && !gHistory.escape;
  gHistory.escape = in.escape;
  in.confirm = in.liveConfirm;
  in.cancel = in.liveCancel;
  in.subKey = in.liveSubKey;
  in.fourth = in.liveFourth;
  // The word holds the eight directions and buttons of this poll; a poll for the modal wait passes
  // false and records nothing.
  if (record) {
    const uint8_t word = static_cast<uint8_t>(
        (in.up ? kReplayUp : 0) | (in.down ? kReplayDown : 0) | (in.left ? kReplayLeft : 0) |
        (in.right ? kReplayRight : 0) | (in.confirm ? kReplayConfirm : 0) | (in.cancel ? kReplayCancel : 0) |
        (in.subKey ? kReplaySubKey : 0) | (in.fourth ? kReplayFourth : 0));
    gReplayRecorder.RecordFrame(word);
  }
}

// Step 15: the live buttons (read by the frame loop to speed up or stop the
// replay), then the logged frame.
void ReadReplayedFrame(InputState& in) {
  const uint8_t* k = in.keys;
  const uint32_t mask = in.padMask;
  // Neither permissions nor injections apply here, and cancel also takes the JIS grave key.
  const bool confirm = PadHas(mask, 0) || Down(k, ConfiguredKey(0)) || Down(k, kKeyEnter) || Down(k, kKeySpace);
  const bool cancel = PadHas(mask, 1) || Down(k, ConfiguredKey(1)) || Down(k, kKeyNumpad0) ||
                      Down(k, kKeyInsert) || Down(k, kKeyJisGrave) || Down(k, kKeyEscape) ||
                      Down(k, kKeyBackspace);
  const bool subKey = PadHas(mask, 2) || Down(k, kKeyLeftShift) || Down(k, kKeyRightShift) ||
                      Down(k, ConfiguredKey(2));
  SetLive(in, confirm, cancel, subKey, false);
  // Hands over the direction and button fields that DeriveDirections reads next.
  gReplayRecorder.ReplayFrame(in.up, in.down, in.left, in.right, in.confirm, in.cancel, in.subKey, in.fourth);
}

// Pulses on the delay-th held poll, then every interval: delay 3 and interval 2 pulse at 3, 5, 7
// and so on.
bool Pulses(int count, int delay, int interval) {
  return count == delay || (count > delay && (count - delay) % interval == 0);
}

void DeriveDirections(InputState& in) {
  PollHistory& h = gHistory;
  // Step 16.
  in.confirmPressed = in.confirm && !h.confirm;
  in.cancelPressed = in.cancel && !h.cancel;
  in.subKeyPressed = in.subKey && !h.subKey;
  in.fourthPressed = in.fourth && !h.fourth;
  // 1 on the first held poll, so Pulses counts held polls.
  in.confirmHeldFrames = in.confirm ? in.confirmHeldFrames + 1 : 0;
  in.cancelHeldFrames = in.cancel ? in.cancelHeldFrames + 1 : 0;
  h.confirm = in.confirm;
  h.cancel = in.cancel;
  h.subKey = in.subKey;
  h.fourth = in.fourth;

  // Step 17: of two opposite directions the one pressed last; the second
  // one wins when both are pressed at once.
  auto choose = [](bool first, bool firstBefore, bool second, bool secondBefore, uint8_t& firstActive,
                   uint8_t& secondActive) {
    if (first && !firstBefore) {
      firstActive = 1;
      secondActive = 0;
    } else if (!first) {
      firstActive = 0;
      if (second) secondActive = 1;
    }
    if (second && !secondBefore) {
      secondActive = 1;
      firstActive = 0;
    } else if (!second) {
      secondActive = 0;
      if (first) firstActive = 1;
    }
  };
  // Up then down: down wins; releasing down brings up back while it is still held.
  choose(in.up, h.up, in.down, h.down, in.verticalUpActive, in.verticalDownActive);
  choose(in.left, h.left, in.right, h.right, in.horizontalLeftActive, in.horizontalRightActive);

  // Step 18.
  int eight = 0;
  // Codes follow the number pad: 7 is up-left, 9 up-right, 1 down-left, 3 down-right.
  if (in.verticalUpActive) {
    eight = in.horizontalLeftActive ? 7 : in.horizontalRightActive ? 9 : 8;
  } else if (in.verticalDownActive) {
    eight = in.horizontalLeftActive ? 1 : in.horizontalRightActive ? 3 : 2;
  } else if (in.horizontalLeftActive) {
    eight = 4;
  } else if (in.horizontalRightActive) {
    eight = 6;
  }
  in.eightWay = eight;
  ++h.directionRepeat;
  // The count thus restarts at 0 on a change; a first pulse comes delay polls later.
  if (eight == 0 || eight != h.eightWay) h.directionRepeat = 0;

  // Step 19: the four-way choice, with its fallback orders.
  uint8_t held[4] = {in.up, in.down, in.left, in.right};
  const uint8_t before[4] = {h.up, h.down, h.left, h.right};
  uint8_t* active[4] = {&in.fourWayUp, &in.fourWayDown, &in.fourWayLeft, &in.fourWayRight};
  // When direction d is released and none is left active, the first held one in its row takes
  // over: up released falls to down, then left, then right.
  constexpr int kFallback[4][3] = {{1, 2, 3}, {0, 2, 3}, {3, 0, 1}, {2, 0, 1}};
  for (int d = 0; d < 4; ++d) {
    // Directions are checked up, down, left, right, so of two pressed on the same poll the later
    // one wins.
    if (held[d] && !before[d]) {
      for (uint8_t* a : active) *a = 0;
      *active[d] = 1;
    } else if (!held[d]) {
      *active[d] = 0;
      if (!*active[0] && !*active[1] && !*active[2] && !*active[3]) {
        for (int other : kFallback[d]) {
          if (held[other]) {
            *active[other] = 1;
            break;
          }
        }
      }
    }
  }
  // Number-pad codes for up, down, left, right.
  constexpr int kCodes[4] = {8, 2, 4, 6};
  in.fourWay = 0;
  for (int d = 0; d < 4; ++d) {
    if (*active[d]) in.fourWay = kCodes[d];
  }

  // Step 20.
  in.vertical = in.verticalUpActive ? 8 : in.verticalDownActive ? 2 : 0;
  in.horizontal = in.horizontalLeftActive ? 4 : in.horizontalRightActive ? 6 : 0;
  in.upPressed = in.up && !h.up;
  in.downPressed = in.down && !h.down;
  in.leftPressed = in.left && !h.left;
  in.rightPressed = in.right && !h.right;
  const uint8_t pressed[4] = {in.upPressed, in.downPressed, in.leftPressed, in.rightPressed};
  in.newlyPressedDirection = 0;
  for (int d = 0; d < 4; ++d) {
    if (pressed[d]) in.newlyPressedDirection = kCodes[d];
  }
  // Non-zero only on the poll the eight-way direction changes, and then the new code.
  in.eightWayChanged = eight != h.eightWay ? eight : 0;
  in.fourWayRepeat = in.newlyPressedDirection;
  in.eightWayRepeat = in.eightWayChanged;
  in.verticalPressed =
      (in.vertical == 8 && in.upPressed) || (in.vertical == 2 && in.downPressed) ? in.vertical : 0;
  in.horizontalPressed =
      (in.horizontal == 4 && in.leftPressed) || (in.horizontal == 6 && in.rightPressed) ? in.horizontal : 0;
  in.verticalRepeat = in.verticalPressed;
  in.horizontalRepeat = in.horizontalPressed;

  // Step 21: repeat pulses in frames of this game's frame step.
  const int step = std::max(1, gFrameStep);
  // Both settings are divided by the frame step; a setting of 24 at step 2 gives 12 polls, and any
  // result below 1 becomes 1.
  const int delay = std::max(1, Settings().systemValue15 / step);
  const int interval = std::max(1, Settings().systemValue16 / step);
  in.confirmRepeatPulse = in.confirm && Pulses(in.confirmHeldFrames, delay, interval);
  in.cancelRepeatPulse = in.cancel && Pulses(in.cancelHeldFrames, delay, interval);
  // A held direction makes every repeat field repeat its current direction, not only the four-way.
  if (eight != 0 && Pulses(h.directionRepeat, delay, interval)) {
    in.fourWayRepeat = in.fourWay;
    in.eightWayRepeat = in.eightWay;
    in.verticalRepeat = in.vertical;
    in.horizontalRepeat = in.horizontal;
  }

  // Step 22.
  h.eightWay = eight;
  h.up = in.up;
  h.down = in.down;
  h.left = in.left;
  h.right = in.right;
}

void ReadFunctionKeys(InputState& in, bool active) {
  uint8_t* held[kFunctionKeys] = {&in.f2, &in.f3, &in.f4, &in.f5, &in.f6, &in.f7,
                                  &in.f9, &in.f8, &in.f10, &in.f11, &in.f12};
  uint8_t* pressed[kFunctionKeys] = {&in.f2Pressed, &in.f3Pressed, &in.f4Pressed, &in.f5Pressed,
                                     &in.f6Pressed, &in.f7Pressed, &in.f9Pressed, &in.f8Pressed,
                                     &in.f10Pressed, &in.f11Pressed, &in.f12Pressed};
  for (int i = 0; i < kFunctionKeys; ++i) {
    // Keys are 0 or 1 after the permission filter, so this tests held.
    const uint8_t now = active && in.keys[kFunctionKeyCodes[i]] == 1;
    *held[i] = now;
    *pressed[i] = now && !gHistory.functionKeys[i];
    // True on the poll F10 goes up after being held.
    if (i == kF10Index) in.f10Released = !now && gHistory.functionKeys[i];
    gHistory.functionKeys[i] = now;
  }
}

// Restores the no-injection state; RunPoll calls this at the end of every poll, so an injection
// must be set again before each poll it should act on.
void ClearInjections(InputState& in) {
  std::fill(std::begin(in.injectedGroups), std::end(in.injectedGroups), 0);
  std::fill(std::begin(in.injectedKeys), std::end(in.injectedKeys), 0);
  in.injectedMouseLeft = in.injectedMouseMiddle = in.injectedMouseRight = 0;
  in.injectedWheelSet = 0;
  in.injectionMade = 0;
  in.injectedMouseX = in.injectedMouseY = kNoInjectedValue;
  in.injectedWheel = kNoInjectedValue;
}

// One poll. liveAfterEnd: the modal wait's form after a replay has ended.
void RunPoll(InputState& in, bool liveAfterEnd) {
  // Returns before any read, so no field and no history changes on these polls.
  if (!liveAfterEnd && gReplayPlaying && gReplayEnded) {
    // No keys are read: taps of these frames do not wait for a later read.
    KitForgetKeyTaps();
    return;
  }
  // A poll for the modal wait after the replay ended reads the live devices instead.
  const bool replaying = !liveAfterEnd && gReplayPlaying;
  in.up = in.down = in.left = in.right = 0;
  in.ctrl = in.shift = 0;
  in.escape = 0;
  const bool active = KitIsWindowActive() != 0;
  // The pad dead zone is set once, on the first poll after the poll history is cleared.
  if (!gHistory.deadZoneSet) {
    KitSetPadDeadZone(kKitFirstPad, kPadDeadZone);
    gHistory.deadZoneSet = 1;
  }

  // Pad buttons.
  const bool padReadable = active && in.padEnabled;
  in.padMask = 0;
  bool xinputRead = false;
  if (padReadable) {
    in.padMask = KitGetPadButtons(kKitFirstPad);
    KitGetPadStateDirectInput(kKitFirstPad, &in.padState);
    // A 0 result means the XInput reading succeeded; only then are the triggers turned into pad
    // bits.
    xinputRead = KitGetPadStateXInput(kKitFirstPad, &in.xinputState) == 0;
    if (xinputRead) {
      if (in.xinputState.leftTrigger >= kTriggerBitThreshold) in.padMask |= kPadLeftTriggerBit;
      if (in.xinputState.rightTrigger >= kTriggerBitThreshold) in.padMask |= kPadRightTriggerBit;
    }
    KitGetPadStateDirectInput(kKitFirstPad, &in.padState);
    // Recorded for ReadDirections, where the hat counts only once this flag is set.
    if (in.padState.pov[0] == kHatCentred) in.hatSeenCentred = 1;
  } else {
    in.padState = KitPadStateDirectInput{};
    in.padState.pov[0] = kHatCentred;
  }

  // Keyboard.
  std::memcpy(in.previousKeys, in.keys, sizeof in.keys);
  std::memset(in.keys, 0, sizeof in.keys);
  KitGetKeyboardState(in.rawKeys);  // once a frame: it spends the taps
  // The raw table is filled every poll, but the game table stays zero while the window is
  // inactive.
  if (active) std::memcpy(in.keys, in.rawKeys, sizeof in.keys);

  ReadAnalogue(in, padReadable, xinputRead);
  if (padReadable) {
    ResolveHat(in);
  } else {
    in.padState.pov[0] = kHatCentred;
    in.hatAngle = in.lastCardinalHatAngle = in.fourWayHatAngle = kHatCentred;
  }

  for (int i = 0; i < kKeyTableSize; ++i) {
    // Keys table indexes are key codes minus 100, so an injection of code 128 sets index 28,
    // Enter; injected keys count even while disabled or inactive.
    in.keys[i] = (in.keys[i] && in.keyCodeEnabled[i]) || in.injectedKeys[i] ? 1 : 0;
  }
  in.injectedEnter = in.injectedKeys[kKeyEnter];

  const double x = in.leftStickX;
  const double y = in.leftStickY;
  // Angle in tenths of a degree clockwise from right, with y pointing down: up (0, -1000) gives
  // 2700, right (1000, 0) gives 3600 % 3600 = 0, and down (0, 1000) gives 900.
  const int angle = (kStickAngleBase -
                     static_cast<int>(std::trunc(std::atan2(x, -y) / -kPi * kTenthsPerHalfTurn))) %
                    kTenthsPerTurn;
  // Truncated length: (30, 40) gives 50, just enough for ReadDirections.
  const int distance = static_cast<int>(std::trunc(std::sqrt(x * x + y * y)));
  in.eightWay = 0;
  in.fourWay = 0;

  if (replaying) {
    ReadReplayedFrame(in);
  } else {
    ReadDirections(in, active, angle, distance);
    ReadMouse(in, active);
    ReadModifiers(in, active);
    ReadLiveButtons(in, active, !liveAfterEnd);
  }
  // Updated after the mouse read, so ReadMouse sees only the two earlier polls.
  gHistory.activeTwoPollsAgo = gHistory.activeLastPoll;
  gHistory.activeLastPoll = active;

  // Runs for replayed and live polls alike, so edges and repeats come from the final direction and
  // button fields.
  DeriveDirections(in);
  ReadFunctionKeys(in, active);
  ClearInjections(in);
}

}  // namespace

// The regular per-frame poll: replayed while a replay plays, otherwise live and recorded.
void InputState::Poll() { RunPoll(*this, false); }

// While a finished replay still plays, reads the live devices without recording; otherwise the
// same as Poll.
void InputState::PollForModalWait() { RunPoll(*this, gReplayPlaying && gReplayEnded); }

// Codes run 100 to 355; others are ignored. The injection lasts until the end of the next poll.
void InputState::SetInjectedKey(int keyCode, bool on) {
  if (keyCode < kFirstKeyCode || keyCode > kLastKeyCode) return;
  injectedKeys[keyCode - kFirstKeyCode] = on ? 1 : 0;
}

// A disabled key reads as not held unless it is injected.
void InputState::SetKeyPermission(int keyCode, bool allowed) {
  if (keyCode < kFirstKeyCode || keyCode > kLastKeyCode) return;
  keyCodeEnabled[keyCode - kFirstKeyCode] = allowed ? 1 : 0;
}

// Group indexes outside the table are ignored, as in the permission setters below.
void InputState::SetInjectedGroup(int group, bool on) {
  if (group < 0 || group >= kInputGroupCount) return;
  injectedGroups[group] = on ? 1 : 0;
}

void InputState::SetGroupPermission(int group, bool allowed) {
  if (group < 0 || group >= kInputGroupCount) return;
  groupPollEnabled[group] = allowed ? 1 : 0;
}

void InputState::SetPlayerGroupPermission(int group, bool allowed) {
  if (group < 0 || group >= kInputGroupCount) return;
  groupPlayerEnabled[group] = allowed ? 1 : 0;
}

InputState::InputState() { Reset(); }

// Leaves the poll history untouched; ForgetInputPollHistory clears that separately.
void InputState::Reset() {
  InputState& in = *this;
  in.wheel = 0;
  in.mouseDx = in.mouseDy = 0;
  in.previousMouseX = in.previousMouseY = 0;
  in.confirmRepeatPulse = in.cancelRepeatPulse = 0;
  in.confirmHeldFrames = in.cancelHeldFrames = 0;
  in.verticalUpActive = in.verticalDownActive = 0;
  in.horizontalLeftActive = in.horizontalRightActive = 0;
  std::memset(in.keys, 0, sizeof in.keys);
  std::memset(in.previousKeys, 0, sizeof in.previousKeys);
  in.screenshotKey = in.screenshotKeyPressed = 0;
  in.padMask = 0;
  ClearInjections(in);
  in.escape = in.escapePressed = 0;
  std::fill(std::begin(in.keyCodeEnabled), std::end(in.keyCodeEnabled), 1);
  std::fill(std::begin(in.groupPollEnabled), std::end(in.groupPollEnabled), 1);
  std::fill(std::begin(in.groupPlayerEnabled), std::end(in.groupPlayerEnabled), 1);
  in.mouseEnabled = in.padEnabled = 1;
  in.hatSeenCentred = 1;
  in.hatAngle = in.lastCardinalHatAngle = in.fourWayHatAngle = kHatCentred;
  in.leftStickX = in.leftStickY = in.rightStickX = in.rightStickY = 0;
  in.leftTrigger = 0;
  in.zAxis = in.rawX = in.rawY = in.rawRx = in.rawRy = in.rawRz = 0;
}

void ResetInputState() {
  gInput.Reset();
  // Keys tapped while loading or resetting do not act on the first frame.
  KitForgetKeyTaps();
}

// Next poll: every held input looks newly pressed, and the pad dead zone is set again.
void ForgetInputPollHistory() { gHistory = PollHistory{}; }

// Null restores the default-constructed settings.
void SetInputSettingsSource(InputSettings (*source)()) { gSettingsSource = source; }
