// The whole start-up on the headless kit, one process per run: the demo
// game in each form starts, opens at its size, enters the start map and
// runs; Game.ini, the error log, the advice box, a missing data folder and
// the test-play log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include "kit/kit_lifecycle.h"
#include "kit/kit_window.h"
#include "map/map_state.h"
#include "platform/runtime_version.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "shell/run/startup.h"
#include "support/game_folders.h"
#include "support/player_child.h"

namespace {

// The frame count handed to VESK_FRAMES for the form runs.
constexpr int kFramesRun = 600;
// Mid-run, so the Game.ini read here shows what the file says while the game runs, not after the
// close.
constexpr int kGameIniProbeFrame = 300;

// Counts the frames (one function-keys pass each) and keeps Game.ini as it
// stands at the probe frame.
PlayerChildOptions RunningOptions(int frames) {
  PlayerChildOptions options;
  // VESK_FRAMES bounds the run, so the child ends by itself after about this many frames.
  options.environment = {{"VESK_FRAMES", std::to_string(frames)}};
  options.beforeRun = [](ChildFacts& facts) {
    // The hook captures facts by reference. It only runs inside RunPlayerInChild, while that
    // object is alive.
    SetStepHook("HandleFunctionKeys", [&facts] {
      // Each run is its own child process, so this static counter starts at 0 for every run even
      // though the lambda is shared.
      static int frame = 0;
      ++frame;
      facts["frames"] = std::to_string(frame);
      // Read by relative name, so it resolves against the child's working directory. The checks
      // expect the game's Game.ini to be found there.
      if (frame == kGameIniProbeFrame) facts["iniAtProbe"] = ReadWholeFile("Game.ini");
      // Frame 1 is the first pass after the window exists, so this is the window mode the game
      // actually opened in.
      if (frame == 1) facts["windowed"] = std::to_string(KitIsWindowed());
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    // Written as width x height @ scale, for example "640x480@1", to match FormCase::screen.
    facts["screen"] = std::to_string(gScreenWidth) + "x" + std::to_string(gScreenHeight) + "@" +
                      std::to_string(gScreenScale);
    facts["map"] = std::to_string(gMapState.mapNumber);
    facts["mapSize"] = std::to_string(MapState::Width(gMapState)) + "x" + std::to_string(MapState::Height(gMapState));
    facts["player"] = std::to_string(gPlayer.x) + "," + std::to_string(gPlayer.y);
    facts["windowMode"] = std::to_string(gWindowMode);
    facts["runtimeVersion"] = std::to_string(gRuntimeVersion);
    facts["silenced"] = std::to_string(gSilencedWarnings);
  };
  return options;
}

// width and height are the size the game asks for. screen is the layout expected back from
// start-up.
struct FormCase {
  const char* name;
  StartupGameForm form;
  int width;
  int height;
  const char* screen;
};

// Test names in the listings say which case runs.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class StartupForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(StartupForms, StartsEntersTheStartMapAndRuns) {
  const FormCase& c = GetParam();
  TempGameFolder folder("vesk-startup");
  StartupGameOptions game;
  game.screenWidth = c.width;
  game.screenHeight = c.height;
  // Not the reader's default size, so the size seen comes from the file.
  game.mapWidth = 31;
  game.mapHeight = 23;
  WriteStartupGameForm(folder, game, c.form);
  // A stale log from a previous run. Start-up must delete it, and the test checks that the file is
  // gone afterwards.
  folder.WriteFile("Game_ErrorLog.txt", "from the last run\r\n");

  const PlayerChildResult run = RunPlayerInChild(folder.Path(), RunningOptions(kFramesRun));
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  // gtest streams the message only when the expectation fails, so front() is only read when the
  // list is not empty.
  EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().text;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["screen"], c.screen);
  EXPECT_EQ(facts["map"], "0");
  EXPECT_EQ(facts["mapSize"], "31x23");
  EXPECT_EQ(facts["runtimeVersion"], std::to_string(PlatformRuntimeVersion()));
  // The start position is in tiles; the player stands in half tiles.
  EXPECT_EQ(facts["player"], std::to_string(game.startX * 2) + "," + std::to_string(game.startY * 2));
  // Allows one pass fewer than the 600 frames requested. With kFramesRun 600, 599 passes are
  // accepted.
  EXPECT_GE(std::stoi(facts["frames"]), kFramesRun - 1);
  EXPECT_NE(facts["iniAtProbe"].find("Start=0"), std::string::npos);
  EXPECT_NE(facts["iniAtProbe"].find("FrameSkip=0"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("Game_ErrorLog.txt")));
  const std::string ini = ReadWholeFile(folder.PathOf("Game.ini"));
  EXPECT_NE(ini.find("Start=0"), std::string::npos);
  EXPECT_NE(ini.find("FrameSkip=0"), std::string::npos);
}

// SmallGameDoubled asks for 320x240 and gets 640x480 at scale 2. SnappedSize asks for 850x480 and
// gets 848x480 at scale 1. The three archive forms must all give the plain folder's result.
INSTANTIATE_TEST_SUITE_P(
    shell_startup_e2e, StartupForms,
    ::testing::Values(FormCase{"PlainFolder", StartupGameForm::kPlainFolder, 640, 480, "640x480@1"},
                      FormCase{"DataVeskBeside", StartupGameForm::kArchiveBeside, 640, 480, "640x480@1"},
                      FormCase{"ArchivesInsideData", StartupGameForm::kArchivesInsideData, 640, 480, "640x480@1"},
                      FormCase{"SmallGameDoubled", StartupGameForm::kPlainFolder, 320, 240, "640x480@2"},
                      FormCase{"SnappedSize", StartupGameForm::kPlainFolder, 850, 480, "848x480@1"}),
    [](const ::testing::TestParamInfo<FormCase>& run) { return run.param.name; });

TEST(shell_startup_e2e, PresetFrameSkipIsWrittenBackAfterTheClose) {
  TempGameFolder folder("vesk-startup");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  // FrameSkip=1 differs from the 0 written while running, so the two reads below show two
  // different values.
  folder.WriteFile("Game.ini", GameIniWith("Start=0\nFrameSkip=1"));
  // Silences a warning in test play only.
  folder.WriteFile("Game_PosErrorStop.txt", "");
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), RunningOptions(kGameIniProbeFrame + 20));
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ChildFacts facts = run.facts;
  // While the game runs Game.ini says 0; the mode in use comes back at the end.
  EXPECT_NE(facts["iniAtProbe"].find("FrameSkip=0"), std::string::npos);
  EXPECT_NE(ReadWholeFile(folder.PathOf("Game.ini")).find("FrameSkip=1"), std::string::npos);
  // Without the Test_Of_Main argument this is not test play, so the stop marker silences nothing.
  EXPECT_EQ(facts["silenced"], "0");
}

