// The player on a real X display (Xvfb, 24-bit) with the sdl backend: the
// demo game in test play, plain and from Data.vesk, runs 180 frames, logs
// the backend and a 640 x 480 client (800 x 600 for a game of that size), shows no box and writes Game.ini
// back; with "Use_Debug_Window" it opens the debug window as a second
// window. Skipped when Xvfb is missing, unless VESK_REQUIRE_XVFB=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "builder/testplay_game_builder.h"
#include "support/subprocess_run.h"
#include "support/xvfb_server.h"
#include "vesk_test_paths.h"

namespace {

void RunOnXvfb(GameFolderForm form, int width = 640, int height = 480, bool debugWindow = false) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    const char* require = std::getenv("VESK_REQUIRE_XVFB");
    if (require != nullptr && std::string(require) == "1") FAIL() << "Xvfb is missing and VESK_REQUIRE_XVFB=1";
    GTEST_SKIP() << "Xvfb is not installed";
  }
  XvfbServer server;
  ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start: " << server.Log();
  TempGameFolder folder("vesk-xvfb");
  StartupGameOptions game;
  game.screenWidth = width;
  game.screenHeight = height;
  BuildStartupGame(folder, game, form);
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER_E2E,
                    debugWindow ? TestPlayArguments() : std::vector<std::string>{"Test_Of_Main"},
                    folder.Path(),
                    {{"DISPLAY", server.Display()},
                     {"VESK_HEADLESS", ""},
                     {"SDL_VIDEODRIVER", "x11"},
                     {"SDL_AUDIODRIVER", "dummy"},
                     {"VESK_FRAMES", "180"},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  const std::string log = ReadWholeFile(folder.PathOf("vesk-log.txt"));
  EXPECT_NE(log.find("backend sdl"), std::string::npos) << log << run.standardError;
  EXPECT_NE(log.find("client " + std::to_string(width) + "x" + std::to_string(height)), std::string::npos) << log;
  // The debug window is a second window of its own.
  EXPECT_EQ(log.find("kit: tool window \"デバッグウィンドウ\" 200x480") != std::string::npos, debugWindow) << log;
  // A box would have been shown as a window and logged nowhere; with the
  // window mode kept none comes, so the run ends by its frame limit.
  const std::string ini = ReadWholeFile(folder.PathOf("Game.ini"));
  EXPECT_NE(ini.find("Start=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("WindowModeFlag=1"), std::string::npos) << ini;
}

TEST(shell_e2e_xvfb, DemoGameOnTheSdlBackend) { RunOnXvfb(GameFolderForm::kPlain); }
TEST(shell_e2e_xvfb, DemoGameFromDataVesk) { RunOnXvfb(GameFolderForm::kArchive); }
TEST(shell_e2e_xvfb, LargerDemoGameOpensAtItsSize) { RunOnXvfb(GameFolderForm::kPlain, 800, 600); }
TEST(shell_e2e_xvfb, TheDebugWindowOpensBesideTheGame) { RunOnXvfb(GameFolderForm::kPlain, 640, 480, true); }

}  // namespace
