/*
 * Reads the player's own command line before start-up sees it. ReadPlayerArguments makes two
 * passes over argv. The first sorts each argument into help, version, an unknown "--" option,
 * start-up's own tokens or the game folder, and tracks whether "-f" still owes its name. The
 * second pass, reached only when nothing refused or answered the call, checks the game folder on
 * disk and builds the start-up and restart argument lists. AnswerPlayerArguments then prints help,
 * version or a usage error, or does nothing for a run.
 */
#include "shell/run/player_arguments.h"

#include <cstdio>
#include <filesystem>

#include "platform/runtime_version.h"
#include "shell/run/command_line.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kShortHelpOption = "-h";
constexpr std::string_view kVersionOption = "--version";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A relative folder is joined to currentFolder, normalised and given a trailing "/". For example,
// "games/x" in "/home/u/" gives "/home/u/games/x/", and "x/" keeps its single final slash.
std::string AbsoluteFolder(std::string_view folder, std::string_view currentFolder) {
  fs::path path{std::string(folder)};
  if (path.is_relative()) path = fs::path(std::string(currentFolder)) / path;
  std::string text = path.lexically_normal().string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

// Every refusal returns through here, so the lists and the game folder stay empty on an error.
PlayerArguments UsageError(std::string line) {
  PlayerArguments arguments;
  arguments.action = PlayerArgumentAction::kUsageError;
  arguments.error = std::move(line);
  return arguments;
}

}  // namespace

PlayerArguments ReadPlayerArguments(const std::vector<std::string>& argv, std::string_view currentFolder) {
  PlayerArguments arguments;
  bool help = false;
  bool version = false;
  std::string unknownOption;
  size_t folderIndex = 0;        // 0: none named
  size_t secondFolderIndex = 0;  // 0: none named
  // Start-up reads the arguments joined by blanks and split again, so an
  // argument holding blanks is several tokens to it, and "-f" takes the next
  // token, which may lie in a later argument (after an empty one, say).
  // Only the first 40 tokens are examined, so a "-f" past them takes no
  // name.
  bool dataFolderNameDue = false;
  size_t tokensSeen = 0;
  // Example: for {"p", "-f", "", "MyData"}, "-f" makes the name due, the empty argument has no
  // token and leaves it due, and "MyData" is taken as that name, not as the game folder.
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    const std::vector<std::string> tokens = SplitCommandLine(a);
    // An argument counts as start-up's by its first token only, so "-f Data2" as one argument is
    // left whole to start-up.
    const bool startupArgument =
        tokens.empty() || dataFolderNameDue || tokens.front() == kTokenDataFolder ||
        tokens.front() == kTokenTestPlay || tokens.front() == kTokenDebugWindow;
    if (startupArgument) {
      // Start-up's own, or the data folder's name whatever it looks like.
    } else if (a == kHelpOption || a == kShortHelpOption) {
      help = true;
    } else if (a == kVersionOption) {
      version = true;
    } else if (StartsWith(a, "--")) {
      // Only the first unknown "--" option is named in the error; later ones are passed over.
      if (unknownOption.empty()) unknownOption = a;
    } else if (StartsWith(a, "-")) {
      // Single-dash tokens start-up ignores.
    } else if (folderIndex == 0) {
      folderIndex = i;
      continue;  // taken out of start-up's tokens
    } else if (secondFolderIndex == 0) {
      secondFolderIndex = i;
    }
    for (const std::string& token : tokens) {
      // A "-f" that is itself the owed name does not open a new one, so "-f -f" names the folder
      // "-f". Once past kCommandLineExaminedTokens, "-f" no longer opens a name at all.
      dataFolderNameDue = !dataFolderNameDue && token == kTokenDataFolder && tokensSeen < kCommandLineExaminedTokens;
      ++tokensSeen;
    }
  }
  // The checks run in this order: help wins over version, version over any error, and an unknown
  // option is reported before a dangling "-f" or a second folder.
  if (help) {
    arguments.action = PlayerArgumentAction::kHelp;
    return arguments;
  }
  if (version) {
    arguments.action = PlayerArgumentAction::kVersion;
    return arguments;
  }
  if (!unknownOption.empty()) return UsageError("vesk-player: unknown option " + unknownOption);
  if (dataFolderNameDue) return UsageError("vesk-player: -f needs the name of the data folder after it");
  if (secondFolderIndex != 0) {
    return UsageError("vesk-player: more than one game folder given: " + argv[folderIndex] + ", " +
                      argv[secondFolderIndex]);
  }

  // The restart list keeps argv[0] and the other arguments in their order; only the game folder is
  // swapped for its absolute form.
  if (!argv.empty()) arguments.restartArguments.push_back(argv[0]);
  for (size_t i = 1; i < argv.size(); ++i) {
    if (i == folderIndex) {
      const std::string folder = AbsoluteFolder(argv[i], currentFolder);
      std::error_code ec;
      // The folder's own entry, without the trailing "/" that would make
      // a file look missing.
      const fs::file_status status = fs::status(fs::path(folder).parent_path(), ec);
      // The error code keeps status from throwing, and a failed lookup ends in "does not exist". A
      // path that exists but is neither a file nor a folder gets the second message.
      if (fs::is_regular_file(status)) {
        return UsageError("vesk-player: the game folder " + argv[i] + " is a file, not a folder");
      }
      if (fs::exists(status) && !fs::is_directory(status)) {
        return UsageError("vesk-player: the game folder " + argv[i] + " is not a folder");
      }
      if (!fs::is_directory(status)) {
        return UsageError("vesk-player: the game folder " + argv[i] + " does not exist");
      }
      arguments.gameFolder = folder;
      arguments.restartArguments.push_back(arguments.gameFolder);
      continue;
    }
    arguments.startupArguments.push_back(argv[i]);
    arguments.restartArguments.push_back(argv[i]);
  }
  return arguments;
}

