// The player's reading of its arguments: which one is the game folder,
// what start-up still gets to examine, what a restart passes on, and the
// answers that end the program before start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/temp_game_folder.h"
#include "shell/run/player_arguments.h"

namespace {

using Args = std::vector<std::string>;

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
      {"-f last", {"game", "-f"}, PlayerArgumentAction::kRun, 0, {"-f"}},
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
      {"plain tokens after the folder are left too", {"game", "t1", "t2"}, PlayerArgumentAction::kRun, 0,
       {"t1", "t2"}},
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
  const PlayerArguments unknown = ReadPlayerArguments({"vesk-player", "--fast", "--slow"}, "/");
  EXPECT_EQ(unknown.error, "vesk-player: unknown option --fast");
  const PlayerArguments missing = ReadPlayerArguments({"vesk-player", "/no/such/game"}, "/");
  EXPECT_EQ(missing.error, "vesk-player: the game folder /no/such/game does not exist");
  EXPECT_EQ(PlayerUsage().rfind("Usage: vesk-player [options] [GAME_FOLDER]\n", 0), 0u);
}

}  // namespace
