// The key-input read: once (every result stored) and as a wait (only a
// non-zero result is stored, and it ends the wait), over a scripted gInput
// and the headless kit's touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/input_waits.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"
#include "support/interpreter_fixture.h"

namespace {

constexpr int32_t kNothingStored = -999;
// The key-input word: item, the buttons of bits 4-6, the kind in bits 8-11.
constexpr int32_t Word(int32_t kind, int32_t item, int32_t buttons = 0) { return (kind << 8) | buttons | item; }
constexpr int32_t kConfirm = 0x10;
constexpr int32_t kCancel = 0x20;
constexpr int32_t kSubKey = 0x40;
enum : int32_t { kBasic = 0, kKeyboard = 1, kPad = 2, kMouse = 3, kAxes = 4, kHat = 5, kTouch = 6 };

class interp_key_input : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gInput = InputState();
  }
  void TearDown() override {
    gInput = InputState();
    InterpreterTest::TearDown();
  }
  // The line 123 that stores into V1; the interpreter stands on it (read
  // once) or past it (waiting).
  void Stand(EventInterpreter& interpreter, int32_t word, bool waiting, int32_t touchIndex = 0) {
    EventScript script;
    script.Command(123, {V(1), word, touchIndex}).Wait(1000);
    interpreter.StartOwnLines(script.Lines());
    interpreter.commonEventId = 0;
    interpreter.lineIndex = waiting ? 1 : 0;
    interpreter.waitingForKey = waiting ? 1 : 0;
    Set(V(1), kNothingStored);
  }
  // What a read stores now (kNothingStored: nothing).
  int32_t ReadOnce(int32_t word, int32_t touchIndex = 0) {
    EventInterpreter interpreter;
    Stand(interpreter, word, false, touchIndex);
    PollKeyInput(interpreter);
    return Get(V(1));
  }
  // What one frame of a wait stores, and whether the wait goes on.
  int32_t WaitFrame(EventInterpreter& interpreter) {
    RunFrames(interpreter);
    return Get(V(1));
  }
  int32_t WaitOnce(int32_t word, bool* stillWaiting = nullptr) {
    EventInterpreter interpreter;
    Stand(interpreter, word, true);
    const int32_t stored = WaitFrame(interpreter);
    if (stillWaiting != nullptr) *stillWaiting = interpreter.waitingForKey != 0;
    return stored;
  }
};

TEST_F(interp_key_input, ConfirmCancelAndSubKey) {
  // A wait with nothing pressed stores nothing and goes on.
  EventInterpreter interpreter;
  Stand(interpreter, Word(kBasic, 0, kConfirm), true);
  EXPECT_EQ(WaitFrame(interpreter), kNothingStored);
  EXPECT_EQ(interpreter.waitingForKey, 1);
  gInput.confirm = gInput.confirmPressed = 1;
  EXPECT_EQ(WaitFrame(interpreter), 10);
  EXPECT_EQ(interpreter.waitingForKey, 0);
  gInput = InputState();

  EXPECT_EQ(ReadOnce(Word(kBasic, 0, kConfirm | kCancel | kSubKey)), 0) << "a read stores 0";
  gInput.confirm = gInput.confirmPressed = gInput.cancel = gInput.cancelPressed = 1;
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kConfirm | kCancel)), 10);
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kCancel)), 11);
  gInput = InputState();
  // A read takes held keys; a wait only presses.
  gInput.subKey = 1;
  EXPECT_EQ(ReadOnce(Word(kBasic, 0, kSubKey)), 12);
  bool waiting = false;
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kSubKey), &waiting), kNothingStored);
  EXPECT_TRUE(waiting);
}

// With system value 59 = 1 a held Confirm reports at every repeat pulse;
// with 0 only a new press does. While it is held (bit 0 set) the direction
// repeat forms are gated.
TEST_F(interp_key_input, KeyRepeat) {
  gInput.confirm = 1;
  gInput.confirmRepeatPulse = 1;
  gSystemState.layerValues[3] = 1;
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kConfirm)), 10);
  gSystemState.layerValues[3] = 0;
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kConfirm)), kNothingStored);

  gInput.confirmRepeatPulse = 0;
  gInput.fourWay = gInput.fourWayRepeat = 6;
  gInput.right = 1;
  gSystemState.layerValues[3] = 1;
  EXPECT_EQ(WaitOnce(Word(kBasic, 1, kConfirm)), kNothingStored) << "gated while Confirm is held";
  EXPECT_EQ(WaitOnce(Word(kBasic, 6, kConfirm)), kNothingStored);
  gSystemState.layerValues[3] = 0;
  EXPECT_EQ(WaitOnce(Word(kBasic, 1, kConfirm)), 6);
  EXPECT_EQ(WaitOnce(Word(kBasic, 6, kConfirm)), 6);

  // Cancel's repeat needs the gate open too.
  gInput = InputState();
  gInput.cancel = 1;
  gInput.cancelRepeatPulse = 1;
  gSystemState.layerValues[4] = 1;
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kCancel)), 11);
  gInput.confirm = 1;
  gSystemState.layerValues[3] = 1;
  EXPECT_EQ(WaitOnce(Word(kBasic, 0, kConfirm | kCancel)), kNothingStored);
}