TEST(shell_startup_e2e, OlderDataAsksForTheGentleVolumeCurve) {
  // 210 and 211 sit on either side of the switch: data version 210 asks for the gentle volume
  // curve, 211 does not.
  for (const auto& [dataVersion, gentle] : {std::pair{210, "1"}, std::pair{211, "0"}}) {
    TempGameFolder folder("vesk-startup");
    StartupGameOptions game;
    game.dataVersion = static_cast<int16_t>(dataVersion);
    BuildStartupGame(folder, game, GameFolderForm::kPlain);
    // Two frames are enough to reach atEnd. Replacing atEnd drops the other facts, since only
    // gentle is checked.
    PlayerChildOptions options = RunningOptions(2);
    options.atEnd = [](ChildFacts& facts) { facts["gentle"] = std::to_string(KitGetGentleVolumeCurve()); };
    const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    ChildFacts facts = run.facts;
    EXPECT_EQ(facts["gentle"], gentle) << "data version " << dataVersion;
  }
}

TEST(shell_startup_e2e, StartLeftAtOneGivesTheAdviceBoxAndWindowMode) {
  TempGameFolder folder("vesk-startup");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  // Start=1 left in Game.ini stands for a start that failed last time. The file also says
  // WindowModeFlag=0, yet the run is expected to be windowed.
  folder.WriteFile("Game.ini", GameIniWith("Start=1\nWindowModeFlag=0"));
  PlayerChildOptions options = RunningOptions(30);
  options.environment.push_back({"LC_ALL", "ja_JP.UTF-8"});
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "起動中です、初期化処理を行っています");
  EXPECT_EQ(run.boxes[0].text.rfind("前回の起動失敗を検知しました。\r\n", 0), 0u);
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["windowMode"], "1");
  EXPECT_EQ(facts["windowed"], "1");
}