std::string PlayerUsage() {
  return "Usage: vesk-player [options] [GAME_FOLDER]\n"
         "\n"
         "Plays the game in GAME_FOLDER, the folder that holds the game's data folder\n"
         "(Data/) or its archive (Data.vesk). Without GAME_FOLDER the game is looked for\n"
         "in the folder of the vesk-player executable, then in the current folder.\n"
         "\n"
         "Options:\n"
         "  -h, --help          show this help and exit\n"
         "  --version           show the player's version and exit\n"
         "  -f NAME             read the game data from the folder NAME instead of Data\n"
         "  Test_Of_Main        test play: the editor's checks, the information line, F3\n"
         "  Use_Debug_Window    open the debug text window at start (window mode only)\n"
         "\n"
         "Environment:\n"
         "  VESK_HEADLESS=1             run without a window or sound device\n"
         "  VESK_FRAMES=N               end the game after N frames\n"
         "  VESK_AUDIO_CAPTURE=FILE     write what a headless run mixed to FILE (WAV)\n"
         "  VESK_FRAME_COUNT_FILE=FILE  write how many frames a headless run ran to FILE\n"
         "  VESK_SOUNDFONT=PATH         the SoundFont MIDI music plays with (set but\n"
         "                              empty: MIDI is off)\n"
         "  VESK_DUMP_VARIABLES=FILE    write the game's variables to FILE as the run\n"
         "                              ends (vesk-dump --variables prints them)\n";
}

std::string PlayerVersionText() {
  return std::string("vesk-player ") + PlatformPlayerVersion() + " (plays game data up to editor version " +
         FormatRuntimeVersion(PlatformRuntimeVersion()) + ")\n";
}

int AnswerPlayerArguments(const PlayerArguments& arguments) {
  switch (arguments.action) {
    case PlayerArgumentAction::kHelp:
      std::fputs(PlayerUsage().c_str(), stdout);
      std::fflush(stdout);
      return 0;
    case PlayerArgumentAction::kVersion:
      std::fputs(PlayerVersionText().c_str(), stdout);
      std::fflush(stdout);
      return 0;
    case PlayerArgumentAction::kUsageError:
      std::fprintf(stderr, "%s\n\n%s", arguments.error.c_str(), PlayerUsage().c_str());
      std::fflush(stderr);
      return kExitUsageError;
    // For a run nothing is printed and 0 is returned, the same as after help or version, so
    // callers tell them apart by the action.
    case PlayerArgumentAction::kRun:
      break;
  }
  return 0;
}
