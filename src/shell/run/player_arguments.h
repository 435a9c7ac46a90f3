// The player's own reading of its arguments, before start-up reads its
// tokens: `vesk-player [options] [GAME_FOLDER]`. It answers --help and
// --version, refuses an unknown "--" option, a "-f" without a name, a second
// game folder and a game folder that is not a folder, and takes the game
// folder out of the tokens start-up examines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The exit code of a usage error (as most Unix commands use it).
inline constexpr int kExitUsageError = 2;

enum class PlayerArgumentAction { kRun, kHelp, kVersion, kUsageError };

struct PlayerArguments {
  PlayerArgumentAction action = PlayerArgumentAction::kRun;
  // The game folder named on the command line: absolute, "/" separators,
  // ending in "/". Empty when none was named.
  std::string gameFolder;
  // The arguments after the program name that start-up examines: every
  // argument but the game folder, in their order.
  std::vector<std::string> startupArguments;
  // The whole argument list for a restart of the program (argv[0] first),
  // with the game folder made absolute, because the restarted program
  // starts inside the game folder.
  std::vector<std::string> restartArguments;
  // For kUsageError: one line naming the offending argument.
  std::string error;
};

// Reads argv (argv[0] first). currentFolder makes a relative game folder
// absolute. Start-up splits the joined arguments at blanks, so an argument
// whose first blank-separated token is one start-up knows ("Test_Of_Main",
// "-f", "Use_Debug_Window") is left to it, as is the name "-f" takes (the
// next token, past empty arguments) and an argument with no token at all;
// other arguments beginning with a single "-" are left to start-up, which
// ignores them. The first other argument is the game folder; a second one
// is a usage error, as is a "-f" among the examined tokens with no token
// after it.
PlayerArguments ReadPlayerArguments(const std::vector<std::string>& argv, std::string_view currentFolder);

// The usage text --help prints (and a usage error prints after its line).
std::string PlayerUsage();

// What --version prints.
std::string PlayerVersionText();

// Runs the answer for help, version and usage errors: the text goes to
// standard output (help, version) or standard error (errors). Returns the
// exit code.
int AnswerPlayerArguments(const PlayerArguments& arguments);
