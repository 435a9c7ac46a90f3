// The start-up rules that need no running kit: command-line tokens, the
// system language, the screen size, the frame step, the archive check, the
// preload plan and the common-event name index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_probe.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_index.h"
#include "kit/kit_types.h"
#include "runtime/start_up_globals.h"
#include "shell/run/archive_check.h"
#include "shell/run/command_line.h"
#include "shell/run/preload_plan.h"
#include "shell/run/screen_layout.h"
#include "shell/run/startup.h"
#include "shell/run/startup_fonts.h"
#include "shell/run/system_language.h"

namespace {

TEST(shell_startup_units, TokensAreCountedCutAndSplitOnAnyWhitespace) {
  std::string line;
  // Sixty tokens, each followed by a space and a tab. Only the first 50 are kept, the last being
  // t49.
  for (int i = 0; i < 60; ++i) line += "t" + std::to_string(i) + " \t";
  std::vector<std::string> tokens = SplitCommandLine(line);
  ASSERT_EQ(tokens.size(), 50u);
  EXPECT_EQ(tokens[49], "t49");

  // Newlines also split tokens, and repeated whitespace gives no empty tokens. The 10000-character
  // token is cut to 255.
  tokens = SplitCommandLine("  a\n\nb  " + std::string(10000, 'x'));
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], "a");
  EXPECT_EQ(tokens[1], "b");
  EXPECT_EQ(tokens[2].size(), 255u);
  EXPECT_TRUE(SplitCommandLine("").empty());
}

TEST(shell_startup_units, TokenRules) {
  struct Case {
    std::string line;
    bool testPlay;
    std::string dataFolder;
    std::string refused;
  };
  // Forty "x" tokens. Anything appended becomes the 41st token.
  const std::string fortyFillers = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "x ";
    return s;
  }();
  // A data folder gains a trailing slash. The last "-f" wins, and a trailing "-f" with no argument
  // is ignored. Absolute paths and paths climbing above the game folder are refused, with Data/
  // kept. "..abc" is a plain name, not a parent step.
  const std::vector<Case> cases = {
      {"", false, "Data/", ""},
      {"Test_Of_Main", true, "Data/", ""},
      {"test_of_main", false, "Data/", ""},
      {"-f Game2", false, "Game2/", ""},
      {"-f", false, "Data/", ""},
      {"-f Game2 -f", false, "Game2/", ""},
      {"-f A -f B", false, "B/", ""},
      {"-f Test_Of_Main", false, "Test_Of_Main/", ""},
      {"-f a/b", false, "a/b/", ""},
      {"-f /etc", false, "Data/", "/etc"},
      {"-f ../Other", false, "Data/", "../Other"},
      {"-f a/../../b", false, "Data/", "a/../../b"},
      {"-f ..abc", false, "..abc/", ""},
      // Only the first 40 tokens are examined.
      {fortyFillers + "Test_Of_Main", false, "Data/", ""},
      // The argument of a "-f" at the 40th token is taken.
      {fortyFillers.substr(2) + "-f Far", false, "Far/", ""},
  };
  for (const Case& c : cases) {
    const CommandLineOptions options = ParseCommandLine(SplitCommandLine(c.line));
    EXPECT_EQ(options.testPlay, c.testPlay) << c.line;
    EXPECT_EQ(options.dataFolder, c.dataFolder) << c.line;
    EXPECT_EQ(options.refusedDataFolder, c.refused) << c.line;
  }
  EXPECT_TRUE(CommandLineAsksForDebugWindow(SplitCommandLine("Use_Debug_Window")));
  // A token consumed as the argument of "-f" is not read as a flag.
  EXPECT_FALSE(CommandLineAsksForDebugWindow(SplitCommandLine("-f Use_Debug_Window")));
}

TEST(shell_startup_units, ArchiveBesideFollowsTheDataFolder) {
  // The globals belong to the whole test process, so they are saved here and restored at the end
  // for later tests.
  const std::string savedExe = gExeFolder, savedData = gDataFolder;
  gExeFolder = "/games/g/";
  gDataFolder = ParseCommandLine(SplitCommandLine("-f Game2")).dataFolder;
  // The data folder's trailing slash becomes ".vesk" beside the executable: "Game2/" gives
  // "/games/g/Game2.vesk", and "a/b/" gives "/games/g/a/b.vesk".
  EXPECT_EQ(BesideArchivePath(), "/games/g/Game2.vesk");
  gDataFolder = "a/b/";
  EXPECT_EQ(BesideArchivePath(), "/games/g/a/b.vesk");
  gExeFolder = savedExe;
  gDataFolder = savedData;
}

