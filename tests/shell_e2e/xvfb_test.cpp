// The player on a real X display (Xvfb, 24-bit) with the sdl backend: the
// demo game in test play, plain and from Data.vesk, runs 180 frames, logs
// the backend and a 640 x 480 client (800 x 600 for a game of that size), shows no box and writes Game.ini
// back; with "Use_Debug_Window" it opens the debug window as a second
// window. A window that the game makes larger on a screen too small for it
// is moved to stay whole on the screen. With no audio device the game plays on silently and says why in
// one line, the sound libraries' own messages kept off the terminal.
// Skipped when Xvfb is missing, unless VESK_REQUIRE_XVFB=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "builder/event_script.h"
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

// The last "<prefix>A<separator>B" line of the kit log, as two numbers.
bool LastPair(const std::string& log, const std::string& prefix, char separator, int* a, int* b) {
  const size_t at = log.rfind(prefix);
  if (at == std::string::npos) return false;
  char* end = nullptr;
  const char* text = log.c_str() + at + prefix.size();
  *a = static_cast<int>(std::strtol(text, &end, 10));
  if (end == text || *end != separator) return false;
  text = end + 1;
  *b = static_cast<int>(std::strtol(text, &end, 10));
  return end != text;
}

// A 640 x 480 game sets its window to 150 % in its first frame on a 1280
// x 800 screen: the 960 x 720 window that opened in the middle would run
// 80 pixels off the bottom; the system reports it moved up, whole on the
// screen.
TEST(shell_e2e_xvfb, WindowMadeLargerStaysOnTheScreen) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    const char* require = std::getenv("VESK_REQUIRE_XVFB");
    if (require != nullptr && std::string(require) == "1") FAIL() << "Xvfb is missing and VESK_REQUIRE_XVFB=1";
    GTEST_SKIP() << "Xvfb is not installed";
  }
  XvfbServer server;
  ASSERT_TRUE(server.Start(xvfb, "", "1280x800x24")) << "Xvfb did not start: " << server.Log();
  TempGameFolder folder("vesk-xvfb-place");
  constexpr int32_t kDoneVariable = 2'000'000;
  constexpr int32_t kWindowScaleValue = 9'000'137;
  StartupGameOptions options;
  options.variableSetSizes = {10, 0};
  options.useMidi = 0;
  GameFolderContent content = StartupGameContent(options);
  // The game runs on while its window is not active (setting byte 19):
  // with no window manager nothing gives the window the focus.
  content.gameDat.settingBytes[19] = 1;
  EventScript script;
  script.OperateVariable(kWindowScaleValue, 150, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  script.OperateVariable(kDoneVariable, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  SetOnlyAutoRunCommonEvent(content, script.Lines(), kDoneVariable);
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER_E2E, {"Test_Of_Main"}, folder.Path(),
                    {{"DISPLAY", server.Display()},
                     {"VESK_HEADLESS", ""},
                     {"SDL_VIDEODRIVER", "x11"},
                     {"SDL_AUDIODRIVER", "dummy"},
                     {"VESK_FRAMES", "120"},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  const std::string log = ReadWholeFile(folder.PathOf("vesk-log.txt"));
  int width = 0, height = 0, x = -1, y = -1;
  ASSERT_TRUE(LastPair(log, "kit: window client size ", 'x', &width, &height)) << log;
  EXPECT_EQ(width, 960) << log;
  EXPECT_EQ(height, 720) << log;
  ASSERT_TRUE(LastPair(log, "kit: window client at ", ',', &x, &y)) << "the window never moved\n" << log;
  EXPECT_GE(x, 0) << log;
  EXPECT_GE(y, 0) << log;
  EXPECT_LE(x + width, 1280) << log;
  EXPECT_LE(y + height, 800) << log;
}

TEST(shell_e2e_xvfb, NoAudioDeviceIsOneLine) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    const char* require = std::getenv("VESK_REQUIRE_XVFB");
    if (require != nullptr && std::string(require) == "1") FAIL() << "Xvfb is missing and VESK_REQUIRE_XVFB=1";
    GTEST_SKIP() << "Xvfb is not installed";
  }
  XvfbServer server;
  ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start: " << server.Log();
  TempGameFolder folder("vesk-xvfb-silent");
  StartupGameOptions game;
  game.useMidi = 0;
  BuildStartupGame(folder, game, GameFolderForm::kPlain);
  // Sound drivers that cannot open a device here, with libraries that
  // complain on standard error: ALSA with a configuration that is not
  // there, and every driver SDL tries by itself with no sound server.
  const std::vector<std::vector<std::pair<std::string, std::string>>> drivers = {
      {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", folder.PathOf("no-alsa.conf")}},
      {{"SDL_AUDIODRIVER", ""},
       {"ALSA_CONFIG_PATH", folder.PathOf("no-alsa.conf")},
       {"PULSE_SERVER", "unix:" + folder.PathOf("no-pulse")},
       {"XDG_RUNTIME_DIR", folder.Path()}},
  };
  for (const auto& driver : drivers) {
    SCOPED_TRACE(driver.front().second.empty() ? "default" : driver.front().second);
    std::vector<std::pair<std::string, std::string>> environment = {
        {"DISPLAY", server.Display()},
        {"VESK_HEADLESS", ""},
        {"SDL_VIDEODRIVER", "x11"},
        {"VESK_FRAMES", "60"},
        {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}};
    environment.insert(environment.end(), driver.begin(), driver.end());
    const SubprocessResult run = RunSubprocess(VESK_PLAYER_E2E, {}, folder.Path(), environment, 120);
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(CountOccurrences(run.standardError, "vesk: sound is off: "), 1u) << run.standardError;
    // Nothing but the player's own lines.
    EXPECT_EQ(CountOccurrences("\n" + run.standardError, "\nvesk: "), CountOccurrences(run.standardError, "\n"))
        << run.standardError;
  }
}

}  // namespace
