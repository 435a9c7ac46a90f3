// Runs the end-to-end player binary in a game folder with an environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct SubprocessResult {
  bool exited = false;
  int exitCode = -1;
  std::string standardError;
};

// Runs program with arguments in folder; the environment is the test's own
// plus the given pairs (an empty value unsets). Killed after timeoutSeconds.
SubprocessResult RunSubprocess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder,
                               const std::vector<std::pair<std::string, std::string>>& environment,
                               unsigned timeoutSeconds);

// Reads a whole file; empty when missing.
std::string ReadWholeFile(const std::string& path);

// The environment of a headless run of the player in Japanese for the given
// frames, with an input script and a variables dump (each when its name is
// not empty) and the leak checker's suppressions.
std::vector<std::pair<std::string, std::string>> HeadlessPlayerEnvironment(int frames, const std::string& inputScript,
                                                                           const std::string& dumpName);

// How many times part occurs in text, overlaps included.
size_t CountOccurrences(const std::string& text, const std::string& part);
