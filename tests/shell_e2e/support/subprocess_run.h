// Runs the end-to-end player binary in a game folder with an environment.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct SubprocessResult {
  bool exited = false;
  int exitCode = -1;
  std::string standardError;
  std::string standardOutput;
};

// Runs program with arguments in folder; the environment is the test's own
// plus the given pairs (an empty value unsets). Killed after timeoutSeconds.
// Its standard output and standard error are kept in the result.
SubprocessResult RunSubprocess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder,
                               const std::vector<std::pair<std::string, std::string>>& environment,
                               unsigned timeoutSeconds);

// Reads a whole file; empty when missing.
std::string ReadWholeFile(const std::string& path);

// In a forked child: enters folder, applies the environment pairs (an empty
// value unsets) and runs program with arguments; never returns (126: the
// folder cannot be entered, 127: the program cannot be run).
[[noreturn]] inline void ExecInFolder(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::string& folder,
                                      const std::vector<std::pair<std::string, std::string>>& environment) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  for (const auto& [key, value] : environment) {
    if (value.empty()) {
      unsetenv(key.c_str());
    } else {
      setenv(key.c_str(), value.c_str(), 1);
    }
  }
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// What a sanitizer reports on standard error: an error or a leak of
// AddressSanitizer or LeakSanitizer, or undefined behaviour.
bool SanitizerReported(const std::string& standardError);

// The environment of a headless run of the player in Japanese for the given
// frames, with an input script and a variables dump (each when its name is
// not empty) and the leak checker's suppressions.
std::vector<std::pair<std::string, std::string>> HeadlessPlayerEnvironment(int frames, const std::string& inputScript,
                                                                           const std::string& dumpName);

// How many times part occurs in text, overlaps included.
size_t CountOccurrences(const std::string& text, const std::string& part);
