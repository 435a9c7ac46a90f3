// System values, a system string and a party property in the real player,
// headless: a 640 x 480 game (tiles of 32, the player starting at tile
// 9, 7) whose auto-run common event branches on the game's width, its
// screen size, the data folder and the player's X, sets a flag in each
// case, counts to 100 in a counted loop, writes a Variable DB cell past its
// type, and ends the game. The common events run as the speed-up pass made
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kDumpName = "vars.bin";
constexpr int32_t V(int32_t n) { return 2'000'000 + n; }
// Variable DB type 0, Data 5, field 0: past the type's Data.
constexpr int32_t kPastTheTypeData = 5;

EventScript& SetFlag(EventScript& script, int32_t id) {
  return script.OperateVariable(id, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
}

void BuildSystemGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  options.variableSetSizes = {50, 0};
  GameFolderContent game = StartupGameContent(options);

  EventScript script;
  script.BranchOnNumbers({{9'000'116, 640, kCompareEqual}}).Case(1);
  SetFlag(script, V(1)).EndBranch();
  script.BranchOnNumbers({{9'000'084, 1, kCompareEqual}}).Case(1);
  SetFlag(script, V(2)).EndBranch();
  script.BranchOnStrings({{9'900'052, "Data/"}}).Case(1);
  SetFlag(script, V(3)).EndBranch();
  script.BranchOnNumbers({{9'180'000, 9, kCompareEqual}}).Case(1);
  SetFlag(script, V(4)).EndBranch();
  script.LoopTimes(100).OperateVariable(V(5), 1, 0, VariableWord(1, 0, kVarLiteralA | kVarLiteralB)).EndLoop();
  script.OperateDatabase(0, kPastTheTypeData, 0, DatabaseWord(0, kDbWrite), 77);
  SetFlag(script, V(0)).EndGame();

  CommonEventEntry autoRun = game.commonEvents->events.front();
  autoRun.record.lines = script.Lines();
  autoRun.record.startCondition = (kCompareEqual << 4) | 1;
  autoRun.record.conditionVariable = V(0);
  autoRun.record.conditionValue = 0;
  game.commonEvents->events = {autoRun};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
}

TEST(interp_e2e_system, BranchesOnSystemValuesStringsAndThePlayer) {
  TempGameFolder folder("vesk-e2e-system");
  BuildSystemGame(folder);
  // Confirm held: a report would end at once rather than wait.
  InputScriptWriter input;
  input.KeyDown(0, "Z");
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run = RunSubprocess(
      VESK_PLAYER, {}, folder.Path(), HeadlessPlayerEnvironment(600, folder.PathOf("input.txt"), kDumpName), 120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  // No report: every line ran as written.
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Game_ErrorLog.txt")), "");

  std::string out;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(out.find("set 0 index=" + std::to_string(n) + " value=1\n"), std::string::npos) << n << "\n" << out;
  }
  EXPECT_NE(out.find("set 0 index=5 value=100\n"), std::string::npos) << out;
  EXPECT_NE(out.find("cell type=0 data=5 field=0 value=77"), std::string::npos) << out;
}

}  // namespace
