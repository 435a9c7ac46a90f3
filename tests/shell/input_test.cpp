/*
 * Tests the per-frame input poll against the headless kit, which scripts key, mouse, wheel, focus,
 * pad axis, hat and button events. SetUp clears the system and input state, forgets the poll
 * history, resets the input and opens the kit. Each Poll then folds the kit's state into gInput's
 * direction, confirm, cancel, mouse, function-key and pad fields, with pressed and released edges
 * taken against the previous poll. Permissions, one-shot injections, window focus, replay playback
 * and the mouse and pad gates decide what a poll may read. TearDown restores the screen size,
 * scale, frame step and replay flags.
 */
#include <gtest/gtest.h>

#include "kit/headless/kit_input_script.h"
#include "kit/headless_fixture.h"
#include "kit/input/kit_pads.h"
#include "kit/input/scancode_table.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/start_globals.h"

namespace {

class shell_input : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    gSystemState = SystemState{};
    gInput = InputState{};
    // History is forgotten before the reset so no edge from an earlier test's last poll carries
    // over.
    ForgetInputPollHistory();
    ResetInputState();
    gReplayPlaying = gReplayEnded = 0;
    Open();
  }
  void TearDown() override {
    gScreenScale = 1;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gFrameStep = 1;
    gReplayPlaying = gReplayEnded = 0;
    HeadlessKitTest::TearDown();
  }
  static void Poll() { gInput.Poll(); }
};

TEST_F(shell_input, DirectionsFollowTheLastPressed) {
  KitHeadlessKeyDown(kit_sc::kRight);
  Poll();
  // The direction values: 6 is right, 8 is up, 9 is up and right, 2 is down. The most recently
  // pressed key decides the four-way value.
  EXPECT_EQ(gInput.fourWay, 6);
  KitHeadlessKeyDown(kit_sc::kUp);
  Poll();
  EXPECT_EQ(gInput.eightWay, 9);
  EXPECT_EQ(gInput.fourWay, 8);
  KitHeadlessKeyUp(kit_sc::kUp);
  Poll();
  EXPECT_EQ(gInput.fourWay, 6);
  EXPECT_EQ(gInput.eightWay, 6);
  KitHeadlessKeyUp(kit_sc::kRight);
  Poll();
  KitHeadlessKeyDown(kit_sc::kUp);
  Poll();
  KitHeadlessKeyDown(kit_sc::kDown);
  Poll();
  EXPECT_EQ(gInput.vertical, 2);
  EXPECT_EQ(gInput.fourWay, 2);
  KitHeadlessKeyUp(kit_sc::kDown);
  Poll();
  EXPECT_EQ(gInput.vertical, 8) << "the held one takes over";
  EXPECT_EQ(gInput.fourWay, 8);
}

TEST_F(shell_input, BothPressedAtOnceDownWins) {
  KitHeadlessKeyDown(kit_sc::kUp);
  KitHeadlessKeyDown(kit_sc::kDown);
  Poll();
  EXPECT_EQ(gInput.vertical, 2);
  EXPECT_EQ(gInput.fourWay, 2);
  // When both keys arrive in one poll, down is chosen for vertical, four-way and the newly pressed
  // direction alike.
  EXPECT_EQ(gInput.newlyPressedDirection, 2);
}