TEST_F(interp_key_input, DirectionItems) {
  gInput.fourWay = 8;
  gInput.eightWay = 9;
  gInput.vertical = 8;
  gInput.horizontal = 6;
  gInput.up = gInput.right = 1;
  const int32_t read[] = {0, 8, 9, 8, 0, 0, 6, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t item = 0; item < 16; ++item) EXPECT_EQ(ReadOnce(Word(kBasic, item)), read[item]) << item;
  // Waiting: the repeat forms, or a new press of the key.
  gInput.eightWayRepeat = 9;
  gInput.rightPressed = 1;
  EXPECT_EQ(WaitOnce(Word(kBasic, 1)), kNothingStored);
  EXPECT_EQ(WaitOnce(Word(kBasic, 2)), 9);
  EXPECT_EQ(WaitOnce(Word(kBasic, 3)), kNothingStored) << "held, but the 4-way repeat did not fire";
  EXPECT_EQ(WaitOnce(Word(kBasic, 6)), 6);
  gInput.fourWayRepeat = 8;
  EXPECT_EQ(WaitOnce(Word(kBasic, 3)), 8);
}

TEST_F(interp_key_input, KeyboardAndPadButtons) {
  constexpr int kA = 30;
  constexpr int kEnter = 28;
  constexpr int kSpace = 57;
  gInput.keys[kEnter] = gInput.keys[kSpace] = 1;
  EXPECT_EQ(ReadOnce(Word(kKeyboard, 0)), 0) << "Enter and Space are never reported";
  gInput.keys[kA] = gInput.previousKeys[kA] = 1;
  EXPECT_EQ(ReadOnce(Word(kKeyboard, 0)), 100 + kA) << "a read takes a held key";
  EXPECT_EQ(WaitOnce(Word(kKeyboard, 0)), kNothingStored) << "held since before: not reported in a wait";
  gInput.previousKeys[kA] = 0;
  EXPECT_EQ(WaitOnce(Word(kKeyboard, 0)), 100 + kA);
  // A requested code reports while its key is held, Enter included.
  EventInterpreter interpreter;
  Stand(interpreter, Word(kKeyboard, 0), true);
  interpreter.requestedKeyCode = 100 + kEnter;
  gInput.previousKeys[kEnter] = 1;
  EXPECT_EQ(WaitFrame(interpreter), 100 + kEnter);

  gInput.padMask = 0x10 << 2;
  EXPECT_EQ(ReadOnce(Word(kPad, 0)), 303);
  EXPECT_EQ(WaitOnce(Word(kPad, 0)), 303);
}

TEST_F(interp_key_input, MouseItems) {
  gInput.mouseX = 12;
  gInput.mouseY = 34;
  gInput.wheel = -2;
  gInput.mouseRight = gInput.mouseMiddle = 1;
  const int32_t all = kConfirm | kCancel | kSubKey;
  EXPECT_EQ(ReadOnce(Word(kMouse, 0, all)), 21) << "right before middle";
  EXPECT_EQ(ReadOnce(Word(kMouse, 0, kSubKey)), 22);
  EXPECT_EQ(ReadOnce(Word(kMouse, 0, kConfirm)), 0);
  EXPECT_EQ(WaitOnce(Word(kMouse, 0, all)), kNothingStored) << "a wait takes presses only";
  gInput.mouseLeftPressed = 1;
  EXPECT_EQ(WaitOnce(Word(kMouse, 0, all)), 20);
  const int32_t items[] = {0, 12, 34, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t item = 1; item < 16; ++item) EXPECT_EQ(ReadOnce(Word(kMouse, item)), items[item]) << item;
}

