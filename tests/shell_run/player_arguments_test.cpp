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
  bool folderNamed;
  Args startup;  // what start-up examines
};

TEST(shell_player_arguments, ReadsTheGameFolderAndLeavesStartupItsTokens) {
  TempGameFolder root("vesk-player-arguments");
  root.MakeFolder("game");
  root.WriteFile("game.txt", "not a folder");
  const std::string current = root.Path() + "/";
  const std::vector<ReadCase> cases = {
      {"none", {}, PlayerArgumentAction::kRun, false, {}},
      {"folder alone", {"game"}, PlayerArgumentAction::kRun, true, {}},
      {"start-up tokens around it",
       {"Test_Of_Main", "game", "-f", "Data2", "Use_Debug_Window"},
       PlayerArgumentAction::kRun,
       true,
       {"Test_Of_Main", "-f", "Data2", "Use_Debug_Window"}},
      // The name after -f is the data folder's, whatever it is.
      {"-f name is not the game folder", {"-f", "game"}, PlayerArgumentAction::kRun, false, {"-f", "game"}},
      {"-f last", {"game", "-f"}, PlayerArgumentAction::kRun, true, {"-f"}},
      {"single-dash tokens are left to start-up", {"-x", "game", "-"}, PlayerArgumentAction::kRun, true, {"-x", "-"}},
      {"plain tokens after the folder are left too", {"game", "t1", "t2"}, PlayerArgumentAction::kRun, true,
       {"t1", "t2"}},
      {"help wins over everything", {"--nope", "missing", "--help"}, PlayerArgumentAction::kHelp, false, {}},
      {"short help", {"-h"}, PlayerArgumentAction::kHelp, false, {}},
      {"version", {"game", "--version"}, PlayerArgumentAction::kVersion, false, {}},
      {"unknown -- option", {"game", "--window"}, PlayerArgumentAction::kUsageError, false, {}},
      {"bare --", {"--"}, PlayerArgumentAction::kUsageError, false, {}},
      {"missing folder", {"missing"}, PlayerArgumentAction::kUsageError, false, {}},
      {"a file is no folder", {"game.txt"}, PlayerArgumentAction::kUsageError, false, {}},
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
    EXPECT_EQ(read.gameFolder, c.folderNamed ? current + "game/" : "");
    EXPECT_EQ(read.startupArguments, c.startup);
    // A restart starts inside the game folder: the folder is passed on
    // absolute, everything else as it was.
    Args restart = {"/usr/bin/vesk-player"};
    for (const std::string& a : c.argv) restart.push_back(a == "game" && c.folderNamed ? current + "game/" : a);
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
