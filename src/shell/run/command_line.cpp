/*
 * Splits the command line into capped tokens and reads start-up options from them.
 * SplitCommandLine feeds both ParseCommandLine and CommandLineAsksForDebugWindow. Each of them
 * looks only at the first 40 tokens and steps over the argument of "-f". LeavesGameFolder screens
 * the data folder name.
 */
#include "shell/run/command_line.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A data folder name that points outside the game folder.
bool LeavesGameFolder(std::string_view name) {
  if (name.empty()) return false;
  // A leading separator makes the name absolute.
  if (name.front() == '/' || name.front() == '\\') return true;
  size_t start = 0;
  // The bound is "<=" so the part after the last separator is checked too: "a/.." finds "..",
  // while "a/" ends on an empty part.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  // Tokens past the 50th are dropped.
  while (i < text.size() && tokens.size() < kCommandLineMaxTokens) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::string_view token = text.substr(i, end - i);
    tokens.emplace_back(token.substr(0, kCommandLineMaxTokenBytes));
    i = end;
  }
  return tokens;
}

CommandLineOptions ParseCommandLine(const std::vector<std::string>& tokens) {
  CommandLineOptions options;
  const size_t examined = std::min(tokens.size(), kCommandLineExaminedTokens);
  for (size_t i = 0; i < examined; ++i) {
    if (tokens[i] == kTokenTestPlay) {
      options.testPlay = true;
    } else if (tokens[i] == kTokenDataFolder) {
      // A trailing "-f" ends the scan and keeps the folder already set.
      if (i + 1 >= tokens.size()) break;
      const std::string& name = tokens[i + 1];
      if (LeavesGameFolder(name)) {
        options.refusedDataFolder = name;
      } else {
        options.dataFolder = name + "/";
        // A later acceptable "-f" clears an earlier refusal. A refused name after an accepted one
        // keeps that folder but still sets the refusal.
        options.refusedDataFolder.clear();
      }
      // The name token is consumed so it is never examined as an option.
      ++i;
    }
  }
  return options;
}

bool CommandLineAsksForDebugWindow(const std::vector<std::string>& tokens) {
  const size_t examined = std::min(tokens.size(), kCommandLineExaminedTokens);
  for (size_t i = 0; i < examined; ++i) {
    if (tokens[i] == kTokenDebugWindow) return true;
    // Skips the folder name, so "-f Use_Debug_Window" names a folder rather than asking for the
    // window.
    if (tokens[i] == kTokenDataFolder) ++i;
  }
  return false;
}

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}
