// Text codes in the running program: the real player on the headless kit
// expands a message text against its live variable store and User DB, and
// reads an old save's Variable DB block through the saved-text upgrader that
// start-up installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/game_folder_builder.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kHookFrame = 5;
constexpr int kFramesRun = 10;
constexpr int kSystemDbTypes = 24;
constexpr int kNormalVariableType = 14;
constexpr int kNormalVariables = 10;
// The first save version whose texts hold commands in the current form.
constexpr int16_t kOldSaveVersion = 124;

std::string Hex(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof(digits), "%02X ", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

// The start-up game with ten normal variables, a User DB whose type 2 names
// its Data, and a Variable DB type of a number and a text field.
GameFolderContent TextCodesGame() {
  GameFolderContent game = StartupGameContent();
  GameDatabases& databases = *game.databases;
  GameDatabaseFiles& system = databases.systemDb;
  while (system.dat.types.size() < static_cast<size_t>(kSystemDbTypes)) {
    system.dat.types.push_back(DatabaseDatType{MakeDatabaseContent({}, {})});
    system.definitions.push_back(MakeDatabaseType("Type" + std::to_string(system.definitions.size()), {}, {}));
  }
  system.dat.types[kNormalVariableType].content =
      MakeDatabaseContent({}, std::vector<DatabaseDataEntry>(kNormalVariables));
  GameDatabaseFiles& user = databases.userDb;
  DatabaseDataEntry item;
  item.numbers = {0};
  item.strings = {};
  while (user.dat.types.size() <= 2) {
    user.dat.types.push_back(DatabaseDatType{MakeDatabaseContent({1000}, {item, item, item, item})});
    user.definitions.push_back(MakeDatabaseType("Items", {"Price"}, {"Herb", "Potion", "Rope", "Sword"}));
  }
  GameDatabaseFiles& variables = databases.variableDb;
  DatabaseDataEntry counter;
  counter.numbers = {0};
  counter.strings = {""};
  variables.dat.types = {DatabaseDatType{MakeDatabaseContent({1000, 2000}, {counter})}};
  variables.definitions = {MakeDatabaseType("Counters", {"Count", "Note"}, {"Steps"})};
  return game;
}

// A Variable DB block as an old save holds it: its text keeps the two-byte
// form of a colour command.
std::vector<uint8_t> OldVariableDbBlock(const std::string& text) {
  Database saved;
  DatabaseDataEntry entry;
  entry.numbers = {7};
  entry.strings = {text};
  saved.contents.push_back(MakeDatabaseContent({1000, 2000}, {entry}));
  gSaveStream.BeginPass(true);
  saved.WriteSaveData();
  gSaveStream.BeginPass(false);
  saved.WriteSaveData();
  const std::string_view written = gSaveStream.Written();
  return std::vector<uint8_t>(written.begin(), written.end());
}

TEST(shell_textcodes_e2e, ExpandsAgainstTheLiveGameAndUpgradesOldSaves) {
  TempGameFolder folder("vesk-textcodes");
  BuildGameFolder(folder, TextCodesGame(), GameFolderForm::kPlain);
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFramesRun)}};
  options.beforeRun = [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] {
      static int frame = 0;
      if (++frame != kHookFrame) return;
      gVariableStore.SetVariable(2'000'003, -5);
      facts["expanded"] = Hex(ExpandTextCodes("@12\n\\v[3] \\udb[2:3] \\c[12]x", -1, -1, 0, false, false, nullptr,
                                              nullptr, true));
      facts["systemValue0"] = std::to_string(gVariableStore.GetVariable(9'000'000));

      const std::vector<uint8_t> block = OldVariableDbBlock(std::string("\x01\x02\x0E\x0E\x1A\x01", 6) + "red");
      gSaveStream.LoadBytes(block);
      gSaveStream.utf8 = 1;
      gSaveStream.version = kOldSaveVersion;
      facts["blockRead"] = gVariableDb.ReadSaveData() ? "1" : "0";
      facts["note"] = Hex(gVariableDb.ReadString(0, 0, 1));
      gSaveStream.Release();
    });
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["expanded"], Hex("-5 Sword " + std::string("\x01\x06\x02\x0E\x0E\x1A\x01", 7) + "x"));
  // "@12" went to the store as system value 0.
  EXPECT_EQ(facts["systemValue0"], "12");
  EXPECT_EQ(facts["blockRead"], "1");
  EXPECT_EQ(facts["note"], Hex(std::string("\x01\x06\x02\x0E\x0E\x1A\x01", 7) + "red"));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Game_ErrorLog.txt")))
      << ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
}

}  // namespace
