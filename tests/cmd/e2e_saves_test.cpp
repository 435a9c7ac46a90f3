// Saves in the real player, headless. Run 1 finds no save in slot 1 (its
// system value 24, "the record holds a file's data", reads 0 through
// command 221), sets a number, a string and a Variable DB cell (by its
// variable ID), saves to slot 1 with command 220 and ends with command 175.
// Run 2 reads 1 from the same value and loads the save; the loaded game's
// auto-run event sees the mark set before the save and saves to slot 2.
// Both saves are then read back here and hold the same game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/save_stream.h"
#include "interpreter/variable_ids.h"
#include "presentation/pictures/picture_save.h"
#include "presentation/system_state_save.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_dump/variables_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kTitle = "Save Test";
constexpr const char* kDumpName = "vars.bin";
constexpr const char* kPrefix = "Save/SaveData";
constexpr int32_t kDone = 2'000'199;
// System value 24 of slot 1 is read into this (index 1 of the normal
// variables); it starts at -5 so the dump shows the read.
constexpr int32_t kFoundSave = 2'000'001;
constexpr int32_t kFoundSaveIndex = 1;
constexpr int32_t kNotRead = -5;
constexpr int32_t kNumber = 2'000'002;
constexpr int32_t kText = 3'000'001;
// Variable DB type 0, Data 0, field 0.
constexpr int32_t kDbCell = 1'100'000'000;
// Set just before the save: the loaded game sees it, a fresh one does not.
constexpr int32_t kSavedMark = 2'000'003;
constexpr int32_t kSavedMarkIndex = 3;
constexpr int32_t kRestoredFromSave = SystemValueIds.first + 24;
constexpr int32_t kSave = 0;
constexpr int32_t kLoad = 1;

EventScript& SetNumber(EventScript& script, int32_t id, int32_t value) {
  return script.OperateVariable(id, value, -1, VariableWord(0, 5, kVarLiteralA | kVarLiteralB));
}

std::vector<EventLine> EventLines() {
  EventScript script;
  // After the load: the loaded game saves itself again, to slot 2.
  script.BranchOnNumbers({{kSavedMark, 1, kCompareEqual}}).Case(1).SaveOrLoad(kSave, 2).EndGame().EndBranch();
  SetNumber(script, kFoundSave, kNotRead);
  script.ReadSavedVariable(kFoundSave, 1, kRestoredFromSave);
  // No save: make one. A save: load it. Anything else does neither.
  script.BranchOnNumbers({{kFoundSave, 0, kCompareEqual}, {kFoundSave, 1, kCompareEqual}}).Case(1);
  SetNumber(script, kNumber, 1234);
  SetNumber(script, kDbCell, 77);
  SetNumber(script, kSavedMark, 1);
  script.OperateString(kText, StringWord(0, 0x000), 0, "saved text");
  script.SaveOrLoad(kSave, 1).EndGame();
  script.Case(2).SaveOrLoad(kLoad, 1).EndBranch();
  script.Wait(1);
  return script.Lines();
}

// Runs the player and gives the normal variables of its dump at the end.
std::map<int32_t, int32_t> RunPlayer(const TempGameFolder& folder, int frames) {
  InputScriptWriter input;
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run = RunSubprocess(
      VESK_PLAYER, {}, folder.Path(), HeadlessPlayerEnvironment(frames, folder.PathOf("input.txt"), kDumpName), 60);
  EXPECT_TRUE(run.exited) << run.standardError << ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::string out;
  std::string err;
  EXPECT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  std::filesystem::remove(folder.PathOf(kDumpName));
  return NormalVariablesOfDumpText(out);
}

int32_t ValueOf(const std::map<int32_t, int32_t>& values, int32_t index) {
  const auto found = values.find(index);
  return found != values.end() ? found->second : 0;
}

