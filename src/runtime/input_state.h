// What the game reads of the keyboard, the mouse and the first pad,
// refreshed once per frame by InputState::Poll: directions in several
// forms, Confirm, Cancel, Sub Key and a fourth button, the mouse in game
// pixels, function and modifier keys, with the one-shot injections and the
// permission gates of event commands applied. While a replay plays the
// directions and the four buttons come from the replay log.
//
// Key codes towards the game are 100 + the DirectInput code (100-355); pad
// button n (1-20) is the mask bit 16 << (n - 1), pad code 300 + n.
#pragma once

#include <cstdint>

#include "kit/kit_input.h"
#include "runtime/key_config.h"

inline constexpr int kKeyTableSize = 256;
inline constexpr int kFirstKeyCode = 100;
inline constexpr int kLastKeyCode = 355;
inline constexpr int kFirstPadCode = 301;
inline constexpr int kLastPadCode = 320;
inline constexpr uint32_t kFirstPadButtonMask = 16;
inline constexpr int kPadButtonCount = 20;
// Mask bits of the XInput triggers (and of pad button 11 / 12).
inline constexpr uint32_t kPadLeftTriggerBit = 0x4000;
inline constexpr uint32_t kPadRightTriggerBit = 0x8000;
// Injected mouse position and wheel value when none is injected.
inline constexpr int32_t kNoInjectedValue = -1000;

// The seven groups that event commands can inject or gate, in the order of
// the gates.
enum InputGroup : int {
  kGroupConfirm = 0,
  kGroupCancel,
  kGroupSubKey,
  kGroupDown,
  kGroupLeft,
  kGroupRight,
  kGroupUp,
  kInputGroupCount
};

// The game's settings that polling reads. The system state keeps them
// (presentation/, a floor above) and the shell sets their source at
// start-up (shell/run/shell_hooks.cpp); without a source polling reads
// those of a new game.
struct InputSettings {
  KeyConfig keyConfig;
  // System value 146: below 1 the pad's triggers are not read.
  int32_t systemValue146 = 0;
  // System values 135 and 134: 0 keeps the stick, and the hat, from giving
  // directions.
  int32_t systemValue135 = 1;
  int32_t systemValue134 = 1;
  // System values 15 and 16: the key repeat's delay and interval in game
  // ticks.
  int32_t systemValue15 = kDefaultRepeatDelayTicks;
  int32_t systemValue16 = kDefaultRepeatIntervalTicks;
  // 0 while the game hides the mouse cursor.
  int32_t mouseCursorShown = 1;
};
void SetInputSettingsSource(InputSettings (*source)());

struct InputState {
  // Starts with the values ResetInputState gives (every permission 1,
  // nothing injected, hats centred), so a poll made before the first reset
  // reads the devices as the game would.
  InputState();
  // The initial values; see ResetInputState.
  void Reset();

