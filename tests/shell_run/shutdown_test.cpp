// How the program ends: an early failure never touches Game.ini and exits
// 1, a failed kit keeps the player's FrameSkip, an unreadable
// CommonEvent.dat at the reset exits 1, and closing the window runs
// Shutdown once, pending saves first.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "kit/headless/kit_headless.h"
#include "runtime/step_log.h"
#include "shell/run/startup.h"
#include "support/game_folders.h"
#include "support/player_child.h"

namespace {

// Shared by the early-failure cases and the close test. Its FrameSkip=2 differs from the
// FrameSkip=0 that Game.ini shows while a game runs, so finding 2 after a run shows the player's
// value was written back or left alone.
const std::string kPresetIni = GameIniWith("Start=0\nSoftModeFlag=0\nWindowModeFlag=1\nFrameSkip=2\nSEandBGM=1");

// Packs a one-file archive stamped with the given generation. Two calls with different
// generations, such as 0 and 300, give a data folder whose archives disagree.
std::vector<uint8_t> SmallArchive(uint16_t generation) {
  ArchiveWriterOptions options;
  options.generation = generation;
  ArchiveSourceFile file;
  file.path = "a.txt";
  file.bytes = {'a'};
  return PackArchive({file}, options).bytes;
}

// One early-failure row. make prepares the folder before Game.ini is written. arguments go to the
// player's command line. boxStart must open the text of the single box shown.
struct EarlyFailure {
  const char* name;
  std::function<void(const TempGameFolder&)> make;
  std::vector<std::string> arguments;
  std::string boxStart;  // in English (LC_ALL=C)
};

// Test names in the listings say which case runs.
void PrintTo(const EarlyFailure& c, std::ostream* out) { *out << c.name; }

class EarlyFailures : public ::testing::TestWithParam<EarlyFailure> {};

// Game.ini is written after make, so every case starts from the same preset. The final comparison
// is of the whole file, so any rewrite at all fails the case.
TEST_P(EarlyFailures, ExitOneAfterTheBoxAndLeaveGameIni) {
  const EarlyFailure& c = GetParam();
  TempGameFolder folder("vesk-shutdown");
  c.make(folder);
  folder.WriteFile("Game.ini", kPresetIni);
  PlayerChildOptions options;
  options.arguments = c.arguments;
  // LC_ALL=C selects the English box texts that boxStart is written in.
  options.environment = {{"LC_ALL", "C"}};
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.boxes.size(), 1u);
  // rfind with start position 0 can only match at 0, so this is a starts-with test on the box
  // text.
  EXPECT_EQ(run.boxes[0].text.rfind(c.boxStart, 0), 0u) << run.boxes[0].text;
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Game.ini")), kPresetIni);
}

// The last argument names each instance after its name field, so a listing shows, for example,
// ExitOneAfterTheBoxAndLeaveGameIni/MissingDataFolder.
INSTANTIATE_TEST_SUITE_P(
    shell_shutdown, EarlyFailures,
    ::testing::Values(
        EarlyFailure{"MissingDataFolder", [](const TempGameFolder&) {}, {}, "The following game data folder could"},
        EarlyFailure{"MixedGenerations",
                     [](const TempGameFolder& f) {
                       // No game is built here, only two archives of different generations in
                       // Data, so the generation check is what stops the start.
                       f.WriteFile("Data/a.vesk", SmallArchive(0));
                       f.WriteFile("Data/b.vesk", SmallArchive(300));
                     },
                     {},
                     "The following two types of encrypted data are different"},
        EarlyFailure{"StrayArchiveLast",
                     [](const TempGameFolder& f) {
                       // A complete plain game makes the stray file the only fault. Its name sorts
                       // after the game's own files, and the last file found is the one that
                       // counts.
                       BuildStartupGame(f, {}, GameFolderForm::kPlain);
                       f.WriteFile("Data/zz.vesk", "not an archive");
                     },
                     {},
                     "The following game data could not be read or recognized"},
        EarlyFailure{"DataFolderOutsideTheGame",
                     [](const TempGameFolder& f) { BuildStartupGame(f, {}, GameFolderForm::kPlain); },
                     {"-f", "../Data"},
                     "The data folder \"../Data\" lies outside the game folder."},
        EarlyFailure{"AbsoluteDataFolder",
                     [](const TempGameFolder& f) { BuildStartupGame(f, {}, GameFolderForm::kPlain); },
                     {"-f", "/etc"},
                     "The data folder \"/etc\" lies outside the game folder."}),
    [](const ::testing::TestParamInfo<EarlyFailure>& run) { return run.param.name; });

