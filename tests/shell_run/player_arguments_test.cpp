// The player's reading of its arguments: which one is the game folder,
// what start-up still gets to examine, what a restart passes on, and the
// answers that end the program before start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder/temp_game_folder.h"
#include "platform/runtime_version.h"
#include "shell/run/player_arguments.h"

namespace {

using Args = std::vector<std::string>;

// One argument of start-up tokens: "Test_Of_Main" and then "x" up to n
// tokens.
std::string StartupTokens(int n) {
  std::string text = "Test_Of_Main";
  for (int i = 1; i < n; ++i) text += " x";
  return text;
}
std::string FortyTokens() { return StartupTokens(40); }
std::string ThirtyNineTokens() { return StartupTokens(39); }

struct ReadCase {
  const char* name;
  Args argv;  // after the program name
  PlayerArgumentAction action;
  int folderAt;  // index in argv of the game folder, -1 for none
  Args startup;  // what start-up examines
};

TEST(shell_player_arguments, ReadsTheGameFolderAndLeavesStartupItsTokens) {
  TempGameFolder root("vesk-player-arguments");
  root.MakeFolder("game");
  root.MakeFolder("my game");
  root.WriteFile("game.txt", "not a folder");
  const std::string current = root.Path() + "/";
  const std::vector<ReadCase> cases = {
      {"none", {}, PlayerArgumentAction::kRun, -1, {}},
      {"folder alone", {"game"}, PlayerArgumentAction::kRun, 0, {}},
      {"start-up tokens around it",
       {"Test_Of_Main", "game", "-f", "Data2", "Use_Debug_Window"},
       PlayerArgumentAction::kRun,
       1,
       {"Test_Of_Main", "-f", "Data2", "Use_Debug_Window"}},
      // The name after -f is the data folder's, whatever it is.
      {"-f name is not the game folder", {"-f", "game"}, PlayerArgumentAction::kRun, -1, {"-f", "game"}},
      {"-f last", {"game", "-f"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"-f ending the last argument", {"Test_Of_Main -f"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"-f then only empty arguments", {"-f", "", " "}, PlayerArgumentAction::kUsageError, -1, {}},
      // The second -f is the first one's name.
      {"-f -f", {"-f", "-f"}, PlayerArgumentAction::kRun, -1, {"-f", "-f"}},
      // Start-up examines 40 tokens: a -f after them is not read at all.
      {"-f past the examined tokens", {FortyTokens(), "-f"}, PlayerArgumentAction::kRun, -1, {FortyTokens(), "-f"}},
      {"-f as the 40th token", {ThirtyNineTokens(), "-f"}, PlayerArgumentAction::kUsageError, -1, {}},
      // Start-up splits the joined arguments at blanks: an argument whose
      // first token is one of its own is start-up's, not the folder.
      {"start-up tokens in one argument", {"Test_Of_Main -f Data2"}, PlayerArgumentAction::kRun, -1,
       {"Test_Of_Main -f Data2"}},
      {"-f and its name in one argument", {"-f game", "game"}, PlayerArgumentAction::kRun, 1, {"-f game"}},
      {"debug window token first", {"Use_Debug_Window x", "game"}, PlayerArgumentAction::kRun, 1,
       {"Use_Debug_Window x"}},
      // An empty argument is no token: the name after -f is the next one.
      {"-f then an empty argument", {"-f", "", "game"}, PlayerArgumentAction::kRun, -1, {"-f", "", "game"}},
      {"-f then a blank argument", {"-f", " ", "game", "game"}, PlayerArgumentAction::kRun, 3, {"-f", " ", "game"}},
      {"-f ending an argument", {"Test_Of_Main -f", "game"}, PlayerArgumentAction::kRun, -1,
       {"Test_Of_Main -f", "game"}},
      {"a folder name holding blanks", {"my game"}, PlayerArgumentAction::kRun, 0, {}},
      {"single-dash tokens are left to start-up", {"-x", "game", "-"}, PlayerArgumentAction::kRun, 1, {"-x", "-"}},
      {"a second folder", {"game", "my game"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"a second word after the folder", {"game", "Test_Of_Main", "t1"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"help wins over everything", {"--nope", "missing", "--help"}, PlayerArgumentAction::kHelp, -1, {}},
      {"short help", {"-h"}, PlayerArgumentAction::kHelp, -1, {}},
      {"version", {"game", "--version"}, PlayerArgumentAction::kVersion, -1, {}},
      {"unknown -- option", {"game", "--window"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"bare --", {"--"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"missing folder", {"missing"}, PlayerArgumentAction::kUsageError, -1, {}},
      {"a file is no folder", {"game.txt"}, PlayerArgumentAction::kUsageError, -1, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Args argv = {"/usr/bin/vesk-player"};
    for (const std::string& a : c.argv) argv.push_back(a);
    const PlayerArguments read = ReadPlayerArguments(argv, current);
    EXPECT_EQ(read.action, c.action);
    if (c.action == PlayerArgumentAction::kUsageError) {
      EXPECT_EQ(read.error.rfind("vesk-player: ", 0), 0u);
    }
    if (c.action != PlayerArgumentAction::kRun) continue;
    const std::string folder = c.folderAt < 0 ? "" : current + c.argv[static_cast<size_t>(c.folderAt)] + "/";
    EXPECT_EQ(read.gameFolder, folder);
    EXPECT_EQ(read.startupArguments, c.startup);
    // A restart starts inside the game folder: the folder is passed on
    // absolute, everything else as it was.
    Args restart = c.argv;
    if (c.folderAt >= 0) restart[static_cast<size_t>(c.folderAt)] = folder;
    restart.insert(restart.begin(), "/usr/bin/vesk-player");
    EXPECT_EQ(read.restartArguments, restart);
  }
}

TEST(shell_player_arguments, UsageErrorsNameTheArgument) {
  TempGameFolder root("vesk-player-argument-errors");
  root.MakeFolder("game");
  root.MakeFolder("other");
  root.WriteFile("Game.dat", "not a folder");
  const std::string current = root.Path() + "/";
  const struct {
    Args argv;
    std::string error;
  } cases[] = {
      {{"--fast", "--slow"}, "vesk-player: unknown option --fast"},
      {{"/no/such/game"}, "vesk-player: the game folder /no/such/game does not exist"},
      {{"Game.dat"}, "vesk-player: the game folder Game.dat is a file, not a folder"},
      {{"/dev/null"}, "vesk-player: the game folder /dev/null is not a folder"},
      {{"game", "-f"}, "vesk-player: -f needs the name of the data folder after it"},
      {{"game", "other"}, "vesk-player: more than one game folder given: game, other"},
      {{"game", "Test_Of_Main", "missing"}, "vesk-player: more than one game folder given: game, missing"},
  };
  for (const auto& c : cases) {
    Args argv = {"vesk-player"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    EXPECT_EQ(ReadPlayerArguments(argv, current).error, c.error);
  }
  EXPECT_EQ(PlayerUsage().rfind("Usage: vesk-player [options] [GAME_FOLDER]\n", 0), 0u);
}

// The version line names the player's release and the newest data its
// runtime version lets a game run without the newer-data warning.
TEST(shell_player_arguments, VersionNamesThePlayerAndTheNewestDataItPlays) {
  const std::string text = PlayerVersionText();
  const std::string release = PlatformPlayerVersion();
  EXPECT_EQ(std::count(release.begin(), release.end(), '.'), 2) << release;
  EXPECT_EQ(text, "vesk-player " + release + " (plays game data up to editor version " +
                      FormatRuntimeVersion(PlatformRuntimeVersion()) + ")\n");
  EXPECT_EQ(FormatRuntimeVersion(999), "9.99");
  EXPECT_EQ(FormatRuntimeVersion(250), "2.50");
  EXPECT_EQ(FormatRuntimeVersion(305), "3.05");
}

}  // namespace
