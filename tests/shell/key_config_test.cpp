/*
 * Checks the key configuration helpers against the shared gSystemState. KeyCodeName turns a key
 * code into a display name in the language that gMessageLanguage selects. CheckKeyConfigValue
 * assigns a keyboard code or a pad button to one of three slots, and PadMaskToCode and
 * PadButtonName read a slot back. Each test starts from a default SystemState, and the fixture
 * collects the first line of each runtime error report so the tests can count and compare them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "presentation/key_config_values.h"
#include "presentation/key_names.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

namespace {

class shell_key_config : public ::testing::Test {
 protected:
  void SetUp() override {
    gSystemState = SystemState{};
    SetRuntimeErrorHandler([this](bool, std::string_view line1, std::string_view, std::string_view) {
      reports.emplace_back(line1);
    });
  }
  void TearDown() override {
    // Puts the global flags back, so later tests run outside test play and with language 1.
    SetRuntimeErrorHandler(nullptr);
    gTestPlay = 0;
    gMessageLanguage = 1;
  }
  std::vector<std::string> reports;
};

TEST_F(shell_key_config, KeyCodeNamesFollowTheTable) {
  gMessageLanguage = 0;
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {1, "ESC"},       {2, "1"},        {10, "9"},        {11, "0"},        {12, "-"},      {13, "???"},
      {14, "BS"},       {15, "TAB"},     {16, "Q"},        {25, "P"},        {26, "["},      {27, "]"},
      {28, "Enter"},    {29, "左Ctrl"},  {30, "A"},        {38, "L"},        {39, ";"},      {40, "???"},
      {42, "左Shift"},  {43, "\\"},      {125, "\\"},      {44, "Z"},        {50, "M"},      {51, ","},
      {52, "."},        {53, "/"},       {54, "右Shift"},  {55, "Num *"},    {56, "左Alt"},  {57, "SPACE"},
      {58, "Caps"},     {59, "F1"},      {68, "F10"},      {69, "NumLock"},  {70, "Scroll"}, {71, "Num 7"},
      {74, "Num -"},    {78, "Num +"},   {82, "Num 0"},    {83, "Num ."},    {84, "???"},    {87, "F11"},
      {88, "F12"},      {144, "^"},      {145, "@"},       {146, ":"},       {156, "Num Enter"},
      {157, "右Ctrl"},  {181, "Num /"},  {184, "右Alt"},   {197, "Pause"},   {199, "HOME"},  {200, "↑"},
      {201, "PageUp"},  {203, "←"},      {205, "→"},       {207, "END"},     {208, "↓"},     {209, "PageDown"},
      {211, "DEL"},     {0, "???"},      {255, "???"},     {-5, "???"},      {1000, "???"},
  };
  // The code is streamed with each failure, so a mismatch shows which entry broke.
  for (const Case& c : cases) EXPECT_EQ(KeyCodeName(c.code), c.name) << c.code;
  // With language 1 the left and right modifier names come out as English words.
  gMessageLanguage = 1;
  EXPECT_EQ(KeyCodeName(29), "Left Ctrl");
  EXPECT_EQ(KeyCodeName(184), "Right Alt");
}

TEST_F(shell_key_config, AssigningAUsedKeySwapsTheSlots) {
  // Keyboard values are stored as given, so slot 0 takes 145. The slot that already held 145 takes
  // slot 0's old 144, so the key is not held twice.
  CheckKeyConfigValue(145, 0, true);  // X to Confirm while Cancel holds X
  EXPECT_EQ(gSystemState.keyConfig.keyCodes[0], 145);
  EXPECT_EQ(gSystemState.keyConfig.keyCodes[1], 144) << "Cancel gets Confirm's old key";
  EXPECT_EQ(gSystemState.keyConfig.keyCodes[2], 146);
  // Pad values 301 to 320 name buttons 1 to 20 and are stored as the mask 1 << (button + 3), so
  // 303 gives 64. Slot 2 held 64, so it takes slot 1's old mask 32.
  CheckKeyConfigValue(303, 1, false);  // pad button 3 to Cancel while Sub Key holds it
  EXPECT_EQ(gSystemState.keyConfig.padMasks[1], 64);
  EXPECT_EQ(gSystemState.keyConfig.padMasks[2], 32);
  SystemState other;
  // The optional last argument sends the change to the given state. Here 320 is button 20, mask 1
  // << 23, written as 16 << 19.
  CheckKeyConfigValue(320, 2, false, &other);
  EXPECT_EQ(other.keyConfig.padMasks[2], 16 << 19);
  EXPECT_EQ(gSystemState.keyConfig.padMasks[2], 32) << "the given state, not the live one";
}

TEST_F(shell_key_config, OutOfRangeValuesAreReportedOnlyInTestPlay) {
  const KeyConfig before = gSystemState.keyConfig;
  // Outside test play, out-of-range values are dropped without a report. 300 and 321 lie outside
  // 301-320 for pads, and 99 lies below 100 for keyboards.
  for (int value : {300, 321}) CheckKeyConfigValue(value, 0, false);
  CheckKeyConfigValue(99, 0, true);
  EXPECT_TRUE(reports.empty());
  gTestPlay = 1;
  for (int value : {300, 321}) CheckKeyConfigValue(value, 0, false);
  CheckKeyConfigValue(356, 1, true);
  CheckKeyConfigValue(0, 1, true);
  // The four reports come from 300, 321, 356 and 0. The first names the pad range, the third names
  // the keyboard range, and no slot changes.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0], "ERROR: Set key(Pad) is outside the allowed range(301-320)");
  EXPECT_EQ(reports[2], "ERROR: Set key(Kb) is outside the allowed range(100-355)");
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(gSystemState.keyConfig.keyCodes[slot], before.keyCodes[slot]);
    EXPECT_EQ(gSystemState.keyConfig.padMasks[slot], before.padMasks[slot]);
  }
  CheckKeyConfigValue(150, 5, true);
  EXPECT_EQ(reports.size(), 4u) << "a slot outside 0-2 is ignored";
}

TEST_F(shell_key_config, CodesAndNamesOfTheConfiguredSlots) {
  EXPECT_EQ(PadMaskToCode(0, true), 144);
  EXPECT_EQ(PadMaskToCode(2, false), 303);
  // A slot past 2 maps to code 0.
  EXPECT_EQ(PadMaskToCode(3, false), 0);
  gSystemState.keyConfig.padMasks[1] = 48;
  // A mask with two bits set (48 is 16 | 32) matches no single button, so it gives code 0 and an
  // empty name.
  EXPECT_EQ(PadMaskToCode(1, false), 0) << "two buttons are no single code";
  EXPECT_EQ(PadButtonName(1, false), "");
  gMessageLanguage = 0;
  EXPECT_EQ(PadButtonName(2, false), "ボタン3");
  EXPECT_EQ(PadButtonName(0, true), "Z");
  gMessageLanguage = 1;
  EXPECT_EQ(PadButtonName(2, false), "Button 3");
  // The mask 1 << 23 names button 20.
  gSystemState.keyConfig.padMasks[0] = 16 << 19;
  EXPECT_EQ(PadButtonName(0, false), "Button 20");
  // A negative slot gives an empty name.
  EXPECT_EQ(PadButtonName(-1, true), "");
}

}  // namespace
