/*
 * Forks a child that runs RunPlayer inside a game folder, then collects what it reported. RunChild
 * resets process-wide state and installs an exit seam that records every code and, by default,
 * ends the child through EndChild. EndChild adds the recorded message boxes and codes to the facts
 * and writes them to a temporary file with WriteFacts. The parent waits for the child, reads the
 * file back with ReadFacts and rebuilds the boxes and exit codes from it. gChild links the seam to
 * EndChild and is only set inside the child.
 */
#include "support/player_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "builder/message_box_recorder.h"
#include "data/database/database.h"
#include "data/runtime_services.h"
#include "kit/kit_surface.h"
#include "runtime/runtime_state.h"
#include "shell/run/shutdown.h"
#include "shell/run/startup.h"
#include "shell/tools/debug_panels.h"

namespace {

// The child's status when RunPlayer returns with no call of the exit seam; one more when chdir
// into the game folder fails.
constexpr int kChildDidNotExit = 120;

// Facts travel as "key length\nbytes\n" records, so any bytes survive.
void WriteFacts(const std::string& path, const ChildFacts& facts) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Key "boxes" with value "2" is written as "boxes 1\n2\n".
  for (const auto& [key, value] : facts) out << key << ' ' << value.size() << '\n' << value << '\n';
}

// The value is taken by its length, so it may hold spaces and newlines. Parsing stops at the first
// record without a space or a newline after it. For "boxes 1\n2\n" the space is at 5 and the
// newline at 7, the value is "2", and the next record starts at 10.
ChildFacts ReadFacts(const std::string& path) {
  ChildFacts facts;
  const std::string text = ReadWholeFile(path);
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    const size_t newline = text.find('\n', space);
    if (space == std::string::npos || newline == std::string::npos) break;
    const std::string key = text.substr(at, space - at);
    const size_t length = std::stoul(text.substr(space + 1, newline - space - 1));
    facts[key] = text.substr(newline + 1, length);
    at = newline + 1 + length + 1;
  }
  return facts;
}

// options and boxes point into RunChild's frame, which lasts until the child calls _exit.
struct ChildState {
  const PlayerChildOptions* options = nullptr;
  MessageBoxRecorder* boxes = nullptr;
  ChildFacts facts;
  std::string factsPath;
  std::vector<int> codes;
};

ChildState* gChild = nullptr;

// atEnd runs first, so any "box…", "boxes" or "exitCodes" keys it sets are overwritten. _exit
// skips the atexit handlers and stdio flushing, so the explicit fflush keeps buffered output.
[[noreturn]] void EndChild(int code) {
  ChildState& child = *gChild;
  if (child.options->atEnd) child.options->atEnd(child.facts);
  for (size_t i = 0; i < child.boxes->boxes.size(); ++i) {
    child.facts["box" + std::to_string(i) + ".text"] = child.boxes->boxes[i].text;
    child.facts["box" + std::to_string(i) + ".caption"] = child.boxes->boxes[i].caption;
    child.facts["box" + std::to_string(i) + ".okCancel"] =
        child.boxes->boxes[i].buttons == PlatformMessageButtons::kOkCancel ? "1" : "0";
  }
  child.facts["boxes"] = std::to_string(child.boxes->boxes.size());
  std::string codes;
  // Codes are joined as "1,2,"; the parent skips the empty piece after the last comma.
  for (int c : child.codes) codes += std::to_string(c) + ",";
  child.facts["exitCodes"] = codes;
  WriteFacts(child.factsPath, child.facts);
  std::fflush(nullptr);
  _exit(code);
}

