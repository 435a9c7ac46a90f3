/*
 * Starts programs for the platform layer through a replaceable launcher: opening a file hands
 * xdg-open the path as one argument, and restarting resolves the executable's path and replaces
 * the process with it. The POSIX launcher spawns without a shell and reaps each child on a
 * detached thread, and its failures become log notes.
 */
#include "platform/process_launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/display_presence.h"
#include "platform/game_folder.h"
#include "platform/platform_log.h"

extern char** environ;

namespace {

constexpr const char* kOpenProgram = "xdg-open";

// The pointers borrow each string's buffer, so argv must outlive the returned vector; the trailing
// null ends the list as exec and spawn require.
std::vector<char*> MakeArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

class PosixProcessLauncher final : public PlatformProcessLauncher {
 public:
  bool Spawn(const std::vector<std::string>& argv) override {
    if (argv.empty()) return false;
    std::vector<char*> pointers = MakeArgvPointers(argv);
    pid_t child = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(error) below.
    int error = posix_spawnp(&child, argv[0].c_str(), nullptr, nullptr, pointers.data(), environ);
    if (error != 0) {
      PlatformLogNote("cannot start " + argv[0] + ": " + std::strerror(error));
      return false;
    }
    // The child may outlive the call by a while (xdg-open waits on some
    // programs); a small thread collects its exit so no zombie remains and
    // the game never waits on it.
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }

  bool Exec(const std::string& path, const std::vector<std::string>& argv) override {
    std::vector<char*> pointers = MakeArgvPointers(argv);
    // execv returns only on failure, leaving errno set for the note.
    execv(path.c_str(), pointers.data());
    PlatformLogNote("cannot restart " + path + ": " + std::strerror(errno));
    return false;
  }
};

PosixProcessLauncher gPosixProcessLauncher;
PlatformProcessLauncher* gProcessLauncher = &gPosixProcessLauncher;

}  // namespace

void PlatformOpenWithDefaultProgram(const std::string& path) {
  if (!PlatformHasDisplay()) {
    PlatformLogNote("no display to open " + path + " with");
    return;
  }
  // The result is dropped; the real launcher notes a failed start itself.
  gProcessLauncher->Spawn({kOpenProgram, path});
}

bool PlatformRestartSelf(const std::vector<std::string>& argv) {
  std::string path = PlatformExecutablePath(argv.empty() ? std::string_view() : std::string_view(argv[0]));
  if (path.empty()) {
    PlatformLogNote("cannot restart: the executable's path is unknown");
    return false;
  }
  std::vector<std::string> arguments = argv;
  // With no argv at all, the new process still gets its path as argv[0].
  if (arguments.empty()) arguments.push_back(path);
  return gProcessLauncher->Exec(path, arguments);
}

void PlatformSetProcessLauncher(PlatformProcessLauncher* launcher) {
  gProcessLauncher = launcher != nullptr ? launcher : &gPosixProcessLauncher;
}
