// Events running in the real player, headless: an auto-run common event
// branches on a User DB cell, loops, reads a Variable DB cell past its type
// inside a branch (data of version 318 grows the type on reads) and
// requests a second common event, which waits and ends the game. The
// withdrawn speech command reports where it stands each time it runs;
// Confirm held by the input script ends every report.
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
// User DB type 0 ("Actors"), Data 0, field 1 (the level).
constexpr int32_t kHeroLevelId = 1'000'000'001;
// Variable DB type 0, Data 5, field 0: past the type's two Data.
constexpr int32_t kCounterFiveId = 1'100'000'500;
constexpr const char* kSpeechMessage =
    "【合成音声】＜エラー＞ VESK RPGエディターVer2.00より、合成音声機能は使用できなくなりました。";

void BuildFlowGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  options.dataVersion = 318;
  options.variableSetSizes = {50};
  GameFolderContent game = StartupGameContent(options);
  // The hero's level is 7; the counters type gets a second Data.
  game.databases->userDb.dat.types[0].content.entries[0].numbers = {7};
  auto& counters = game.databases->variableDb.dat.types[0].content.entries;
  counters.push_back(counters.front());
  game.databases->variableDb.definitions[0].dataNames.push_back("Second");

  // Common event 0, auto-run while normal variable 0 is 0:
  //  0 111 hero level = 7    1 401 1    2 141    3 499
  //  4 179 3                 5 141      6 498
  //  7 111 counter 5 = 0     8 401 1    9 103    10 499
  //  11 211 common event 1   12 end
  EventScript first;
  first.BranchOnNumbers({{kHeroLevelId, 7, kCompareEqual}})
      .Case(1)
      .SpeechSynthesis()
      .EndBranch()
      .LoopTimes(3)
      .SpeechSynthesis()
      .EndLoop()
      .BranchOnNumbers({{kCounterFiveId, 0, kCompareEqual}})
      .Case(1)
      .Comment("read")
      .EndBranch()
      .RequestCommonEvent(1);
  CommonEventEntry autoRun = game.commonEvents->events.front();
  autoRun.record.lines = first.Lines();
  autoRun.record.startCondition = (kCompareEqual << 4) | 1;
  autoRun.record.conditionVariable = 2'000'000;
  autoRun.record.conditionValue = 0;
  CommonEventEntry second = game.commonEvents->events.front();
  second.record.id = 1;
  second.record.name = "End";
  second.record.lines = EventScript().Wait(30).EndGame().Lines();
  game.commonEvents->events = {autoRun, second};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
}

std::vector<std::string> ReportLocations(const std::string& log) {
  std::vector<std::string> places;
  const std::string start = std::string(kSpeechMessage) + "\r\r\n";
  for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    // Line 2 is the second text, line 3 the location.
    const size_t second = log.find("\r\r\n", at + start.size());
    const size_t third = log.find("\r\r\n", second + 3);
    places.push_back(log.substr(second + 3, third - second - 3));
  }
  return places;
}

TEST(interp_e2e_flow, BranchesLoopsAReadPastTheTypeAndTheEndOfTheGame) {
  TempGameFolder folder("vesk-e2e-flow");
  BuildFlowGame(folder);
  InputScriptWriter input;
  input.KeyDown(0, "Z");
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {}, folder.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", "600"},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"VESK_DUMP_VARIABLES", kDumpName},
                     {"LANG", "ja_JP.UTF-8"},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(ReadWholeFile(folder.PathOf("Game.ini")).find("Start=0"), std::string::npos);

  // Exactly four reports: had the end of the game not come, the auto-run
  // event would have started again and reported more.
  const std::string log = ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  const std::vector<std::string> places = ReportLocations(log);
  const std::vector<std::string> expected = {"処理地点:【コモンEv 0 行 2 】", "処理地点:【コモンEv 0 行 5 】",
                                             "処理地点:【コモンEv 0 行 5 】", "処理地点:【コモンEv 0 行 5 】"};
  EXPECT_EQ(places, expected) << log;

  std::string out;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  EXPECT_NE(out.find("cell type=0 data=5 field=0 value=0"), std::string::npos) << out;
  EXPECT_EQ(out.find("cell type=0 data=6 "), std::string::npos) << out;
}

}  // namespace