[[noreturn]] void RunChild(const std::string& gameFolder, const PlayerChildOptions& options,
                           const std::string& factsPath, const std::string& errorPath) {
  // stderr goes to a file the parent reads; if the open fails, stderr stays as it was.
  const int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFd >= 0) dup2(errorFd, STDERR_FILENO);
  // SIGALRM's default action kills the child, so a hang shows up in the parent as a signal with
  // exited false.
  alarm(options.timeoutSeconds);
  if (chdir(gameFolder.c_str()) != 0) _exit(kChildDidNotExit + 1);
  setenv("VESK_HEADLESS", "1", 1);
  // The caller's entries are set after VESK_HEADLESS, so an entry with the same key wins.
  for (const auto& [key, value] : options.environment) setenv(key.c_str(), value.c_str(), 1);
  // The child is forked from the test process, not started: what an earlier
  // test's start-up or reset left in the facts shutdown reads, the picture
  // panel's page and a missing database cell's flag are not this run's,
  // which begins with none of them, as a process does. Nor is a running
  // scene: start-up's reports would wait for a player as a game's do. The
  // runtime state is the one a process builds before its entry function.
  gShutdownFacts = ShutdownFacts{};
  ForgetPicturePanelPage();
  gPictureListPage = 0;
  gDatabaseReadError = 0;
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  MessageBoxRecorder boxes;
  ChildState child;
  child.options = &options;
  child.boxes = &boxes;
  child.factsPath = factsPath;
  gChild = &child;
  // With exitAtFirstCall false the seam returns and RunPlayer keeps going, so several codes can
  // pile up.
  SetExitProgramHandler([&options](int code) {
    gChild->codes.push_back(code);
    if (options.exitAtFirstCall) EndChild(code);
  });
  if (options.beforeRun) options.beforeRun(child.facts);
  std::vector<std::string> args = {"vesk-player"};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  // The pointers point into args, which must outlive RunPlayer; the trailing null ends argv as C
  // expects.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  RunPlayer(static_cast<int>(args.size()), argv.data());
  // The first code the seam saw becomes the child's exit status.
  EndChild(child.codes.empty() ? kChildDidNotExit : child.codes.front());
}

}  // namespace

bool PlayerChildResult::SanitizerReported() const {
  return standardError.find("Sanitizer") != std::string::npos ||
         standardError.find("runtime error:") != std::string::npos;
}

// The first three bytes of the pixel are printed as red, green and blue: bytes 255, 0, 16 give
// "ff0010". text holds the six digits and the terminating NUL.
std::string PixelHex(int x, int y) {
  const uint8_t* p = KitBackBuffer().At(x, y);
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", p[0], p[1], p[2]);
  return text;
}

// Only text followed by a separator counts as a report, so anything after the last separator is
// dropped. Within a report, only pieces ending in CR CR LF become lines: "a\r\r\nb\r\r\n" plus a
// separator gives one report {"a", "b"}.
std::vector<std::vector<std::string>> SplitErrorLog(const std::string& log) {
  const std::string separator = std::string(20, '-') + "\r\r\n";
  const std::string lineEnd = "\r\r\n";
  std::vector<std::vector<std::string>> reports;
  size_t at = 0;
  for (size_t end = log.find(separator); end != std::string::npos; end = log.find(separator, at)) {
    std::vector<std::string> lines;
    const std::string entry = log.substr(at, end - at);
    for (size_t from = 0, to = entry.find(lineEnd); to != std::string::npos;
         from = to + lineEnd.size(), to = entry.find(lineEnd, from)) {
      lines.push_back(entry.substr(from, to - from));
    }
    reports.push_back(lines);
    at = end + separator.size();
  }
  return reports;
}

PlayerChildResult RunPlayerInChild(const std::string& gameFolder, const PlayerChildOptions& options) {
  char factsTemplate[] = "/tmp/vesk-child-facts-XXXXXX";
  // mkstemp creates a file with a unique name; only that name is needed, so the descriptor is
  // closed at once.
  const int factsFd = mkstemp(factsTemplate);
  if (factsFd >= 0) close(factsFd);
  const std::string factsPath = factsTemplate;
  const std::string errorPath = factsPath + ".stderr";
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // RunChild never returns, so only the parent runs past this line.
  if (pid == 0) RunChild(gameFolder, options, factsPath, errorPath);

  PlayerChildResult result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.facts = ReadFacts(factsPath);
  result.standardError = ReadWholeFile(errorPath);
  // With no "boxes" fact, as when the child was killed before EndChild, no boxes are rebuilt.
  const int boxCount = result.facts.count("boxes") ? std::stoi(result.facts["boxes"]) : 0;
  for (int i = 0; i < boxCount; ++i) {
    PlatformMessageBoxRequest box;
    box.text = result.facts["box" + std::to_string(i) + ".text"];
    box.caption = result.facts["box" + std::to_string(i) + ".caption"];
    if (result.facts["box" + std::to_string(i) + ".okCancel"] == "1") box.buttons = PlatformMessageButtons::kOkCancel;
    result.boxes.push_back(box);
  }
  std::stringstream codes(result.facts["exitCodes"]);
  for (std::string code; std::getline(codes, code, ',');) {
    if (!code.empty()) result.exitCodes.push_back(std::stoi(code));
  }
  std::remove(factsPath.c_str());
  std::remove(errorPath.c_str());
  return result;
}