  // The game's view of the mouse buttons (injection applied).
  uint8_t mouseLeft = 0, mouseRight = 0, mouseMiddle = 0;
  uint8_t up = 0, down = 0, left = 0, right = 0;
  uint8_t ctrl = 0, shift = 0, ctrlPressed = 0, shiftPressed = 0, alt = 0;
  uint8_t upPressed = 0, downPressed = 0, leftPressed = 0, rightPressed = 0;
  // Of up and down (left and right) the one pressed last.
  uint8_t verticalUpActive = 0, verticalDownActive = 0;
  uint8_t horizontalLeftActive = 0, horizontalRightActive = 0;
  // At most one set: the direction pressed last among all four.
  uint8_t fourWayUp = 0, fourWayDown = 0, fourWayLeft = 0, fourWayRight = 0;
  uint8_t polledMouseLeft = 0, polledMouseRight = 0, polledMouseMiddle = 0;
  uint8_t mouseLeftPressed = 0, mouseRightPressed = 0, mouseMiddlePressed = 0;
  // Game-screen pixels.
  int32_t mouseX = 0, mouseY = 0;
  int32_t eightWay = 0;
  int32_t fourWay = 0;
  int32_t newlyPressedDirection = 0;
  int32_t fourWayRepeat = 0;
  int32_t eightWayChanged = 0;
  int32_t eightWayRepeat = 0;
  int32_t wheel = 0;
  int32_t mouseDx = 0, mouseDy = 0;
  int32_t vertical = 0, verticalPressed = 0, verticalRepeat = 0;
  int32_t horizontal = 0, horizontalPressed = 0, horizontalRepeat = 0;
  // Always from the devices, also during a replay.
  uint8_t liveConfirm = 0, liveCancel = 0, liveSubKey = 0, liveFourth = 0;
  uint8_t liveConfirmPressed = 0, liveCancelPressed = 0, liveSubKeyPressed = 0, liveFourthPressed = 0;
  // What the game reads: the live values or the replayed ones.
  uint8_t confirm = 0, cancel = 0, subKey = 0, fourth = 0;
  uint8_t confirmPressed = 0, cancelPressed = 0, subKeyPressed = 0, fourthPressed = 0;
  uint8_t f2 = 0, f2Pressed = 0, f3 = 0, f3Pressed = 0, f4 = 0, f4Pressed = 0, f5 = 0, f5Pressed = 0;
  uint8_t f6 = 0, f6Pressed = 0, f7 = 0, f7Pressed = 0, f9 = 0, f9Pressed = 0, f8 = 0, f8Pressed = 0;
  uint8_t f10 = 0, f10Pressed = 0, f10Released = 0;
  uint8_t f11 = 0, f11Pressed = 0, f12 = 0, f12Pressed = 0;
  uint8_t screenshotKey = 0, screenshotKeyPressed = 0;
  int32_t previousMouseX = 0, previousMouseY = 0;
  // Client-area pixels before clamping, injection applied.
  int32_t rawMouseX = 0, rawMouseY = 0;
  // 1 per DirectInput code: down and permitted, or injected.
  uint8_t keys[kKeyTableSize] = {};
  // The kit's keyboard state, read even while the window is inactive.
  uint8_t rawKeys[kKeyTableSize] = {};
  uint8_t previousKeys[kKeyTableSize] = {};
  uint8_t confirmRepeatPulse = 0;
  uint8_t cancelRepeatPulse = 0;
  int32_t confirmHeldFrames = 0, cancelHeldFrames = 0;
  uint8_t enter = 0, enterPressed = 0;
  uint32_t padMask = 0;
  // One-shot presses of event commands, cleared at the end of each poll.
  uint8_t injectedGroups[kInputGroupCount] = {};
  uint8_t injectedKeys[kKeyTableSize] = {};
  uint8_t injectedMouseLeft = 0, injectedMouseMiddle = 0, injectedMouseRight = 0;
  uint8_t injectedWheelSet = 0;
  int32_t injectedMouseX = kNoInjectedValue, injectedMouseY = kNoInjectedValue;
  int32_t injectedWheel = kNoInjectedValue;
  uint8_t injectionMade = 0;
  // Permissions: 1 = allowed.
  uint8_t keyCodeEnabled[kKeyTableSize] = {};
  uint8_t groupPollEnabled[kInputGroupCount] = {};
  // A second set read by the key-input command.
  uint8_t groupPlayerEnabled[kInputGroupCount] = {};
  uint8_t mouseEnabled = 0, padEnabled = 0;
  uint8_t escape = 0, escapePressed = 0;
  // The pad's first hat has read centred since the frame loop started.
  uint8_t hatSeenCentred = 0;
  uint8_t windowsKey = 0, windowsKeyPressed = 0;
  KitPadStateDirectInput padState = {};
  KitPadStateXInput xinputState = {};
  uint8_t injectedEnter = 0;
  // Hundredths of a degree clockwise from up; -1 none.
  int32_t hatAngle = -1, lastCardinalHatAngle = -1, fourWayHatAngle = -1;
  // -1000..1000.
  int32_t leftStickX = 0, leftStickY = 0;
  int32_t rightStickX = 0, rightStickY = 0;
  // 0..1000; -1 when the pad has none.
  int32_t leftTrigger = 0, rightTrigger = 0;
  int32_t zAxis = 0, rawX = 0, rawY = 0, rawRx = 0, rawRy = 0, rawRz = 0;

  // One poll of the devices; called once per frame.
  void Poll();
  // The poll of a modal wait (an error report, a notice, a panel): the
  // ordinary poll, except that after a replay has ended it reads the live
  // devices (which the ordinary poll then no longer does) without recording.
  void PollForModalWait();

  // Checked setters for event commands, by key code (100-355); any other
  // code is ignored.
  void SetInjectedKey(int keyCode, bool on);
  void SetKeyPermission(int keyCode, bool allowed);
  // By group; a group outside the seven is ignored.
  void SetInjectedGroup(int group, bool on);
  void SetGroupPermission(int group, bool allowed);
  void SetPlayerGroupPermission(int group, bool allowed);
};

extern InputState gInput;

// The initial values: cleared state, every permission 1, nothing injected.
void ResetInputState();
// Forgets what the poll remembers between polls (previous values, the
// window activity of the last two polls, the first-poll flag), as at the
// start of the program.
void ForgetInputPollHistory();