TEST_F(shell_input, ConfirmKeysAndTheReplaysLiveConfirm) {
  for (int sc : {kit_sc::kZ, kit_sc::kReturn, kit_sc::kSpace, kit_sc::kKpEnter}) {
    KitHeadlessKeyDown(sc);
    Poll();
    EXPECT_TRUE(gInput.confirm) << sc;
    EXPECT_TRUE(gInput.confirmPressed) << sc;
    KitHeadlessKeyUp(sc);
    Poll();
    EXPECT_FALSE(gInput.confirm);
  }
  ReplayRecorder log;
  // A minimal one-run log puts a replay in progress. While it plays, confirm comes from the log
  // and only liveConfirm reflects the keyboard.
  log.runBytes = {10};
  log.values = {0};
  gReplayRecorder.MoveAssign(log);
  gReplayPlaying = 1;
  KitHeadlessKeyDown(kit_sc::kKpEnter);
  Poll();
  EXPECT_FALSE(gInput.liveConfirm) << "numeric Enter does not speed a replay up";
  KitHeadlessKeyUp(kit_sc::kKpEnter);
  KitHeadlessKeyDown(kit_sc::kReturn);
  Poll();
  EXPECT_TRUE(gInput.liveConfirm);
  EXPECT_FALSE(gInput.confirm) << "the game reads the log";
}

TEST_F(shell_input, TheMouseStaysHeldOnlyForPressesInside) {
  KitHeadlessMouseMove(100, 100);
  KitHeadlessMouseButton(kKitMouseLeft, true);
  Poll();
  EXPECT_TRUE(gInput.mouseLeft);
  EXPECT_TRUE(gInput.mouseLeftPressed);
  KitHeadlessMouseMove(900, 700);
  Poll();
  EXPECT_TRUE(gInput.mouseLeft) << "dragged outside stays held";
  // Positions clamp to the 640x480 game screen. The button stays held because the press began
  // inside, while a press that begins outside is not taken.
  EXPECT_EQ(gInput.mouseX, 640);
  EXPECT_EQ(gInput.mouseY, 480);
  KitHeadlessMouseButton(kKitMouseLeft, false);
  Poll();
  KitHeadlessMouseButton(kKitMouseLeft, true);
  Poll();
  EXPECT_FALSE(gInput.mouseLeft) << "a press outside is ignored";
}

TEST_F(shell_input, TheMagnificationGivesGamePixels) {
  // At scale 2, window pixel 639 becomes game pixel 319 and 10 becomes 5. The delta is in game
  // pixels, while rawMouseX keeps the window pixel.
  gScreenScale = 2;
  KitHeadlessMouseMove(10, 10);
  Poll();
  KitHeadlessMouseMove(639, 479);
  Poll();
  EXPECT_EQ(gInput.mouseX, 319);
  EXPECT_EQ(gInput.mouseY, 239);
  EXPECT_EQ(gInput.mouseDx, 319 - 5);
  EXPECT_EQ(gInput.mouseDy, 239 - 5);
  EXPECT_EQ(gInput.rawMouseX, 639);
}

TEST_F(shell_input, RepeatPulsesInFramesOfTheFrameStep) {
  struct Case {
    int frameStep;
    std::vector<int> pulses;
  } cases[] = {{1, {0, 16, 21, 26}}, {2, {0, 8, 10, 12}}};
  // At frame step 1, a held direction pulses on the first poll, again 16 polls later, then every
  // 5. At step 2 the counts become 8 and 2, giving 0, 8, 10, 12.
  for (const Case& c : cases) {
    ForgetInputPollHistory();
    ResetInputState();
    gFrameStep = c.frameStep;
    KitHeadlessKeyDown(kit_sc::kLeft);
    std::vector<int> pulses;
    for (int frame = 0; frame <= c.pulses.back(); ++frame) {
      Poll();
      // Value 4 is the left pulse of the held key.
      if (gInput.fourWayRepeat == 4) pulses.push_back(frame);
    }
    EXPECT_EQ(pulses, c.pulses) << c.frameStep;
    KitHeadlessKeyUp(kit_sc::kLeft);
    Poll();
  }
}

