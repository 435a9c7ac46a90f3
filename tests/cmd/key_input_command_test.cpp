// Command 123: the read at once, and the start of a wait noting the key or
// pad button already pressed in this frame, over a scripted gInput.
#include <gtest/gtest.h>

#include "runtime/input_state.h"
#include "support/command_fixture.h"

namespace {

// Word bits: 7 waits for a key, 8-9 pick the keyboard or the pad, and 12 asks for one given code.
constexpr int32_t kWait = 1 << 7;
constexpr int32_t kOneCode = 1 << 12;
constexpr int32_t kKeyboard = 1 << 8;
constexpr int32_t kPad = 2 << 8;
constexpr int32_t kZ = 44;  // DirectInput code of Z; key code 144
// SetUp puts this into V(1), so a line that stores nothing leaves it in place.
constexpr int32_t kNothingStored = -999;

class cmd_key_input : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // gInput is global; resetting it in SetUp and TearDown keeps presses from leaking between
    // tests.
    gInput = InputState();
    Set(V(1), kNothingStored);
  }
  void TearDown() override {
    gInput = InputState();
    CommandTest::TearDown();
  }
  // Starts the line (and a long wait after it) on interpreter.
  void Start(EventInterpreter& interpreter, int32_t word, std::optional<int32_t> code = std::nullopt) {
    EventScript script;
    // The long wait keeps the script running after the key line, so later frames still reach the
    // key wait.
    script.KeyInput(V(1), word, code).Wait(1000);
    StartOn(interpreter, script);
    RunFrames(interpreter);
  }
  static void Press(int32_t key, bool before) {
    gInput.keys[key] = 1;
    // before picks a press held since the last frame (1) or a press new in this frame (0).
    gInput.previousKeys[key] = before ? 1 : 0;
  }
  static void Release(int32_t key) {
    gInput.keys[key] = 0;
    // Released in this frame: down before, up now.
    gInput.previousKeys[key] = 1;
  }
};

TEST_F(cmd_key_input, KeyPressedInTheStartFrameIsNotedUntilReleasedAndPressedAgain) {
  EventInterpreter interpreter;
  Press(kZ, false);
  EventLine line = EventScript().KeyInput(V(1), kWait | kKeyboard).Body()[0];
  // Starting the wait records the key newly pressed in this frame in lastKeyCode.
  interpreter.StartKeyInput(line);
  EXPECT_EQ(interpreter.waitingForKey, 1);
  EXPECT_EQ(interpreter.lastKeyCode, kZ);
  // The wait's first frame is the press's own: Z is not the answer.
  Start(interpreter, kWait | kKeyboard);
  EXPECT_EQ(Get(V(1)), kNothingStored);
  // Held into later frames, the noted Z still gives no answer, nor does its release; only a fresh
  // press stores 100 + 44 = 144.
  gInput.previousKeys[kZ] = 1;
  RunFrames(interpreter, 3);
  EXPECT_EQ(Get(V(1)), kNothingStored);
  Release(kZ);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), kNothingStored);
  Press(kZ, false);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 100 + kZ);
  EXPECT_EQ(interpreter.waitingForKey, 0);
}

TEST_F(cmd_key_input, KeyHeldBeforeTheStartFrameAndSkippedKeysAreNotNoted) {
  for (const int32_t key : {kZ, 14, 28, 42, 54, 57, 58, 112}) {
    SCOPED_TRACE(key);
    gInput = InputState();
    EventInterpreter interpreter;
    // In the Z case Z is held from before; every other listed key is new in this frame but passed
    // over, so X is noted in each case.
    Press(key, key == kZ);
    Press(kZ + 1, false);  // X, pressed now, is the one noted
    EventLine line = EventScript().KeyInput(V(1), kWait | kKeyboard).Body()[0];
    interpreter.StartKeyInput(line);
    EXPECT_EQ(interpreter.lastKeyCode, kZ + 1);
  }
}

TEST_F(cmd_key_input, PadWaitNotesTheLowestButton) {
  // Mask bits 4 to 18 give codes 301 to 315 and the lowest bit wins, so bits 4 and 6 give 301; bit
  // 3, bit 19 and no button give 0.
  const struct {
    uint32_t mask;
    int32_t noted;
  } kCases[] = {{(1u << 4) | (1u << 6), 301}, {1u << 18, 315}, {1u << 3, 0}, {1u << 19, 0}, {0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mask);
    gInput.padMask = c.mask;
    EventInterpreter interpreter;
    // Each start overwrites the preset 77, so the 0 cases show that it was reset.
    interpreter.lastPadCode = 77;
    Start(interpreter, kWait | kPad);
    EXPECT_EQ(interpreter.lastPadCode, c.noted);
    EXPECT_EQ(interpreter.waitingForKey, 1);
  }
}

TEST_F(cmd_key_input, RequestedCodeNeedsBit12AndFourInts) {
  Set(V(5), 130);
  const struct {
    int32_t word;
    std::optional<int32_t> code;
    int32_t requested;
  } kCases[] = {{kWait | kKeyboard | kOneCode, std::nullopt, 0},
                {kWait | kKeyboard | kOneCode, V(5), 130},
                {kWait | kKeyboard, V(5), 0}};
  for (const auto& c : kCases) {
    EventInterpreter interpreter;
    // The preset 55 is overwritten on every start: it becomes V(5)'s 130 only with bit 12 and a
    // code, and 0 otherwise.
    interpreter.requestedKeyCode = 55;
    Start(interpreter, c.word, c.code);
    EXPECT_EQ(interpreter.requestedKeyCode, c.requested);
  }
}

TEST_F(cmd_key_input, ReadWithoutWaitStoresInTheSameFrame) {
  // Without the wait bit, a key held from before is read at once and stored as 144; after its
  // release the read stores 0.
  Press(kZ, true);
  EventInterpreter interpreter;
  Start(interpreter, kKeyboard);
  EXPECT_EQ(Get(V(1)), 100 + kZ);
  EXPECT_EQ(interpreter.waitingForKey, 0);
  Release(kZ);
  Start(interpreter, kKeyboard);
  EXPECT_EQ(Get(V(1)), 0);
}

}  // namespace
