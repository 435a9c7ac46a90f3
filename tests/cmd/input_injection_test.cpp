// Commands 125 and 126: injections for the next poll and the permissions,
// by group name, key code entry and device.
#include <gtest/gtest.h>

#include "support/map_command_fixture.h"

namespace {

// The top bits of the first word pick the target: with none of them the low bits are input groups,
// with kKeyCodeTop they are key code entries or devices, and with kMouseTop they are the mouse
// buttons, position and wheel.
constexpr int32_t kKeyCodeTop = 1 << 28;
constexpr int32_t kMouseTop = 2 << 28;

class cmd_input_injection : public MapCommandTest {};

TEST_F(cmd_input_injection, GroupBitsInjectByName) {
  // Bit to group: bits 0-2 and 4-7 each inject one group; bit 3 is checked after the loop and
  // injects none.
  const struct {
    int32_t bit;
    InputGroup group;
  } kCases[] = {{0, kGroupConfirm}, {1, kGroupCancel}, {2, kGroupSubKey}, {4, kGroupDown},
                {5, kGroupLeft},    {6, kGroupRight},  {7, kGroupUp}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bit);
    // A fresh state for each case, so the one group that is set can only come from this bit.
    gInput = InputState();
    Run(EventScript().InjectInput(1 << c.bit));
    EXPECT_EQ(gInput.injectionMade, 1);
    for (int g = 0; g < kInputGroupCount; ++g) EXPECT_EQ(gInput.injectedGroups[g], g == c.group ? 1 : 0) << g;
  }
  gInput = InputState();
  Run(EventScript().InjectInput(1 << 3));  // no group
  // Bit 3 still marks an injection, though no group receives it.
  EXPECT_EQ(gInput.injectionMade, 1);
  for (int g = 0; g < kInputGroupCount; ++g) EXPECT_EQ(gInput.injectedGroups[g], 0);
}

TEST_F(cmd_input_injection, InjectedConfirmLastsExactlyOnePoll) {
  // The first Poll turns the injected group into confirm and clears it, so the second Poll finds
  // nothing.
  Run(EventScript().InjectInput(1));
  gInput.Poll();
  EXPECT_EQ(gInput.confirm, 1);
  EXPECT_EQ(gInput.injectedGroups[kGroupConfirm], 0);
  gInput.Poll();
  EXPECT_EQ(gInput.confirm, 0);
}

TEST_F(cmd_input_injection, KeyCodesAddressClampedEntries) {
  // Codes also come through the variable form: V(3) reads 130.
  Set(V(3), 130);
  // The entry is the code minus 100, clamped to 0-255: 50 gives -50 and so 0, 130 gives 30, 400
  // gives 300 and so 255, and -5 gives 0.
  const struct {
    int32_t code;
    size_t entry;
  } kCases[] = {{50, 0}, {400, 255}, {130, 30}, {V(3), 30}, {-5, 0}, {355, 255}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    gInput = InputState();
    Run(EventScript().InjectInput(kKeyCodeTop, {c.code}));
    for (size_t k = 0; k < kKeyTableSize; ++k) ASSERT_EQ(gInput.injectedKeys[k], k == c.entry ? 1 : 0) << k;
    gInput = InputState();
    // With a key code, bit 8 turns that one entry off and leaves every other entry on.
    Run(EventScript().InputPermission(kKeyCodeTop | (1 << 8), {c.code}));
    for (size_t k = 0; k < kKeyTableSize; ++k) ASSERT_EQ(gInput.keyCodeEnabled[k], k == c.entry ? 0 : 1) << k;
  }
}

