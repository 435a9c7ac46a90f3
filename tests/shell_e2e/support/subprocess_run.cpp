/*
 * Runs a program in a forked child whose standard error and output go to files in its folder,
 * waits for it, and reads both files into the result before deleting them. Helpers build the
 * headless player's environment, count substrings and spot sanitizer reports on standard error.
 */
#include "support/subprocess_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include "vesk_test_paths.h"

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SubprocessResult RunSubprocess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& folder,
                               const std::vector<std::pair<std::string, std::string>>& environment,
                               unsigned timeoutSeconds) {
  const std::string errorPath = folder + "/.e2e-stderr";
  const std::string outputPath = folder + "/.e2e-stdout";
  const pid_t pid = fork();
  if (pid == 0) {
    // When a file cannot be opened the child keeps the test's own stream, and that output is not
    // captured.
    const int fd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, STDERR_FILENO);
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    // The pending alarm survives exec, so SIGALRM ends a run that hangs past timeoutSeconds.
    alarm(timeoutSeconds);
    ExecInFolder(program, arguments, folder, environment);
  }
  SubprocessResult result;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, the alarm included, gives exited false and exitCode -1.
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.standardError = ReadWholeFile(errorPath);
  result.standardOutput = ReadWholeFile(outputPath);
  unlink(errorPath.c_str());
  unlink(outputPath.c_str());
  return result;
}

std::vector<std::pair<std::string, std::string>> HeadlessPlayerEnvironment(int frames, const std::string& inputScript,
                                                                           const std::string& dumpName) {
  // The empty LC_ALL and LC_MESSAGES are unset in the child, so LANG alone picks the language.
  std::vector<std::pair<std::string, std::string>> environment = {
      {"VESK_HEADLESS", "1"},
      {"VESK_FRAMES", std::to_string(frames)},
      {"LANG", "ja_JP.UTF-8"},
      {"LC_ALL", ""},
      {"LC_MESSAGES", ""},
      {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}};
  if (!inputScript.empty()) environment.emplace_back("VESK_INPUT_SCRIPT", inputScript);
  if (!dumpName.empty()) environment.emplace_back("VESK_DUMP_VARIABLES", dumpName);
  return environment;
}

size_t CountOccurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Stepping by one counts overlaps: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool SanitizerReported(const std::string& standardError) {
  return standardError.find("ERROR: AddressSanitizer") != std::string::npos ||
         standardError.find("ERROR: LeakSanitizer") != std::string::npos ||
         standardError.find("runtime error:") != std::string::npos;
}
