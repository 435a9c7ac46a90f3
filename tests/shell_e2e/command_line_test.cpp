// The programs as a person starts them from a terminal: vesk-player with a
// game folder named from another current folder, its help, version and
// usage errors, its start-up errors on standard error, and the help of the
// command-line tools. The real programs of the build run headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "platform/runtime_version.h"
#include "support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

constexpr unsigned kTimeoutSeconds = 120;

std::string Program(const std::string& pathInBuild) {
  const std::string path = std::string(VESK_BINARY_DIR) + "/" + pathInBuild;
  EXPECT_TRUE(std::filesystem::exists(path)) << path << " is not built";
  return path;
}

std::string Player() {
#ifdef VESK_PLAYER
  return VESK_PLAYER;
#else
  return Program("app/vesk-player");
#endif
}

std::vector<std::pair<std::string, std::string>> Environment() {
  return {{"VESK_HEADLESS", "1"},
          {"VESK_FRAMES", "30"},
          {"VESK_INPUT_SCRIPT", ""},
          {"LANG", "C"},
          {"LC_ALL", ""},
          {"LC_MESSAGES", ""},
          {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}};
}

bool Exists(const TempGameFolder& folder, const std::string& name) {
  return std::filesystem::exists(folder.PathOf(name));
}

size_t LineCount(const std::string& text) { return CountOccurrences(text, "\n"); }

// The game folder named as an argument wins over the current folder, which
// here holds another game: the named one is played and written to (its
// Game.ini, and in test play its kit log), the current one is left alone.
TEST(shell_e2e_command_line, PlaysTheGameFolderNamedFromAnotherFolder) {
  TempGameFolder game("vesk-e2e-named-game");
  BuildStartupGame(game, StartupGameOptions{}, GameFolderForm::kPlain);
  TempGameFolder here("vesk-e2e-current");
  BuildStartupGame(here, StartupGameOptions{}, GameFolderForm::kArchive);
  const std::string relative = std::filesystem::relative(game.Path(), here.Path()).string();
  struct Case {
    std::vector<std::string> arguments;
    bool kitLog;
  };
  for (const Case& c : {Case{{game.Path()}, false}, Case{{"Test_Of_Main", relative}, true},
                        Case{{relative + "/", "Test_Of_Main"}, true}}) {
    std::filesystem::remove(game.PathOf("Game.ini"));
    std::filesystem::remove(game.PathOf("vesk-log.txt"));
    const SubprocessResult run = RunSubprocess(Player(), c.arguments, here.Path(), Environment(), kTimeoutSeconds);
    SCOPED_TRACE(c.arguments.back());
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_FALSE(SanitizerReported(run.standardError)) << run.standardError;
    EXPECT_NE(ReadWholeFile(game.PathOf("Game.ini")).find("Start=0"), std::string::npos) << run.standardError;
    EXPECT_EQ(Exists(game, "vesk-log.txt"), c.kitLog);
    EXPECT_FALSE(Exists(here, "Game.ini"));
    EXPECT_FALSE(Exists(here, "vesk-log.txt"));
  }
}

