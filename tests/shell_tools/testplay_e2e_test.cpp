// A test play of the real player on the headless kit, with the debug window
// open from the start, on a game that raises one report: the save button
// writes DebugLog.txt with the report in the data's code page, Scroll Lock
// takes one screenshot of the game's size, F7 and F9 open and close their
// panels, F12 returns to the title, and the run ends cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/input_script_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/testplay_game_builder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "kit/headless/kit_headless.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/debug_text_state.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "shell/tools/debug_panels.h"
#include "support/player_child.h"

namespace {

constexpr int kFramesRun = 220;

// The PNG's width and height from its header.
std::pair<int, int> PngSize(const std::string& bytes) {
  auto at = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
  if (bytes.size() < 24) return {0, 0};
  return {at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19), at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23)};
}

TEST(shell_testplay_e2e, TheToolsOfATestPlay) {
  TempGameFolder folder("vesk-testplay-e2e");
  BuildGameFolder(folder, TestPlayGameContent(), GameFolderForm::kPlain);
  InputScriptWriter script;
  // Confirm ends the first report, the save button's notice, and the
  // report of the game started again after F12.
  script.Hold(0, "Z", 10);
  ClickDebugLogSave(script, 20);
  script.Hold(21, "Z", 6);
  // Scroll Lock, then Escape in the screenshot's notice.
  script.KeyDown(40, "SCROLLLOCK").KeyUp(41, "SCROLLLOCK").Hold(41, "ESCAPE", 2);
  // F7, then Cancel in the picture panel.
  script.Hold(60, "F7", 1).Hold(61, "X", 2);
  // F9, then Confirm held through the variable panel's pages.
  script.Hold(80, "F9", 1).Hold(81, "Z", 60);
  script.Hold(160, "F12", 1).Hold(162, "Z", 10);
  folder.WriteFile("input.txt", script.Script());

  PlayerChildOptions run;
  run.arguments = TestPlayArguments();
  run.environment = {{"VESK_FRAMES", std::to_string(kFramesRun)},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"LANG", "ja_JP.UTF-8"},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""}};
  run.beforeRun = [](ChildFacts& facts) {
    // The frame's keys note what the tools showed while the game ran.
    SetStepHook("HandleFunctionKeys", [&facts] {
      if (gDebugWindowOpen == 1 && !KitHeadlessToolWindows().empty()) facts["debugWindow"] = "open";
      const std::string& footer = LastPicturePanelPage().footer;
      if (!footer.empty() && facts.count("pictureFooter") == 0) {
        facts["pictureFooter"] = footer;
        facts["pictures"] = std::to_string(gPictureManager.pictures.size());
      }
    });
  };
  run.atEnd = [](ChildFacts& facts) {
    facts["locale"] = DataLocaleName();
    facts["resetCause"] = std::to_string(gResetCause);
  };
  const PlayerChildResult result = RunPlayerInChild(folder.Path(), run);
  ASSERT_TRUE(result.exited) << result.standardError;
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_FALSE(result.SanitizerReported()) << result.standardError;
  ChildFacts facts = result.facts;
  EXPECT_EQ(facts["debugWindow"], "open");
  EXPECT_EQ(facts["resetCause"], "1") << "F12 returned to the title";

  // The log: the debug line and the report, in the data's code page, CR LF.
  const std::string log = ReadWholeFile(folder.PathOf("DebugLog.txt"));
  gMessageLanguage = 0;
  const std::string report = ConvertUtf8ToCodePage(LocalizeMessage("【ピクチャ表示】ファイル読み込みエラー"), facts["locale"]);
  EXPECT_NE(log.find(kTestPlayDebugLine), std::string::npos) << log;
  EXPECT_NE(log.find(report + "\r\n"), std::string::npos) << log;
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(log[at - 1], '\r');
  }

  std::vector<std::string> shots;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().filename().string().rfind("ScreenShot_", 0) == 0) shots.push_back(entry.path().string());
  }
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(PngSize(ReadWholeFile(shots[0])), std::make_pair(640, 480));
  // Every picture listed on the one page: the two cells, the text and the
  // failed show (until the pictures' upkeep removes it).
  const std::string pictures = facts["pictures"];
  EXPECT_GE(std::stoi(pictures), 3);
  EXPECT_EQ(facts["pictureFooter"], "■■■■  " + pictures + " / " + pictures + " ■■■■");
}

}  // namespace
