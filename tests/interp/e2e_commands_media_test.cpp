// The media and system commands in the real player, headless: an auto-run
// common event flashes the screen red, makes a folder, saves the screen as
// a JPEG there, copies it, is refused three paths that leave the game
// folder with each of the three file commands, and defines a picture tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kDoneVariable = 2'000'000;
constexpr const char* kOutsideMessage = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

void BuildMediaGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  options.dataVersion = 318;
  // Two set types: with 15 System DB types or fewer there are no sets.
  options.variableSetSizes = {10, 0};
  GameFolderContent game = StartupGameContent(options);
  EventScript script;
  script.ScreenFlash(100, 0, 0, 600).Wait(10).SystemCommand(16, "Shots").SystemCommand(17, "Shots/flash.jpg")
      .SystemCommand(18, "Shots/flash.jpg>>Shots/copy.jpg");
  for (const char* path : {"../x.jpg", "/x.jpg", "..\\x"}) {
    script.SystemCommand(16, path).SystemCommand(17, path).SystemCommand(18, std::string("Shots/flash.jpg>>") + path);
  }
  script.SystemCommand(20, "forest.png=>3,16,8/4,10").OperateVariable(kDoneVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  CommonEventEntry autoRun = game.commonEvents->events.front();
  autoRun.record.lines = script.Lines();
  autoRun.record.startCondition = (kCompareEqual << 4) | 1;
  autoRun.record.conditionVariable = kDoneVariable;
  autoRun.record.conditionValue = 0;
  game.commonEvents->events = {autoRun};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(interp_e2e_commands_media, FlashScreenshotCopyAndRefusals) {
  TempGameFolder game("vesk-e2e-media-game");
  BuildMediaGame(game);
  InputScriptWriter input;
  input.KeyDown(0, "Z");
  game.WriteFile("input.txt", input.Script());
  const bool xExisted = fs::exists(fs::path(game.Path()).parent_path() / "x");
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {}, game.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", "40"},
                     {"VESK_INPUT_SCRIPT", game.PathOf("input.txt")},
                     {"LANG", "ja_JP.UTF-8"},
                     {"LC_ALL", ""},
                     {"LC_MESSAGES", ""},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;

  // The screenshot: the game's size, red from the flash.
  const std::string flash = ReadWholeFile(game.PathOf("Shots/flash.jpg"));
  ASSERT_FALSE(flash.empty());
  EXPECT_EQ(ReadWholeFile(game.PathOf("Shots/copy.jpg")), flash);
  KitHeadlessForce(true);
  KitSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(KitInitialize(), 0);
  const int image = KitLoadImage(game.PathOf("Shots/flash.jpg").c_str(), 0);
  ASSERT_GT(image, 0);
  int width = 0;
  int height = 0;
  KitGetImageSize(image, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  KitClearDrawTarget();
  KitDrawImage(0, 0, image, 0);
  const uint8_t* centre = KitBackBuffer().At(320, 240);
  EXPECT_GE(centre[0], 240);
  EXPECT_LE(centre[1], 16);
  EXPECT_LE(centre[2], 16);
  KitTerminate();

  // Nothing left the game folder: the refused names exist nowhere.
  const fs::path parent = fs::path(game.Path()).parent_path();
  EXPECT_FALSE(fs::exists(parent / "x.jpg"));
  EXPECT_FALSE(fs::exists("/x.jpg"));
  EXPECT_EQ(fs::exists(parent / "x"), xExisted);
  // One refusal per refused command.
  const std::string log = ReadWholeFile(game.PathOf("Game_ErrorLog.txt"));
  EXPECT_EQ(CountOf(log, kOutsideMessage), 9u) << log;
}

}  // namespace
