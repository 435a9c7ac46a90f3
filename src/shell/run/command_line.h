// The command line: the tokens the runtime reads and what start-up takes
// from them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Tokens read from the command line, and the first ones looked at.
inline constexpr size_t kCommandLineMaxTokens = 50;
inline constexpr size_t kCommandLineExaminedTokens = 40;
// Longer tokens are cut to this many bytes.
inline constexpr size_t kCommandLineMaxTokenBytes = 255;

inline constexpr std::string_view kTokenTestPlay = "Test_Of_Main";
inline constexpr std::string_view kTokenDataFolder = "-f";
inline constexpr std::string_view kTokenDebugWindow = "Use_Debug_Window";

// The whole command line as the game sees it: the arguments after the
// program name joined by single blanks.
extern std::string gCommandLine;
// The program's own arguments, argv[0] included, kept whole so that a
// restart hands arguments holding blanks over unchanged.
extern std::vector<std::string> gProgramArguments;

// The first 50 whitespace-separated tokens, each cut to 255 bytes.
std::vector<std::string> SplitCommandLine(std::string_view text);

// What the first pass over the tokens gives.
struct CommandLineOptions {
  bool testPlay = false;
  // The data folder with its trailing "/" ("Data/" unless "-f" names one).
  std::string dataFolder = "Data/";
  // A data folder name that would leave the game folder (absolute, or with
  // a ".." component): start-up refuses to run with it. Empty when none.
  std::string refusedDataFolder;
};

// Examines the first 40 tokens for "Test_Of_Main" and "-f <name>" (exact,
// case-sensitive). The token after "-f" is taken even past the 40th and is
// not examined itself. A "-f" with nothing after it keeps the folder it had
// rather than making the data folder "/", the root of the file system.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& tokens);

// The second pass, once the window exists: "Use_Debug_Window" among the
// first 40 tokens (a "-f" argument is skipped as in the first pass).
bool CommandLineAsksForDebugWindow(const std::vector<std::string>& tokens);

// The arguments after the program name joined by single blanks.
std::string JoinArguments(int argc, char** argv);