TEST(shell_startup_units, LanguageNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ja", "Japanese"},       {"ja_JP.UTF-8", "Japanese"}, {"C", "English"},
      {"POSIX", "English"},     {"C.UTF-8", "English"},      {"en_GB.UTF-8", "English"},
      {"de_DE@euro", "German"}, {"xx_YY", "xx"},             {"", ""},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(LanguageNameFromLocale(locale), name) << locale;

  // An empty LC_ALL counts as unset, so LC_MESSAGES decides. Once LC_MESSAGES is gone LANG
  // decides, and with all three unset the name is empty.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(PlatformSystemLanguageName(), "French");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(PlatformSystemLanguageName(), "Japanese");
  unsetenv("LANG");
  unsetenv("LC_ALL");
  EXPECT_EQ(PlatformSystemLanguageName(), "");
}

TEST(shell_startup_units, ScreenSizesAndSnapping) {
  struct Case {
    int w, h;
    bool snap;
    int width, height, scale;
  };
  // Examples: 320x240 doubles to 640x480 at scale 2, but 330x250 stays as it is unless snapped,
  // and then becomes 640x480 at scale 2. With snapping, 850 and 851 wide go to 848, 853 goes to
  // 854, 0x0 gives 640x480 at scale 2, and 5000x5000 gives 1280x960.
  const std::vector<Case> cases = {
      {320, 240, false, 640, 480, 2}, {640, 480, false, 640, 480, 1},
      {330, 250, false, 330, 250, 1}, {330, 250, true, 640, 480, 2},
      {850, 480, true, 848, 480, 1},  {851, 480, true, 848, 480, 1},
      {853, 480, true, 854, 480, 1},  {0, 0, true, 640, 480, 2},
      {5000, 5000, true, 1280, 960, 1}, {1000, 1000, false, 1000, 1000, 1},
  };
  for (const Case& c : cases) {
    const ScreenLayout layout = ComputeScreenLayout(c.w, c.h, c.snap);
    EXPECT_EQ(layout.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(layout.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(layout.scale, c.scale) << c.w << "x" << c.h;
  }
}

TEST(shell_startup_units, FrameStepAndChipSize) {
  // Each pair is a rate and its expected step. 30 gives 2, 40 through 127 give 1, and 1 gives 60.
  // 0, -5 and 251 also give 60.
  const std::vector<std::pair<int, int>> steps = {{0, 60}, {-5, 60}, {251, 60}, {30, 2},
                                                  {40, 1}, {60, 1},  {1, 60},   {127, 1}};
  for (const auto& [rate, step] : steps) EXPECT_EQ(FrameStepFromRate(rate), step) << rate;
  // 16 and 48 are taken as set. 24 and 0 fall back to the second argument, 40 and 32 here.
  EXPECT_EQ(ChipSizeFromSetting(16, 32), 16);
  EXPECT_EQ(ChipSizeFromSetting(48, 32), 48);
  EXPECT_EQ(ChipSizeFromSetting(24, 40), 40);
  EXPECT_EQ(ChipSizeFromSetting(0, 32), 32);
}

TEST(shell_startup_units, ArchiveScanDecision) {
  const std::string beside = "/g/Data.vesk";
  // Files are named f0.vesk, f1.vesk and so on in probe order, so the stop shows which positions
  // were named.
  auto decide = [&](std::vector<int> probes) {
    std::vector<ProbedArchive> files;
    for (size_t i = 0; i < probes.size(); ++i) files.push_back({"f" + std::to_string(i) + ".vesk", probes[i]});
    return DecideArchiveScan(files, beside);
  };
  // Generations 10 then 11 stop with both file names in the message.
  ArchiveCheckDecision d = decide({10, 11});
  EXPECT_EQ(d.stop, ArchiveCheckStop::kMixedGenerations);
  EXPECT_EQ(d.firstFile, "f0.vesk");
  EXPECT_EQ(d.secondFile, "f1.vesk");
  const std::string message = ArchiveCheckMessage(d);
  EXPECT_NE(message.find("f0.vesk"), std::string::npos);
  EXPECT_NE(message.find("f1.vesk"), std::string::npos);

  // When the last file probed is not an archive, the decision names the archive beside the data
  // folder instead.
  d = decide({10, -2});
  EXPECT_EQ(d.stop, ArchiveCheckStop::kTooOldOrUnrecognised);
  EXPECT_EQ(d.firstFile, beside);
  EXPECT_NE(ArchiveCheckMessage(d).find(beside), std::string::npos);

  EXPECT_EQ(decide({10, 10}).stop, ArchiveCheckStop::kNone);
  EXPECT_EQ(decide({10, 10}).result, 10);
  EXPECT_EQ(decide({}).stop, ArchiveCheckStop::kNone);
  // No files passes, with result 0.
  EXPECT_EQ(decide({}).result, 0);
  // A non-archive between two equal generations: the last file counts.
  EXPECT_EQ(decide({11, -2, 11}).stop, ArchiveCheckStop::kNone);
  // The remembered generation survives a skipped file.
  EXPECT_EQ(decide({10, -2, 12}).stop, ArchiveCheckStop::kMixedGenerations);
  // A lower generation after a higher one is named by its own file, f1.vesk.
  d = decide({10, 9});
  EXPECT_EQ(d.stop, ArchiveCheckStop::kScanTooOldFormat);
  EXPECT_EQ(d.firstFile, "f1.vesk");
  EXPECT_EQ(decide({-3}).stop, ArchiveCheckStop::kScanUnknownVersion);
  // The archive beside alone: 9 is too old, a generation passes.
  EXPECT_EQ(DecideArchiveResult(9, beside).stop, ArchiveCheckStop::kTooOldOrUnrecognised);
  EXPECT_EQ(DecideArchiveResult(12, beside).stop, ArchiveCheckStop::kNone);
}

TEST(shell_startup_units, ArchiveCheckOnAGameFolder) {
  const std::string savedExe = gExeFolder, savedData = gDataFolder, savedPrefix = gPathPrefix;
  TempGameFolder folder;
  // The folder is empty at first, so there is no Data folder and the missing-folder stop comes
  // first.
  gExeFolder = folder.Path() + "/";
  gDataFolder = "Data/";
  gPathPrefix = gExeFolder + gDataFolder;
  ArchiveCheckDecision d = CheckGameArchives();
  EXPECT_EQ(d.stop, ArchiveCheckStop::kDataFolderMissing);
  EXPECT_NE(ArchiveCheckMessage(d).find(gExeFolder + "Data/"), std::string::npos);

  folder.MakeFolder("Data");
  EXPECT_EQ(CheckGameArchives().stop, ArchiveCheckStop::kNone);
  // A stray file with the extension is no archive: the last one counts.
  folder.WriteFile("Data/zz.VESK", "not an archive");
  d = CheckGameArchives();
  EXPECT_EQ(d.stop, ArchiveCheckStop::kTooOldOrUnrecognised);
  EXPECT_EQ(d.firstFile, gExeFolder + "Data.vesk");
  // A folder named like an archive is not probed.
  folder.MakeFolder("Data/zzz.vesk");
  EXPECT_EQ(CheckGameArchives().stop, ArchiveCheckStop::kTooOldOrUnrecognised);
  gExeFolder = savedExe;
  gDataFolder = savedData;
  gPathPrefix = savedPrefix;
}

TEST(shell_startup_units, PreloadPlan) {
  // 100000 * kMiB is computed in uint64_t because kMiB is, so the product does not overflow int.
  constexpr uint64_t kMiB = 1024 * 1024;
  // 134,217,728 bytes is never preloaded; below it is.
  EXPECT_TRUE(PlanArchivePreload(100000 * kMiB, true, {{"big", kPreloadSizeLimit}}).empty());
  EXPECT_EQ(PlanArchivePreload(100000 * kMiB, true, {{"ok", kPreloadSizeLimit - 1}}).size(), 1u);
  EXPECT_TRUE(PlanArchivePreload(100000 * kMiB, true, {{"empty", 0}}).empty());
  // The budget is 60 % of the memory, capped.
  EXPECT_EQ(PreloadBudget(1000), 600u);
  EXPECT_EQ(PreloadBudget(100000 * kMiB), kPreloadBudgetCap);
  // The scan subtracts each size before the next test: 60 MiB budget, 3 of 25.
  const std::vector<PreloadCandidate> three = {{"a", 25 * kMiB}, {"b", 25 * kMiB}, {"c", 25 * kMiB}};
  // With a 60 MiB budget, a (60 > 25) is taken, leaving 35. Then b is taken, leaving 10. c is
  // refused because 10 is not above 25.
  EXPECT_EQ(PlanArchivePreload(100 * kMiB, false, three), (std::vector<std::string>{"a", "b"}));
  // The budget must exceed the size: exactly equal is refused.
  EXPECT_TRUE(PlanArchivePreload(100 * kMiB, false, {{"x", 60 * kMiB}}).empty());
  // The archive beside does not use up the budget (and is alone).
  EXPECT_EQ(PlanArchivePreload(100 * kMiB, true, {{"beside", 59 * kMiB}}).size(), 1u);
}

TEST(shell_startup_units, PrivateFontsByPatternThenName) {
  const std::string savedExe = gExeFolder, savedData = gDataFolder, savedPrefix = gPathPrefix;
  TempGameFolder folder;
  gExeFolder = folder.Path() + "/";
  gDataFolder = "Data/";
  gPathPrefix = gExeFolder + gDataFolder;
  // Files are created in reverse name order, so the list's order comes from the search, not from
  // creation. The listing below skips notes.txt, the folder z.ttf, and the data folder's f.otf and
  // h.fnt.
  for (const char* name : {"d.fnt", "c.otf", "b.TTF", "a.ttf", "notes.txt", "Data/g.ttf", "Data/e.ttc",
                           "Data/f.otf", "Data/h.fnt"}) {
    folder.WriteFile(name, "font");
  }
  folder.MakeFolder("z.ttf");
  // The game folder's four patterns, then the data folder's two; the
  // pattern matches in any letter case.
  EXPECT_EQ(ListPrivateFontFiles(),
            (std::vector<std::string>{"a.ttf", "b.TTF", "c.otf", "d.fnt", "Data/g.ttf", "Data/e.ttc"}));
  gExeFolder = savedExe;
  gDataFolder = savedData;
  gPathPrefix = savedPrefix;
}

TEST(shell_startup_units, WindowHookKeepsTheMaximisedState) {
  gMaximised = 0;
  // A maximise command sets the flag and a restore clears it. Every call returns 0.
  EXPECT_EQ(OnMainWindowMessage(0, kKitMsgSysCommand, kKitSysMaximise, 0), 0);
  EXPECT_EQ(gMaximised, 1);
  EXPECT_EQ(OnMainWindowMessage(0, kKitMsgSysCommand, 0xF020, 0), 0);  // minimise: no change
  EXPECT_EQ(gMaximised, 1);
  EXPECT_EQ(OnMainWindowMessage(0, kKitMsgSysCommand, kKitSysRestore, 0), 0);
  EXPECT_EQ(gMaximised, 0);
  // A message other than the system command leaves the flag alone, even when it carries the
  // maximise value.
  EXPECT_EQ(OnMainWindowMessage(0, kKitMsgSysCommand + 1, kKitSysMaximise, 0), 0);
  EXPECT_EQ(gMaximised, 0);
}

TEST(shell_startup_units, CommonEventNameIndex) {
  CommonEventList events(5);
  // Empty names get no entry, so five events give two keys.
  events[0].name = "";
  events[1].name = "Walk";
  events[2].name = "Talk";
  events[3].name = "Walk";
  events[4].name = "";
  const auto index = BuildCommonEventIndexByName(events);
  ASSERT_EQ(index.size(), 2u);
  // The duplicate "Walk" maps to the later event, 3, not 1.
  EXPECT_EQ(index.at("Walk"), 3);
  EXPECT_EQ(index.at("Talk"), 2);
}

}  // namespace
