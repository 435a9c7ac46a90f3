// What the window smoke runners share: finding a program on PATH, reading
// a child's output line by line with a deadline, children stopped when
// they go out of scope, a temporary folder removed the same way, and an
// Xvfb server that keeps its screen in an XWD file (-fbdir).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace smoke {

using Clock = std::chrono::steady_clock;

// The program's path on PATH, "" when it is not there.
std::string FindInPath(const std::string& name);

// Reads one line from fd within the deadline; false on end of file or
// time-out.
bool ReadLine(int fd, std::string* buffer, std::string* line, Clock::time_point deadline);

// A child process: SIGTERM (then SIGKILL after 5 s) when it goes.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }
  void Stop();
};

// A folder below TMPDIR (or /tmp), removed with everything in it.
struct TempDir {
  std::string path;
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
};

// Starts Xvfb with one 24-bit screen of the size given ("800x600x24"),
// keeping the screen in fbdir/Xvfb_screen0; its own messages go to
// log. -noreset: without it the server resets whenever its last client
// leaves and drops a client that connects meanwhile, and the player
// connects more than once (it reads the desktop before it opens its
// window). The display (":N") once it accepts clients, else "" with the
// reason in *error.
std::string StartXvfb(const std::string& xvfb, const std::string& fbdir, const std::string& screen,
                      const std::string& log, Child* server, std::string* error);

}  // namespace smoke