// Help and the version answer on standard output; an unknown "--" option,
// a game folder that does not exist or is a file, a second game folder and
// a "-f" without a name are usage errors on standard error: one line that
// says what is wrong, then the usage. None of them starts the game in the
// current folder.
TEST(shell_e2e_command_line, HelpVersionAndUsageErrors) {
  TempGameFolder here("vesk-e2e-answers");
  BuildStartupGame(here, StartupGameOptions{}, GameFolderForm::kPlain);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string output;      // standard output begins with it
    std::string firstError;  // the first line of standard error
  };
  const std::string usage = "Usage: vesk-player [options] [GAME_FOLDER]\n";
  const std::string version = std::string("vesk-player ") + PlatformPlayerVersion() +
                              " (plays game data up to editor version " +
                              FormatRuntimeVersion(PlatformRuntimeVersion()) + ")\n";
  const std::vector<Case> cases = {
      {{"--help"}, 0, usage, ""},
      {{"Test_Of_Main", "-h"}, 0, usage, ""},
      {{"--version"}, 0, version, ""},
      {{"--fullscreen"}, 2, "", "vesk-player: unknown option --fullscreen\n"},
      {{"no-such-game"}, 2, "", "vesk-player: the game folder no-such-game does not exist\n"},
      {{"Data/BasicData/Game.dat"}, 2, "",
       "vesk-player: the game folder Data/BasicData/Game.dat is a file, not a folder\n"},
      {{"-f", "Data", "Data/BasicData/Game.dat"}, 2, "",
       "vesk-player: the game folder Data/BasicData/Game.dat is a file, not a folder\n"},
      {{".", "Data"}, 2, "", "vesk-player: more than one game folder given: ., Data\n"},
      {{"-f"}, 2, "", "vesk-player: -f needs the name of the data folder after it\n"},
      {{"Test_Of_Main", ".", "-f"}, 2, "", "vesk-player: -f needs the name of the data folder after it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const SubprocessResult run = RunSubprocess(Player(), c.arguments, here.Path(), Environment(), kTimeoutSeconds);
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError;
    if (c.output.empty()) {
      EXPECT_EQ(run.standardOutput, "");
      // The line, a blank line and the usage.
      EXPECT_EQ(run.standardError.rfind(c.firstError + "\n" + usage, 0), 0u) << run.standardError;
    } else {
      EXPECT_EQ(run.standardOutput.rfind(c.output, 0), 0u) << run.standardOutput;
      EXPECT_EQ(run.standardError, "");
    }
    EXPECT_FALSE(Exists(here, "Game.ini"));
  }
}

// --help names every environment variable the README tells a player about.
TEST(shell_e2e_command_line, HelpListsTheEnvironmentVariablesOfTheReadme) {
  const std::string readme = ReadWholeFile(VESK_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  std::set<std::string> variables;
  const std::regex name("VESK_[A-Z0-9_]+");
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), name); it != std::sregex_iterator(); ++it) {
    variables.insert(it->str());
  }
  EXPECT_GE(variables.size(), 6u);
  TempGameFolder here("vesk-e2e-help");
  const SubprocessResult run = RunSubprocess(Player(), {"--help"}, here.Path(), Environment(), kTimeoutSeconds);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  for (const std::string& variable : variables) {
    EXPECT_NE(run.standardOutput.find("  " + variable + "="), std::string::npos) << variable << "\n"
                                                                              << run.standardOutput;
  }
}

// A start-up error is one line on standard error that names the folder
// tried, and the first failure is the only one reported.
TEST(shell_e2e_command_line, StartupErrorsAreOneLineNamingTheFolder) {
  TempGameFolder here("vesk-e2e-errors");
  here.MakeFolder("no-data");
  here.MakeFolder("empty-data/Data");
  struct Case {
    std::string folder;
    std::string line;  // the box's line on standard error
  };
  const std::vector<Case> cases = {
      {"no-data",
       "[Error!] The following game data folder could not be found, abort startup. " + here.PathOf("no-data/Data/")},
      {"empty-data", "empty-data/Data/BasicData/Game.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const SubprocessResult run = RunSubprocess(Player(), {c.folder}, here.Path(), Environment(), kTimeoutSeconds);
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_NE(run.exitCode, 0) << run.standardError;
    EXPECT_FALSE(SanitizerReported(run.standardError)) << run.standardError;
    EXPECT_EQ(CountOccurrences("\n" + run.standardError, "\n["), 1u) << run.standardError;
    EXPECT_NE(run.standardError.find(c.line), std::string::npos) << run.standardError;
  }
}

// The command-line tools answer --help with their usage on standard
// output.
TEST(shell_e2e_command_line, ToolsAnswerHelp) {
  TempGameFolder here("vesk-e2e-tools");
  for (const char* path : {"tools/vesk_pack/vesk-pack", "tools/vesk_dump/vesk-dump",
                           "tools/loopback_serve/vesk-loopback-serve"}) {
    SCOPED_TRACE(path);
    const std::string program = Program(path);
    const std::string name = std::filesystem::path(program).filename().string();
    const SubprocessResult run = RunSubprocess(program, {"--help"}, here.Path(), {}, kTimeoutSeconds);
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput.rfind("usage: " + name + " ", 0), 0u) << run.standardOutput;
    EXPECT_GE(LineCount(run.standardOutput), 1u);
    EXPECT_EQ(run.standardError, "");
  }
}

}  // namespace