// The bytes one part writer gives, through both passes of the save stream.
std::string PartBytes(const std::function<void()>& write) {
  SaveStream& stream = gSaveStream;
  stream.BeginPass(true);
  stream.version = kSaveDataVersion;
  write();
  stream.BeginPass(false);
  write();
  std::string bytes(stream.Written());
  stream.Release();
  return bytes;
}

// Every part of the record as the save writes it, by name.
std::map<std::string, std::string> Parts(SaveRecord& record) {
  return {
      {"map", PartBytes([&] { MapState::WriteSaveData(record.map); })},
      {"system", PartBytes([&] { WriteSystemState(record.system); })},
      {"variables", PartBytes([&] { record.variables.WriteVariableStore(); })},
      {"player", PartBytes([&] { Game_Player::WriteSaveData(record.player); })},
      {"pictures", PartBytes([&] {
         gSaveStream.WriteInt16(static_cast<int16_t>(record.pictures.pictures.size()));
         for (const Picture& picture : record.pictures.pictures) WritePicture(picture);
       })},
      {"variableDb", PartBytes([&] { record.variableDb.WriteSaveData(); })},
  };
}

TEST(save_e2e, SavedInOneRunLoadedAndSavedAgainInTheNext) {
  TempGameFolder folder("vesk-e2e-saves");
  StartupGameOptions options;
  options.title = kTitle;
  options.variableSetSizes = {200, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  GameFolderContent game = StartupGameContent(options);
  SetOnlyAutoRunCommonEvent(game, EventLines(), kDone);
  BuildGameFolder(folder, game, GameFolderForm::kPlain);

  const std::map<int32_t, int32_t> first = RunPlayer(folder, 300);
  EXPECT_EQ(ValueOf(first, kFoundSaveIndex), 0);
  EXPECT_EQ(ValueOf(first, kSavedMarkIndex), 1);
  ASSERT_TRUE(std::filesystem::exists(folder.PathOf("Save/SaveData01.sav")));
  const std::vector<uint8_t> firstBytes = folder.ReadFile("Save/SaveData01.sav");
  // The whole file: 20 header bytes, the body from the start marker to the
  // end marker.
  ASSERT_GT(firstBytes.size(), static_cast<size_t>(kSaveHeaderBytes) + 1);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Save/SaveData02.sav")));

  // The loaded game ends the run: its variables are those of the save.
  const std::map<int32_t, int32_t> second = RunPlayer(folder, 300);
  EXPECT_EQ(ValueOf(second, kFoundSaveIndex), 0);
  EXPECT_EQ(ValueOf(second, kSavedMarkIndex), 1);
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
    ASSERT_TRUE(LoadSaveFile(slot, false, false, kPrefix));
    EXPECT_EQ(ReadSaveVariable(slot, kRestoredFromSave, kPrefix), 1);
    EXPECT_EQ(ReadSaveVariable(slot, kNumber, kPrefix), 1234);
    EXPECT_EQ(ReadSaveStringVariable(slot, kText, kPrefix), "saved text");
    EXPECT_EQ(ReadSaveVariable(slot, kDbCell, kPrefix), 77);
  }
  SaveRecord& one = gSaveCache.records.at(MakeSavePath(1, kPrefix).key);
  SaveRecord& two = gSaveCache.records.at(MakeSavePath(2, kPrefix).key);
  EXPECT_GE(one.map.mapNumber, 0);
  // The play time and the frame counter of inline images (system value
  // 28) go on across the runs; everything else is the same game.
  EXPECT_LE(one.system.playSeconds, two.system.playSeconds);
  two.system.playSeconds = one.system.playSeconds;
  two.system.systemValue28 = one.system.systemValue28;
  const std::map<std::string, std::string> oneParts = Parts(one);
  const std::map<std::string, std::string> twoParts = Parts(two);
  for (const auto& [name, bytes] : oneParts) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, twoParts.at(name));
  }
  gSaveCache = SaveCache();
  gExeFolder.clear();
  gPathPrefix.clear();
  gGameInfo.strings.clear();
}

}  // namespace