TEST(shell_startup_e2e, A24BitDesktopGivesTheBoxAndFullScreen) {
  TempGameFolder folder("vesk-startup");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  folder.WriteFile("Game.ini", GameIniWith("Start=0\nWindowModeFlag=1"));
  PlayerChildOptions options = RunningOptions(10);
  options.environment.push_back({"LC_ALL", "ja_JP.UTF-8"});
  // The earlier beforeRun is kept and called first. Assigning a new one alone would drop the frame
  // hook that records windowed.
  auto probe = options.beforeRun;
  options.beforeRun = [probe](ChildFacts& facts) {
    probe(facts);
    // A 24-bit desktop must give the screen-mode box and full screen, even though Game.ini asks
    // for window mode 1.
    SetDesktopColourDepthSource([] { return 24; });
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "画面モード調整");
  EXPECT_EQ(run.boxes[0].text.rfind("24ビットカラーの画面モードでは、\r\n", 0), 0u);
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["windowMode"], "0");
  EXPECT_EQ(facts["windowed"], "0");
}

TEST(shell_startup_e2e, MissingDataFolderStopsWithTheBoxAndLeavesGameIni) {
  TempGameFolder folder("vesk-startup");
  const std::string preset = GameIniWith("Start=0\nWindowModeFlag=1\nFrameSkip=2\nSEandBGM=1");
  folder.WriteFile("Game.ini", preset);
  PlayerChildOptions options;
  options.environment = {{"LC_ALL", "C"}};
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "Error!");
  // The whole text is compared, including the absolute path built from the game folder with
  // "/Data/" appended.
  EXPECT_EQ(run.boxes[0].text,
            "The following game data folder could not be found, abort startup.\r\n\r\n " + folder.Path() + "/Data/");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Game.ini")), preset);
}

TEST(shell_startup_e2e, TestPlayWritesTheThreeStartUpLines) {
  TempGameFolder folder("vesk-startup");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  folder.WriteFile("Game_PosErrorStop.txt", "");
  PlayerChildOptions options = RunningOptions(10);
  // Test_Of_Main turns on test play, and test play writes the start-up lines to vesk-log.txt.
  options.arguments = {"Test_Of_Main"};
  options.environment.push_back({"LC_ALL", "ja_JP.UTF-8"});
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const std::string log = ReadWholeFile(folder.PathOf("vesk-log.txt"));
  const size_t first = log.find("Main 初期化開始\n");
  const size_t second = log.find("ゲーム基本情報ファイル読み込み完了\n");
  const size_t third = log.find("タイトル処理開始\n");
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  ASSERT_NE(third, std::string::npos) << log;
  // Positions in the log prove the three lines were written in order, not just that each is
  // present.
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["silenced"], "1");
}

// The error log and the stop marker are found in any letter case, as the
// reports that append to the log find it: no old log survives start-up to
// grow, and the marker silences its warning in test play.
TEST(shell_startup_e2e, TheErrorLogAndTheStopMarkerAreFoundInAnyLetterCase) {
  TempGameFolder folder("vesk-startup");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  // Two spellings of the same log name, both of which must be removed. A case-sensitive search
  // would leave at least one of them.
  folder.WriteFile("GAME_ERRORLOG.TXT", "from the last run\r\n");
  folder.WriteFile("game_errorlog.txt", "from the run before\r\n");
  // The marker's name and extension differ in case. silenced still becomes 1.
  folder.WriteFile("game_poserrorstop.TXT", "");
  PlayerChildOptions options = RunningOptions(10);
  options.arguments = {"Test_Of_Main"};
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("GAME_ERRORLOG.TXT")));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("game_errorlog.txt")));
  ChildFacts facts = run.facts;
  EXPECT_EQ(facts["silenced"], "1");
}

}  // namespace