TEST_F(interp_key_input, PadAxes) {
  struct Stick {
    int32_t x, y, angle, length;
  };
  const Stick sticks[] = {{0, 0, 0, 0},       {1000, 0, 0, 1000},     {0, 1000, 900, 1000},
                          {-1000, 0, 1800, 1000}, {0, -1000, 2700, 1000}, {300, 400, 531, 500}};
  for (const Stick& s : sticks) {
    SCOPED_TRACE(s.x);
    SCOPED_TRACE(s.y);
    gInput.leftStickX = s.x;
    gInput.leftStickY = s.y;
    gInput.rightStickX = s.x;
    gInput.rightStickY = s.y;
    EXPECT_EQ(ReadOnce(Word(kAxes, 3)), s.angle);
    EXPECT_EQ(ReadOnce(Word(kAxes, 4)), s.length);
    EXPECT_EQ(ReadOnce(Word(kAxes, 7)), s.angle);
    EXPECT_EQ(ReadOnce(Word(kAxes, 8)), s.length);
  }
  gInput.leftStickY = 1;
  gInput.leftStickX = 2;
  gInput.rightStickY = 5;
  gInput.rightStickX = 6;
  gInput.leftTrigger = 9;
  gInput.rightTrigger = 10;
  gInput.zAxis = 11;
  gInput.rawRx = 12;
  gInput.rawRy = 13;
  gInput.rawRz = 14;
  const int32_t items[] = {0, 1, 2, 0, 0, 5, 6, 0, 0, 9, 10, 11, 12, 13, 14, 0};
  for (int32_t item : {0, 1, 2, 5, 6, 9, 10, 11, 12, 13, 14, 15}) {
    EXPECT_EQ(ReadOnce(Word(kAxes, item)), items[item]) << item;
  }
  // A wait ends on the first value that is not 0.
  gInput = InputState();
  EventInterpreter interpreter;
  Stand(interpreter, Word(kAxes, 1), true);
  EXPECT_EQ(WaitFrame(interpreter), kNothingStored);
  gInput.leftStickY = -5;
  EXPECT_EQ(WaitFrame(interpreter), -5);
  EXPECT_EQ(interpreter.waitingForKey, 0);
}

TEST_F(interp_key_input, PadHat) {
  struct Hat {
    int32_t angle, fourWay;
    int32_t items[9];
  };
  // Items 0-8 at each angle; items 9-15 read 0.
  const Hat hats[] = {
      {-1, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 0, {0, 8, 8, 8, 0, 0, 0, 8, 0}},
      {4000, -1, {0, 0, 0, 8, 0, 0, 0, 8, 0}},
      {4500, -1, {0, 0, 9, 8, 0, 0, 6, 8, 6}},
      {9000, 9000, {0, 6, 6, 0, 0, 0, 6, 0, 6}},
      {13500, -1, {0, 0, 3, 0, 2, 0, 6, 2, 6}},
      {18000, 18000, {0, 2, 2, 0, 2, 0, 0, 2, 0}},
      {22500, -1, {0, 0, 1, 0, 2, 4, 0, 2, 4}},
      {27000, 27000, {0, 4, 4, 0, 0, 4, 0, 0, 4}},
      {31500, -1, {0, 0, 7, 8, 0, 4, 0, 8, 4}},
      {35999, -1, {0, 0, 0, 8, 0, 0, 0, 8, 0}},
  };
  for (const Hat& h : hats) {
    SCOPED_TRACE(h.angle);
    gInput.hatAngle = h.angle;
    gInput.fourWayHatAngle = h.fourWay;
    for (int32_t item = 0; item < 16; ++item) {
      EXPECT_EQ(ReadOnce(Word(kHat, item)), item < 9 ? h.items[item] : 0) << item;
    }
  }
}

TEST_F(interp_key_input, Touch) {
  // A doubled 320 x 240 game.
  gScreenScale = 2;
  gScreenWidth = 640;
  gScreenHeight = 480;
  EXPECT_EQ(ReadOnce(Word(kTouch, 1)), -1) << "no touch";
  KitHeadlessTouchDown(7, 101, 300);
  KitPumpMessages();
  EXPECT_EQ(ReadOnce(Word(kTouch, 1)), 50);
  EXPECT_EQ(ReadOnce(Word(kTouch, 2)), 150);
  EXPECT_EQ(ReadOnce(Word(kTouch, 3)), 7);
  EXPECT_EQ(ReadOnce(Word(kTouch, 0)), -1);
  EXPECT_EQ(ReadOnce(Word(kTouch, 4)), -1);
  EXPECT_EQ(ReadOnce(Word(kTouch, 1), 1), -1) << "only one touch";
  EXPECT_EQ(ReadOnce(Word(kTouch, 1), -1), -1) << "a negative index";
  KitHeadlessTouchUp(7);
  KitPumpMessages();
  // A waiting touch read with no touch stores -1 and ends the wait.
  bool waiting = true;
  EXPECT_EQ(WaitOnce(Word(kTouch, 1), &waiting), -1);
  EXPECT_FALSE(waiting);
}

TEST_F(interp_key_input, KindsThatReadNothingAndWhenNothingIsRead) {
  gInput.confirm = gInput.confirmPressed = 1;
  for (int32_t kind = 7; kind < 16; ++kind) EXPECT_EQ(ReadOnce(Word(kind, 1, kConfirm)), 0) << kind;
  // While a text entry is open or a load by an event is pending, no read.
  gSystemState.systemValue39 = 1;
  EXPECT_EQ(ReadOnce(Word(kBasic, 0, kConfirm)), kNothingStored);
  gSystemState.systemValue39 = 0;
  gLoadedByEvent = 1;
  EXPECT_EQ(ReadOnce(Word(kBasic, 0, kConfirm)), kNothingStored);
  gLoadedByEvent = 0;
}

}  // namespace
