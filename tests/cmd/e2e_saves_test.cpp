// Saves in the real player, headless. Run 1 finds no save in slot 1
// (its number reads 0 through command 221), sets a number, a string and a
// Variable DB cell, saves to slot 1 with command 220 and ends. Run 2 finds
// the save and loads it; the loaded game goes on with the same event,
// which now sees the mark set before the save and saves to slot 2. Both saves are then read back here and hold the same game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/saves/save_cache.h"
#include "data/saves/save_files.h"
#include "data/saves/save_paths.h"
#include "shell_e2e/support/subprocess_run.h"

namespace {

constexpr const char* kTitle = "Save Test";
constexpr int32_t kDone = 2'000'199;
constexpr int32_t kFoundSave = 2'000'001;
constexpr int32_t kNumber = 2'000'002;
constexpr int32_t kText = 3'000'001;
// Variable DB type 0, Data 0, field 0.
constexpr int32_t kDbCell = 1'100'000'000;
// Set just before the save: the loaded game sees it, a fresh one does not.
constexpr int32_t kSavedMark = 2'000'003;
constexpr int32_t kSave = 0;
constexpr int32_t kLoad = 1;

EventScript& SetNumber(EventScript& script, int32_t id, int32_t value) {
  return script.OperateVariable(id, value, -1, VariableWord(0, 5, kVarLiteralA | kVarLiteralB));
}

std::vector<EventLine> EventLines() {
  EventScript script;
  // After the load: the loaded game saves itself again, to slot 2.
  script.BranchOnNumbers({{kSavedMark, 1, kCompareEqual}}).Case(1).SaveOrLoad(kSave, 2).EndGame().EndBranch();
  script.ReadSavedVariable(kFoundSave, 1, kNumber);
  script.BranchOnNumbers({{kFoundSave, 0, kCompareEqual}}).Case(1);
  SetNumber(script, kNumber, 1234);
  SetNumber(script, kDbCell, 77);
  SetNumber(script, kSavedMark, 1);
  script.OperateString(kText, StringWord(0, 0x000), 0, "saved text");
  script.SaveOrLoad(kSave, 1).EndGame();
  script.Else().SaveOrLoad(kLoad, 1).EndBranch();
  script.Wait(1);
  return script.Lines();
}

void RunPlayer(const TempGameFolder& folder, int frames) {
  InputScriptWriter input;
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run = RunSubprocess(VESK_PLAYER, {}, folder.Path(),
                                             HeadlessPlayerEnvironment(frames, folder.PathOf("input.txt"), ""), 60);
  ASSERT_TRUE(run.exited) << run.standardError << ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

TEST(save_e2e, SavedInOneRunLoadedAndSavedAgainInTheNext) {
  TempGameFolder folder("vesk-e2e-saves");
  StartupGameOptions options;
  options.title = kTitle;
  options.variableSetSizes = {200, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  GameFolderContent game = StartupGameContent(options);
  SetOnlyAutoRunCommonEvent(game, EventLines(), kDone);
  BuildGameFolder(folder, game, GameFolderForm::kPlain);

  RunPlayer(folder, 300);
  const std::string first = folder.PathOf("Save/SaveData01.sav");
  ASSERT_TRUE(std::filesystem::exists(first));
  const std::vector<uint8_t> firstBytes = folder.ReadFile("Save/SaveData01.sav");
  ASSERT_GT(firstBytes.size(), 21u);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Save/SaveData02.sav")));

  RunPlayer(folder, 300);
  EXPECT_EQ(folder.ReadFile("Save/SaveData01.sav"), firstBytes);
  ASSERT_TRUE(std::filesystem::exists(folder.PathOf("Save/SaveData02.sav")))
      << ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));

  // Both saves read back as records of this game.
  gExeFolder = folder.Path() + "/";
  gPathPrefix = gExeFolder + "Data/";
  gGameInfo.strings.assign(1, kTitle);
  gSaveCache = SaveCache();
  for (int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(ReadSaveVariable(slot, kNumber, "Save/SaveData"), 1234);
    EXPECT_EQ(ReadSaveStringVariable(slot, kText, "Save/SaveData"), "saved text");
    EXPECT_EQ(ReadSaveVariable(slot, kDbCell, "Save/SaveData"), 77);
  }
  const SaveRecord& one = gSaveCache.records.at(MakeSavePath(1, "Save/SaveData").key);
  const SaveRecord& two = gSaveCache.records.at(MakeSavePath(2, "Save/SaveData").key);
  EXPECT_EQ(one.map.mapNumber, two.map.mapNumber);
  EXPECT_GE(one.map.mapNumber, 0);
  EXPECT_EQ(one.player.x, two.player.x);
  EXPECT_EQ(one.player.y, two.player.y);
  EXPECT_EQ(one.variables.numberSets, two.variables.numberSets);
  EXPECT_EQ(one.variables.stringVariables, two.variables.stringVariables);
  gSaveCache = SaveCache();
  gExeFolder.clear();
  gPathPrefix.clear();
}

}  // namespace
