// The error game as a player meets it: a Japanese game whose System DB type
// 7 has no Data. Each reset reports the missing start position three times;
// Confirm held from the start ends every report, F12 at present 100 returns
// to the title (a second reset, three more reports), and the run ends after
// 200 presents with Game.ini written back.
#include <gtest/gtest.h>

#include <string>

#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kMissingStartLine = "【システムDB】エラー：タイプ 7 に存在しないデータ番号 0 を読みに行っています";
constexpr const char* kLogSeparatorLine = "--------------------\r\r\n";
constexpr int kReportsExpected = 6;

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

std::string RunErrorGame(const std::string& locale, TempGameFolder& folder) {
  StartupGameOptions game;
  game.startPosition = false;
  BuildStartupGame(folder, game, GameFolderForm::kPlain);
  InputScriptWriter script;
  script.KeyDown(0, "Z").KeyDown(100, "F12").KeyUp(103, "F12");
  folder.WriteFile("input.txt", script.Script());
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER_E2E, {}, folder.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", "200"},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"LANG", locale},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(ReadWholeFile(folder.PathOf("Game.ini")).find("Start=0"), std::string::npos);
  return ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
}

TEST(shell_e2e_error_game, SixReportsInJapanese) {
  TempGameFolder folder("vesk-e2e");
  const std::string log = RunErrorGame("ja_JP.UTF-8", folder);
  EXPECT_EQ(CountOf(log, kLogSeparatorLine), kReportsExpected) << log;
  EXPECT_EQ(CountOf(log, "\r\r\n"), kReportsExpected * 4) << log;
  EXPECT_EQ(log.rfind(std::string(kMissingStartLine) + "\r\r\n", 0), 0u) << log;
}

TEST(shell_e2e_error_game, SixReportsInEnglish) {
  TempGameFolder folder("vesk-e2e");
  const std::string log = RunErrorGame("C", folder);
  // The catalogue's row, filled in the order the database reader passes
  // its values (database name, type, Data).
  gMessageLanguage = 1;
  std::string english = LocalizeMessage("【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています");
  english.replace(english.find("%s"), 2, LocalizeMessage("システムDB"));
  english.replace(english.find("%d"), 2, "7");
  english.replace(english.find("%d"), 2, "0");
  EXPECT_EQ(CountOf(log, kLogSeparatorLine), kReportsExpected) << log;
  EXPECT_EQ(log.rfind(english + "\r\r\n", 0), 0u) << log;
}

}  // namespace