TEST_F(shell_input, GatesPermissionsAndOneShotInjections) {
  KitHeadlessKeyDown(kit_sc::kZ);
  // The group gate, and then the per-key gate, each block Z's confirm. While the key is blocked,
  // its entry in the key table reads 0 as well.
  gInput.SetGroupPermission(kGroupConfirm, false);
  Poll();
  EXPECT_FALSE(gInput.confirm) << "a blocked group";
  gInput.SetGroupPermission(kGroupConfirm, true);
  gInput.SetKeyPermission(144, false);
  Poll();
  EXPECT_FALSE(gInput.confirm) << "a blocked key";
  EXPECT_EQ(gInput.keys[44], 0);
  gInput.SetKeyPermission(144, true);
  KitHeadlessKeyUp(kit_sc::kZ);
  // 99, 356 and 1000 are outside the setters' ranges. The loop shows no permission changed.
  gInput.SetKeyPermission(99, false);
  gInput.SetKeyPermission(356, false);
  gInput.SetInjectedKey(1000, true);
  for (uint8_t allowed : gInput.keyCodeEnabled) EXPECT_EQ(allowed, 1) << "out-of-range setters do nothing";

  gInput.SetInjectedGroup(kGroupCancel, true);
  gInput.SetInjectedKey(128, true);  // Enter
  gInput.injectedMouseX = 50;
  gInput.injectedMouseY = 60;
  Poll();
  EXPECT_TRUE(gInput.cancel);
  EXPECT_TRUE(gInput.confirm) << "the injected Enter";
  EXPECT_TRUE(gInput.injectedEnter);
  EXPECT_EQ(gInput.mouseX, 50);
  // An injected coordinate is used for one poll, then reset to kNoInjectedValue.
  EXPECT_EQ(gInput.injectedMouseX, kNoInjectedValue);
  Poll();
  EXPECT_FALSE(gInput.cancel) << "an injection lasts one poll";
  EXPECT_FALSE(gInput.confirm);

  gInput.mouseEnabled = 0;
  KitHeadlessMouseMove(10, 10);
  KitHeadlessMouseButton(kKitMouseLeft, true);
  Poll();
  EXPECT_FALSE(gInput.mouseLeft) << "the mouse gate";
}

TEST_F(shell_input, AnInactiveWindowReadsNothing) {
  KitHeadlessWheel(1.0);
  Poll();
  Poll();
  Poll();
  KitHeadlessFocus(false);
  KitHeadlessKeyDown(kit_sc::kZ);
  KitHeadlessKeyDown(kit_sc::kF5);
  Poll();
  EXPECT_FALSE(gInput.confirm);
  EXPECT_FALSE(gInput.f5);
  EXPECT_EQ(gInput.keys[44], 0);
  EXPECT_EQ(gInput.rawKeys[44], 1) << "the raw table is read even so";
  KitHeadlessFocus(true);
  // Once focus returns, the wheel reads 0 for two polls and only the third reports its value.
  for (int poll = 0; poll < 2; ++poll) {
    KitHeadlessWheel(2.0);
    Poll();
    EXPECT_EQ(gInput.wheel, 0) << poll;
  }
  KitHeadlessWheel(2.0);
  Poll();
  EXPECT_EQ(gInput.wheel, 2);
  EXPECT_TRUE(gInput.f5);
  EXPECT_TRUE(gInput.confirm);
}

TEST_F(shell_input, TapsThatNoFrameReadAreForgotten) {
  // Keys delivered right after a pump arrive as in that pump's batch.
  // A key tapped while the game loads or resets does not act on the first
  // frame after the reset.
  KitPumpMessages();
  KitHeadlessKeyDown(kit_sc::kZ);
  KitHeadlessKeyUp(kit_sc::kZ);
  // The reset between the tap and the pump drops that batch, so the next poll sees no confirm.
  ResetInputState();
  KitPumpMessages();
  Poll();
  EXPECT_FALSE(gInput.confirm);
  // The frames of an ended replay read no keys; a tap in them does not
  // reach the next live read.
  gReplayPlaying = gReplayEnded = 1;
  KitPumpMessages();
  KitHeadlessKeyDown(kit_sc::kX);
  KitHeadlessKeyUp(kit_sc::kX);
  Poll();
  KitPumpMessages();
  // The X tapped during the ended replay must not come through here as cancel.
  gInput.PollForModalWait();
  EXPECT_FALSE(gInput.cancel);
}

