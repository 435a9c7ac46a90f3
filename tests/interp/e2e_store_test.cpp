// The store of a finished run, as a test or a person looks at it: the real
// player on the headless backend writes VESK_DUMP_VARIABLES as it ends, and
// vesk-dump --variables prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "interpreter/variables_dump.h"
#include "shell/run/shutdown.h"
#include "shell/run/variables_dump_hook.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kDumpName = "vars.bin";

// A game whose System DB sizes the normal variables (type 14) and spare
// set 1 (type 15) as given, with three common events.
void BuildGame(const TempGameFolder& folder, const std::vector<int>& setSizes) {
  StartupGameOptions options;
  options.variableSetSizes = setSizes;
  GameFolderContent game = StartupGameContent(options);
  game.commonEvents->events.resize(3, game.commonEvents->events.front());
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
}

// Runs the player 30 frames in folder with the dump asked for; the dump's
// bytes.
std::vector<uint8_t> RunAndDump(const TempGameFolder& folder, const InputScriptWriter& input = {}) {
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {}, folder.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", "30"},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"VESK_DUMP_VARIABLES", kDumpName},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  const std::string bytes = ReadWholeFile(folder.PathOf(kDumpName));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The store part of a dump, read as a save load reads it; the bytes after it
// (the Variable DB block) in rest.
VariableStore ReadStorePart(const std::vector<uint8_t>& dump, std::vector<uint8_t>& rest) {
  gCommonEvents.clear();
  VariableStore store{VariableStore::BeforeStartup{}};
  gSaveStream.LoadBytes(dump);
  gSaveStream.utf8 = 1;
  EXPECT_TRUE(store.ReadVariableStore(false));
  rest.assign(dump.begin() + gSaveStream.position, dump.end());
  gSaveStream.Release();
  ResizeCommonEvents(gCommonEvents, 1);
  return store;
}

TEST(interp_e2e_store, AFreshGameDumpsItsFreshStore) {
  TempGameFolder folder("vesk-e2e-store");
  BuildGame(folder, {50, 5});
  const std::vector<uint8_t> dump = RunAndDump(folder);
  ASSERT_GT(dump.size(), 4u);
  std::vector<uint8_t> block;
  const VariableStore store = ReadStorePart(dump, block);
  EXPECT_TRUE(store.selfVariables.empty());
  ASSERT_EQ(store.numberSets.size(), 10u);
  EXPECT_EQ(store.numberSets[0], std::vector<int32_t>(50, 0));
  EXPECT_EQ(store.numberSets[1], std::vector<int32_t>(5, 0));
  for (size_t i = 2; i < 10; ++i) EXPECT_TRUE(store.numberSets[i].empty()) << i;
  EXPECT_TRUE(store.stringVariables.empty());
  EXPECT_EQ(store.commonSelfNumbers, std::vector<std::vector<int32_t>>(3, std::vector<int32_t>(100, 0)));
  EXPECT_EQ(store.commonSelfStrings, std::vector<std::vector<std::string>>(3, std::vector<std::string>(5)));
  // Then the game's Variable DB block: "o" and one type.
  ASSERT_GE(block.size(), 5u);
  EXPECT_EQ(block[0], 'o');
  EXPECT_EQ(block[1], 1);

  std::string out;
  std::string err;
  EXPECT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  EXPECT_NE(out.find("\nset 0 size=50\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nset 1 size=5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\ncommon-self numbers=3 strings=3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n[variable-db] types=1\n"), std::string::npos) << out;

  // F12 at frame 10 returns to the title: the run ends with the same fresh
  // store (the seed may differ).
  InputScriptWriter f12;
  f12.KeyDown(10, "F12").KeyUp(12, "F12");
  const std::vector<uint8_t> again = RunAndDump(folder, f12);
  ASSERT_EQ(again.size(), dump.size());
  EXPECT_TRUE(std::equal(dump.begin() + 4, dump.end(), again.begin() + 4));
}

TEST(interp_e2e_store, FifteenSystemDbTypesGiveNoSets) {
  TempGameFolder folder("vesk-e2e-store");
  BuildGame(folder, {50});
  std::vector<uint8_t> block;
  const VariableStore store = ReadStorePart(RunAndDump(folder), block);
  EXPECT_EQ(store.numberSets, std::vector<std::vector<int32_t>>(10));
}

TEST(interp_e2e_store, TheHookWritesOnlyWhenAskedAfterAReset) {
  TempGameFolder folder("vesk-e2e-store");
  const std::string path = folder.PathOf(kDumpName);
  gShutdownFacts.firstResetDone = true;
  unsetenv(kDumpVariablesEnvironment);
  WriteVariablesDumpWhenAsked();
  EXPECT_TRUE(ReadWholeFile(path).empty());
  setenv(kDumpVariablesEnvironment, path.c_str(), 1);
  gShutdownFacts.firstResetDone = false;
  WriteVariablesDumpWhenAsked();
  EXPECT_TRUE(ReadWholeFile(path).empty());
  gShutdownFacts.firstResetDone = true;
  WriteVariablesDumpWhenAsked();
  EXPECT_EQ(ReadWholeFile(path), WriteVariablesDump(gVariableStore, gVariableDb));
  // A folder that does not exist: told on standard error, nothing else.
  setenv(kDumpVariablesEnvironment, folder.PathOf("missing/vars.bin").c_str(), 1);
  testing::internal::CaptureStderr();
  WriteVariablesDumpWhenAsked();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("missing/vars.bin"), std::string::npos);
  unsetenv(kDumpVariablesEnvironment);
  gShutdownFacts.firstResetDone = false;
}

}  // namespace
