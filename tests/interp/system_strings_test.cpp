// System strings: texts of the live game read and stored by variable ID,
// whatever store they are reached through; the image name normalisation
// on long hostile texts; the pad names through the headless kit's pads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/files/start_paths.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_input.h"
#include "map/game_player.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "support/interpreter_fixture.h"

namespace {

// Each system string's ID is this base plus its index, so index 26 is ID 9'900'026.
constexpr int32_t kSystemString = 9'900'000;
const std::string kBackslash = "\x01\x02\x01";

class interp_system_strings : public InterpreterTest {
 protected:
  // InterpreterTest leaves gPlayer, gProxy and gProxyPort alone, so these tests reset or save them
  // here and restore them in TearDown.
  void SetUp() override {
    InterpreterTest::SetUp();
    gPlayer = Game_Player();
    savedProxy = gProxy;
    savedPort = gProxyPort;
  }
  void TearDown() override {
    gPlayer = Game_Player();
    gProxy = savedProxy;
    gProxyPort = savedPort;
    InterpreterTest::TearDown();
  }
  static std::string Read(int index) { return gVariableStore.GetStringVariable(kSystemString + index); }
  static void Store(int index, const std::string& text) {
    gVariableStore.SetStringVariable(kSystemString + index, nullptr, text);
  }
  std::string savedProxy;
  std::string savedPort;
};

TEST_F(interp_system_strings, UnlistedIndexesReadEmpty) {
  // Each unlisted index reads empty and ignores a store without reporting.
  for (int index : {0, 7, 9, 16, 22, 28, 32, 35, 50, 53, 56, 69, 72, 99'999}) {
    EXPECT_EQ(Read(index), "") << index;
    Store(index, "x");
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_system_strings, LiveTextsReadAndStored) {
  gRuntimeState.messageRequest.lastText = "last";
  // Choice item texts 0 to 9 map to indexes 40 to 49, so item 9 reads at index 49.
  gRuntimeState.choiceRequest.itemTexts[0] = "yes";
  gRuntimeState.choiceRequest.itemTexts[9] = "tenth";
  gRuntimeState.lastErrorText = "report";
  gSystemState.bgmFileName = "BGM/a.ogg";
  gSystemState.bgsFileName = "BGS/b.ogg";
  EXPECT_EQ(Read(25), "last");
  EXPECT_EQ(Read(40), "yes");
  EXPECT_EQ(Read(49), "tenth");
  EXPECT_EQ(Read(54), "report");
  EXPECT_EQ(Read(33), "BGM/a.ogg");
  EXPECT_EQ(Read(34), "BGS/b.ogg");
  EXPECT_EQ(Read(52), gDataFolder);

  // Read-only texts ignore stores, without a report.
  for (int index : {1, 25, 40, 54, 71}) Store(index, "changed");
  EXPECT_EQ(Read(25), "last");
  EXPECT_EQ(Read(40), "yes");
  EXPECT_EQ(Read(54), "report");
  EXPECT_TRUE(TakeReports().empty());

  // Index 20 stores the proxy host and index 21 the port. Indexes 26 and 27 are system strings 0
  // and 1.
  Store(20, "proxy.example");
  Store(21, "8080");
  EXPECT_EQ(gProxy, "proxy.example");
  EXPECT_EQ(Read(21), "8080");
  Store(26, "<<");
  Store(27, ">>");
  EXPECT_EQ(gSystemState.systemStrings[0], "<<");
  EXPECT_EQ(Read(27), ">>");

  // The panorama flag rises also for an unchanged text.
  gSystemState.codeTexts[0] = "same";
  gRuntimeState.panoramaFlag = 0;
  Store(30, "same");
  EXPECT_EQ(gRuntimeState.panoramaFlag, 1);
  Store(31, "fog");
  EXPECT_EQ(gRuntimeState.fogFlag, 1);
  EXPECT_EQ(Read(31), "fog");
}

// A save record's store reads and writes the live game.
TEST_F(interp_system_strings, SaveRecordStoreReachesTheLiveGame) {
  SystemState saved;
  saved.systemStrings[0] = "saved";
  // A copy of the store pointed at another system state still reads index 26 from gSystemState. It
  // also writes index 27 there, leaving the saved record unchanged.
  VariableStore store = gVariableStore;
  store.systemState = &saved;
  gSystemState.systemStrings[0] = "live";
  EXPECT_EQ(store.GetStringVariable(kSystemString + 26), "live");
  store.SetStringVariable(kSystemString + 27, nullptr, "after");
  EXPECT_EQ(gSystemState.systemStrings[1], "after");
  EXPECT_EQ(saved.systemStrings[1], "");
}

TEST_F(interp_system_strings, KeyAndButtonNames) {
  EXPECT_FALSE(Read(1).empty());
  EXPECT_EQ(Read(4), "ボタン1");
  gSystemState.keyConfig.padMasks[0] = 0;
  EXPECT_EQ(Read(4), "");
  // A mask with two bits set names nothing. 16 << 19 sets bit 23 alone, which index 5 reads as
  // button 20.
  gSystemState.keyConfig.padMasks[0] = 16 | 32;
  EXPECT_EQ(Read(4), "");
  gSystemState.keyConfig.padMasks[1] = 16 << 19;
  EXPECT_EQ(Read(5), "ボタン20");
}

TEST_F(interp_system_strings, CharacterImagesNormalised) {
  // The kBackslash bytes become a slash. For index 10 the result goes to the player's graphic
  // name, index 11 goes to follower 0, and index 15 goes to follower 4.
  Store(10, "Chara" + kBackslash + "Hero.png");
  EXPECT_EQ(gPlayer.graphicName, "Chara/Hero.png");
  EXPECT_EQ(Read(10), "Chara/Hero.png");
  // A run of slashes and escapes collapses to a single slash.
  Store(15, "A///B" + kBackslash + "/" + kBackslash + "C");
  EXPECT_EQ(gPlayer.followers[4].graphicName, "A/B/C");
  EXPECT_EQ(Read(15), "A/B/C");
  // The match is taken at the first position, so the first three bytes turn into the slash and the
  // remaining bytes stay as they are.
  EXPECT_EQ(NormaliseCharacterImageName(std::string("\x01\x02", 2) + kBackslash + "\x01"),
            std::string("/\x02\x01\x01", 4));

  // A megabyte of escapes and slashes: one linear pass.
  std::string hostile;
  while (hostile.size() < 1'000'000) hostile += kBackslash + "//";
  Store(11, hostile);
  // The whole text collapses to one slash.
  EXPECT_EQ(gPlayer.followers[0].graphicName, "/");
  Store(26, hostile);
  // System string 0 is not normalised and keeps every byte.
  EXPECT_EQ(Read(26).size(), hostile.size());
}

// The call path names the caller first and the running common event last;
// "" while no interpreter runs.
TEST_F(interp_system_strings, CallPathOfTheRunningEvent) {
  EXPECT_EQ(Read(55), "");
  // Common event 1 copies system string 55 into S(1) while it runs as the called event.
  SetCommonEvent(1, EventScript().OperateString(S(1), StringWord(1, 0x000), kSystemString + 55));
  EventInterpreter interpreter;
  StartOn(interpreter, EventScript().Wait(1).CallCommonEvent(1), 0);
  // The loop runs at most ten frames and stops once the interpreter has no lines left. The wait
  // puts the call in a later frame.
  for (int frame = 0; frame < 10 && !interpreter.lines.IsNone(); ++frame) RunFrames(interpreter);
  const std::string path = gVariableStore.GetStringVariable(S(1));
  const size_t arrow = path.find(" -> ");
  ASSERT_NE(arrow, std::string::npos) << path;
  EXPECT_EQ(path.find("Common0"), 0u) << path;
  EXPECT_LT(arrow, path.find("Common1")) << path;
  // Once the interpreter has finished, index 55 reads empty again.
  EXPECT_EQ(Read(55), "");
}

TEST_F(interp_system_strings, FirstPadNameAndType) {
  EXPECT_EQ(Read(70), "");
  EXPECT_EQ(Read(71), "");
  const char* names[] = {"UNKNOWN",       "XBOX_360",         "XBOX_ONE",         "PS_DUAL_SHOCK_3",
                         "PS_DUAL_SHOCK_4", "PS_DUAL_SENSE",  "SWITCH_JOY_CON_L", "SWITCH_JOY_CON_R",
                         "SWITCH_PRO_CON",  "SWITCH_HORI_PAD"};
  // Pads are tested one at a time: each type is added, read as the first pad's name (index 70) and
  // type name (index 71), then removed.
  for (int type = 0; type <= 9; ++type) {
    const int slot = KitHeadlessAddPad(type, "Pad " + std::to_string(type));
    EXPECT_EQ(Read(70), "Pad " + std::to_string(type));
    EXPECT_EQ(Read(71), names[type]) << type;
    KitHeadlessRemovePad(slot);
  }
}

}  // namespace