TEST_F(shell_input, FunctionKeysHaveEdges) {
  KitHeadlessKeyDown(kit_sc::kF10);
  Poll();
  // Pressed holds only on the first poll the key is down, and released only on the first poll
  // after it goes up.
  EXPECT_TRUE(gInput.f10 && gInput.f10Pressed);
  Poll();
  EXPECT_TRUE(gInput.f10 && !gInput.f10Pressed);
  KitHeadlessKeyUp(kit_sc::kF10);
  Poll();
  EXPECT_TRUE(gInput.f10Released);
}

// The raw axis value the kit scales to value (before any dead zone).
int RawFor(int value) {
  // Scans the whole signed 16-bit range for the first raw value that scales to the target; gives 0
  // if none does.
  for (int raw = -32768; raw <= 32767; ++raw) {
    if (KitScalePadAxis(raw) == value) return raw;
  }
  return 0;
}

TEST_F(shell_input, TheStickNeedsADistanceOfFifty) {
  const int slot = KitHeadlessAddPad(kKitPadUnknown, "pad");
  ASSERT_EQ(slot, 0);
  Poll();
  // With the dead zone at 0, the scaled axes alone decide. 36 on both axes is about 50.9 from
  // centre, and 35 is about 49.5, against a threshold of 50.
  KitSetPadDeadZone(kKitFirstPad, 0.0);
  struct Case {
    int axis;
    bool held;
  } cases[] = {{36, true}, {35, false}};  // distances 50 and 49 at 45 degrees
  for (const Case& c : cases) {
    KitHeadlessPadAxis(slot, 0, RawFor(c.axis));
    KitHeadlessPadAxis(slot, 1, RawFor(c.axis));
    Poll();
    EXPECT_EQ(gInput.leftStickX, c.axis);
    EXPECT_EQ(gInput.down, c.held) << c.axis;
    EXPECT_EQ(gInput.right, c.held) << c.axis;
    EXPECT_FALSE(gInput.up || gInput.left);
  }
}

TEST_F(shell_input, HatDiagonalsFollowTheLastCardinal) {
  const int slot = KitHeadlessAddPad(kKitPadUnknown, "pad");
  struct Case {
    int before, diagonal, fourWay;
  } cases[] = {{0, 4500, 9000}, {9000, 4500, 0}, {18000, 22500, 27000}, {9000, 13500, 18000}};
  // A diagonal's four-way angle is its newly added cardinal. From up (0), 4500 gives right (9000);
  // from right, 4500 gives up (0).
  for (const Case& c : cases) {
    KitHeadlessPadHat(slot, c.before);
    Poll();
    KitHeadlessPadHat(slot, c.diagonal);
    Poll();
    EXPECT_EQ(gInput.hatAngle, c.diagonal);
    EXPECT_EQ(gInput.fourWayHatAngle, c.fourWay) << c.before << " then " << c.diagonal;
  }
  KitHeadlessPadHat(slot, 4500);
  Poll();
  EXPECT_TRUE(gInput.up && gInput.right) << "a diagonal holds two directions";
}