TEST(shell_shutdown, FailedKitKeepsThePlayersFrameSkip) {
  TempGameFolder folder("vesk-shutdown");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  folder.WriteFile("Game.ini", kPresetIni);
  PlayerChildOptions options;
  options.environment = {{"LC_ALL", "ja_JP.UTF-8"}};
  // beforeRun runs in the child before the player starts. An initializer returning -1 makes the
  // kit fail, and the test expects exit code 1 with a single failure box.
  options.beforeRun = [](ChildFacts&) { SetKitInitializer([] { return -1; }); };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "エラー");
  EXPECT_EQ(run.boxes[0].text.rfind("起動に失敗しました。\r\n", 0), 0u);
  // Start=0 and FrameSkip=2 still being present shows the failed kit path did not write its own
  // FrameSkip over the player's.
  const std::string ini = ReadWholeFile(folder.PathOf("Game.ini"));
  EXPECT_NE(ini.find("Start=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=2"), std::string::npos) << ini;
}

TEST(shell_shutdown, UnreadableCommonEventsAtTheResetExitOne) {
  TempGameFolder folder("vesk-shutdown");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  // Only CommonEvent.dat is missing from an otherwise complete game, so start-up gets as far as
  // the reset before failing.
  std::filesystem::remove(folder.PathOf("Data/BasicData/CommonEvent.dat"));
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", "30"}};
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 1);
  // The failing path must also end without sanitizer reports, not just with exit code 1.
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
}

TEST(shell_shutdown, ClosingTheWindowShutsDownOnceWithTheSavesFirst) {
  TempGameFolder folder("vesk-shutdown");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  folder.WriteFile("Game.ini", kPresetIni);
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", "40"}};
  // The exit seam returns here, so the second Shutdown (after RunStartup
  // returns) is seen too.
  options.exitAtFirstCall = false;
  options.beforeRun = [](ChildFacts&) {
    // The hook runs at every function-keys pass, so each frame clears the log again. Only the
    // steps after the last pass, the close and Shutdown, are left for atEnd to read.
    SetStepHook("HandleFunctionKeys", [] {
      gStepLog.steps.clear();
      gStepLog.enabled = true;
      KitHeadlessSetAudioTrace(true);
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    std::string calls;
    for (const std::string& call : gStepLog.steps) {
      // Only these three steps are kept, so other steps logged during the close cannot change the
      // expected string.
      if (call == "FlushPendingSaves" || call == "CloseDebugTextWindow" || call == "StopDownload") {
        calls += call + ";";
      }
    }
    facts["calls"] = calls;
    std::string sound;
    for (const std::string& line : KitHeadlessTakeAudioTrace()) sound += line + ";";
    facts["sound"] = sound;
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0);
  // Both exit calls are seen with code 0. Yet each teardown step below appears once, so the second
  // call repeats none of Shutdown's work.
  EXPECT_EQ(run.exitCodes, (std::vector<int>{0, 0}));
  ChildFacts facts = run.facts;
  // The dispatch's flush, then Shutdown's own flush first, once.
  EXPECT_EQ(facts["calls"], "FlushPendingSaves;FlushPendingSaves;CloseDebugTextWindow;StopDownload;");
  // The game uses MIDI (the builder's default): every sound goes, then the
  // MIDI player's list.
  EXPECT_EQ(facts["sound"], "KitDeleteAllSounds();KitMidiClearList();");
  // The mode in use (2, from Game.ini through the reset) is written back.
  EXPECT_NE(ReadWholeFile(folder.PathOf("Game.ini")).find("FrameSkip=2"), std::string::npos);
}

}  // namespace