TEST_F(cmd_input_injection, MouseBitsPositionAndWheel) {
  // Mouse low bits: 1 is left, 2 right, 4 middle, 8 a position from two ints and 16 a wheel value
  // from one int.
  Run(EventScript().InjectInput(kMouseTop | 2));
  EXPECT_EQ(gInput.injectedMouseRight, 1);
  EXPECT_EQ(gInput.injectedMouseMiddle, 0);
  EXPECT_EQ(gInput.injectedMouseLeft, 0);
  gInput = InputState();
  Run(EventScript().InjectInput(kMouseTop | 4));
  EXPECT_EQ(gInput.injectedMouseMiddle, 1);
  EXPECT_EQ(gInput.injectedMouseRight, 0);
  gInput = InputState();
  Set(V(4), 77);
  // The position's ints accept variables: V(4) gives X 77 and the literal 33 gives Y.
  Run(EventScript().InjectInput(kMouseTop | 1 | 8, {V(4), 33}));
  EXPECT_EQ(gInput.injectedMouseLeft, 1);
  EXPECT_EQ(gInput.injectedMouseX, 77);
  EXPECT_EQ(gInput.injectedMouseY, 33);
  EXPECT_EQ(gInput.injectedWheelSet, 0);
  // gInput is not reset here, so only the wheel fields are checked.
  Run(EventScript().InjectInput(kMouseTop | 16, {-3}));
  EXPECT_EQ(gInput.injectedWheelSet, 1);
  EXPECT_EQ(gInput.injectedWheel, -3);
  gInput = InputState();
  // Top value 3 still marks an injection but presses no mouse button.
  Run(EventScript().InjectInput(3 << 28 | 0xFF, {1, 2}));
  EXPECT_EQ(gInput.injectionMade, 1);
  EXPECT_EQ(gInput.injectedMouseLeft, 0);
}

TEST_F(cmd_input_injection, GroupPermissionsByBits8And9) {
  // Bits 8-9 on Up: 0 leaves it on for both the poll and the player, 1 for the poll only, 2 and 3
  // for neither; Down stays on in every case.
  const struct {
    int32_t bits;
    uint8_t poll;
    uint8_t player;
  } kCases[] = {{0, 1, 1}, {1 << 8, 1, 0}, {2 << 8, 0, 0}, {3 << 8, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bits);
    gInput = InputState();
    Run(EventScript().InputPermission((1 << 7) | c.bits));  // Up
    EXPECT_EQ(gInput.groupPollEnabled[kGroupUp], c.poll);
    EXPECT_EQ(gInput.groupPlayerEnabled[kGroupUp], c.player);
    EXPECT_EQ(gInput.groupPollEnabled[kGroupDown], 1);
  }
  // Bits 8-9 = 1 on Up: the poll still reads Up.
  gInput = InputState();
  Run(EventScript().InputPermission((1 << 7) | (1 << 8)));
  gInput.injectedGroups[kGroupUp] = 1;
  gInput.Poll();
  EXPECT_EQ(gInput.up, 1);
}

TEST_F(cmd_input_injection, AllKeyCodesOnlyByTheWrittenMinusOne) {
  // A literal -1 covers every entry: bit 8 turns all of them off, and leaving bit 8 out turns all
  // of them on again.
  Run(EventScript().InputPermission(kKeyCodeTop | (1 << 8), {-1}));
  for (size_t k = 0; k < kKeyTableSize; ++k) ASSERT_EQ(gInput.keyCodeEnabled[k], 0) << k;
  Run(EventScript().InputPermission(kKeyCodeTop, {-1}));
  for (size_t k = 0; k < kKeyTableSize; ++k) ASSERT_EQ(gInput.keyCodeEnabled[k], 1) << k;
  // -1 read through a variable is an ordinary code: -101 clamps to entry 0 alone.
  Set(V(2), -1);
  Run(EventScript().InputPermission(kKeyCodeTop | (1 << 8), {V(2)}));
  EXPECT_EQ(gInput.keyCodeEnabled[0], 0);
  EXPECT_EQ(gInput.keyCodeEnabled[1], 1);
}

TEST_F(cmd_input_injection, DevicePermissions) {
  // Low value 1 is the mouse, 2 the pad and 3 both; bit 8 disables them and its absence enables
  // them.
  Run(EventScript().InputPermission(kKeyCodeTop | (1 << 8) | 1));
  EXPECT_EQ(gInput.mouseEnabled, 0);
  EXPECT_EQ(gInput.padEnabled, 1);
  Run(EventScript().InputPermission(kKeyCodeTop | (1 << 8) | 2));
  EXPECT_EQ(gInput.padEnabled, 0);
  Run(EventScript().InputPermission(kKeyCodeTop | 3));
  EXPECT_EQ(gInput.mouseEnabled, 1);
  EXPECT_EQ(gInput.padEnabled, 1);
  Run(EventScript().InputPermission(kKeyCodeTop | (1 << 8) | 3));
  EXPECT_EQ(gInput.mouseEnabled, 0);
  EXPECT_EQ(gInput.padEnabled, 0);
  EXPECT_EQ(gInput.keyCodeEnabled[200], 0);
  // Other low values and tops change nothing.
  Run(EventScript().InputPermission(kKeyCodeTop | 7).InputPermission(kMouseTop | 0xFF));
  EXPECT_EQ(gInput.mouseEnabled, 0);
}

}  // namespace