TEST_F(shell_input, XInputTriggersSetTheirBitsAndTheFourthButton) {
  const int slot = KitHeadlessAddPad(kKitPadXbox360, "xbox");
  // A fully pressed left trigger sets its mask bit, reads 1000 and acts as the fourth button.
  KitHeadlessPadAxis(slot, kit_pad::kAxisLeftTrigger, 32767);
  Poll();
  EXPECT_NE(gInput.padMask & kPadLeftTriggerBit, 0u);
  EXPECT_EQ(gInput.padMask & kPadRightTriggerBit, 0u);
  EXPECT_EQ(gInput.leftTrigger, 1000);
  EXPECT_EQ(gInput.rightTrigger, 0);
  EXPECT_TRUE(gInput.fourth);
  KitHeadlessPadAxis(slot, kit_pad::kAxisLeftTrigger, 0);
  // 16384 becomes trigger byte 127 (16384*255/32767), and 127*1000/255 gives 498.
  KitHeadlessPadAxis(slot, kit_pad::kAxisRightTrigger, 16384);
  Poll();
  EXPECT_EQ(gInput.padMask & kPadLeftTriggerBit, 0u);
  EXPECT_NE(gInput.padMask & kPadRightTriggerBit, 0u);
  EXPECT_EQ(gInput.rightTrigger, 16384 * 255 / 32767 * 1000 / 255) << "the trigger byte scaled to 1000";
  EXPECT_FALSE(gInput.fourth) << "only the left trigger is the fourth button";
  gInput.padEnabled = 0;
  Poll();
  EXPECT_EQ(gInput.padMask, 0u) << "the pad gate";
  EXPECT_FALSE(gInput.fourth);
  // With the pad gate off, triggers read -1, the marker also used for an unfocused window.
  EXPECT_EQ(gInput.leftTrigger, -1);
}

TEST_F(shell_input, PadTypesMapTheSecondStickAndTriggers) {
  // A left trigger pressed three quarters of the way and a released right
  // trigger: the three mappings give three different left-trigger values.
  enum Mapping { kPlayStation, kSwitch, kPlain };
  struct Case {
    int type;
    Mapping mapping;
  } cases[] = {{kKitPadDualShock4, kPlayStation}, {kKitPadDualSense, kPlayStation},
               {kKitPadSwitchPro, kSwitch},       {kKitPadJoyConLeft, kSwitch},
               {kKitPadUnknown, kPlain}};
  for (const Case& c : cases) {
    // A fresh kit for each type makes the added pad the only one.
    KitHeadlessResetAll();
    KitHeadlessForce(true);
    Open();
    ForgetInputPollHistory();
    ResetInputState();
    const int slot = KitHeadlessAddPad(c.type, "pad");
    KitHeadlessPadAxis(slot, kit_pad::kAxisRightX, 20000);
    KitHeadlessPadAxis(slot, kit_pad::kAxisRightY, -12000);
    KitHeadlessPadAxis(slot, kit_pad::kAxisLeftTrigger, 24575);
    Poll();
    KitPadStateDirectInput record{};
    KitGetPadStateDirectInput(kKitFirstPad, &record);
    ASSERT_NE(record.buttons[6], 0) << c.type << ": the trigger reads as button 7";
    const bool secondStickOnR = c.mapping == kSwitch;
    EXPECT_EQ(gInput.rightStickX, secondStickOnR ? record.rx : record.z) << c.type;
    EXPECT_EQ(gInput.rightStickY, secondStickOnR ? record.ry : record.rz) << c.type;
    // The Switch mapping reads the trigger button as a full 1000. The PlayStation mapping gives
    // (rx + 1000) / 2. The plain mapping uses rx, or 1000 when rx is 0.
    const int expected = c.mapping == kSwitch        ? 1000
                         : c.mapping == kPlayStation ? (record.rx + 1000) / 2
                                                     : (record.rx == 0 ? 1000 : record.rx);
    EXPECT_EQ(gInput.leftTrigger, expected) << c.type;
    EXPECT_GT(gInput.leftTrigger, 0) << c.type;
    EXPECT_EQ(gInput.rightTrigger, 0) << c.type << ": a trigger whose button is up";
    // With systemValue146 at 0, the type mappings are off: triggers read -1 and right stick X
    // comes straight from rx. It is set back to 1 for the next case.
    gSystemState.systemValue146 = 0;
    Poll();
    EXPECT_EQ(gInput.leftTrigger, -1) << c.type << ": no mapping, no triggers";
    EXPECT_EQ(gInput.rightStickX, record.rx) << c.type;
    gSystemState.systemValue146 = 1;
  }
}

TEST_F(shell_input, AnInactiveWindowReadsNoButtonsAndNoPad) {
  const int slot = KitHeadlessAddPad(kKitPadXbox360, "xbox");
  KitHeadlessMouseMove(100, 100);
  Poll();
  KitHeadlessFocus(false);
  KitHeadlessMouseButton(kKitMouseLeft, true);
  KitHeadlessPadButton(slot, kit_pad::kButtonA, true);
  KitHeadlessPadHat(slot, 0);
  Poll();
  EXPECT_FALSE(gInput.mouseLeft);
  EXPECT_EQ(gInput.padMask, 0u);
  EXPECT_FALSE(gInput.confirm);
  EXPECT_EQ(gInput.hatAngle, -1);
  EXPECT_EQ(gInput.leftTrigger, -1);
  KitHeadlessFocus(true);
  Poll();
  EXPECT_TRUE(gInput.confirm) << "pad button 1 once the window is active again";
  EXPECT_TRUE(gInput.mouseLeft);
}

TEST_F(shell_input, AnyKitReadingIsTakenSafely) {
  // A plain joystick hands its hat readings over as they come.
  const int slot = KitHeadlessAddPad(kKitScriptJoystick, "stick");
  Poll();
  KitHeadlessPadHat(slot, 9000);
  Poll();
  // Readings between the eight positions hold what their ranges say and
  // leave the four-way hat as it was.
  struct HatCase {
    int hundredths;
    bool up, down, left, right;
  } hats[] = {{35999, true, false, false, false}, {4000, true, false, false, false},
              {1, true, false, false, false},     {20000, false, true, false, false},
              {-5, false, false, false, false},   {13500, false, true, false, true}};
  // 35999, 4000 and 1 read as up, 20000 as down and a negative value as centred. Only 13500, an
  // exact diagonal, changes the four-way hat.
  for (const HatCase& c : hats) {
    KitHeadlessPadHat(slot, c.hundredths);
    Poll();
    EXPECT_EQ(gInput.up, c.up) << c.hundredths;
    EXPECT_EQ(gInput.down, c.down) << c.hundredths;
    EXPECT_EQ(gInput.left, c.left) << c.hundredths;
    EXPECT_EQ(gInput.right, c.right) << c.hundredths;
    if (c.hundredths != 13500) {
      EXPECT_EQ(gInput.fourWayHatAngle, 9000) << c.hundredths;
    }
  }
  KitHeadlessPadHat(slot, -1);
  KitHeadlessPadAxis(slot, 0, -32768);
  KitHeadlessPadAxis(slot, 1, -32768);
  // A mouse far outside the window clamps to the edges, 640 and 0.
  KitHeadlessMouseMove(100000, -100000);
  Poll();
  EXPECT_TRUE(gInput.up && gInput.left) << "the stick at its up-left extreme";
  EXPECT_FALSE(gInput.down || gInput.right);
  EXPECT_EQ(gInput.mouseX, 640);
  EXPECT_EQ(gInput.mouseY, 0);
}

TEST_F(shell_input, ABuiltStateStartsAsAResetOne) {
  gInput = InputState{};
  ForgetInputPollHistory();
  // A freshly built state already allows every key and holds the no-injection and no-hat markers,
  // as a reset one would.
  for (uint8_t allowed : gInput.keyCodeEnabled) ASSERT_EQ(allowed, 1);
  EXPECT_EQ(gInput.injectedMouseX, kNoInjectedValue);
  EXPECT_EQ(gInput.hatAngle, -1);
  KitHeadlessKeyDown(kit_sc::kZ);
  KitHeadlessMouseMove(10, 10);
  KitHeadlessMouseButton(kKitMouseLeft, true);
  Poll();
  EXPECT_TRUE(gInput.confirm) << "a poll before the first reset reads the keys";
  EXPECT_TRUE(gInput.mouseLeft);
}

}  // namespace
