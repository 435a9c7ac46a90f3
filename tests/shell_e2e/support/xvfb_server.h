// An Xvfb server of the end-to-end runs: it picks a free display number.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/subprocess_run.h"

inline constexpr int kDisplayWaitMs = 10000;

inline std::string FindXvfb() {
  for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return "";
}

// One Xvfb server for the suite's runs.
//
// -displayfd makes Xvfb take the first display number whose socket it can
// bind, and write that number once it accepts clients; the bind is atomic,
// so servers started side by side, from this run or any other on the
// machine, never share a number. -noreset keeps the server from resetting
// itself each time its last client disconnects: a client that connects
// during such a reset is dropped, and programs here open several
// connections one after another (the player reads the desktop before it
// opens its window), so a later one would find no display.
class XvfbServer {
 public:
  // With fbdir, Xvfb keeps its screen in an XWD file there (Xvfb_screen0)
  // that shows what is on the screen now.
  bool Start(const std::string& program, const std::string& fbdir = "", const std::string& screen = "1024x768x24") {
    // Xvfb's own messages go to a file: while it looks for a free number it
    // reports each taken one as "server already running", which is no fault.
    const char* tmp = std::getenv("TMPDIR");
    std::string logPattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vesk-xvfb-log-XXXXXX";
    std::vector<char> logName(logPattern.begin(), logPattern.end());
    logName.push_back('\0');
    const int log = mkstemp(logName.data());
    if (log >= 0) logPath_ = logName.data();
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      const std::string fd = std::to_string(fds[1]);
      std::vector<std::string> args = {program, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
      if (!fbdir.empty()) args.insert(args.end(), {"-fbdir", fbdir});
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (log >= 0) close(log);
    close(fds[1]);
    // Xvfb writes the number and then the newline, possibly in two writes;
    // closing the pipe before the newline is written kills the server.
    pollfd p{fds[0], POLLIN, 0};
    std::string number;
    while (number.find('\n') == std::string::npos && poll(&p, 1, kDisplayWaitMs) > 0) {
      char buffer[32] = {};
      const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
      if (n <= 0) break;
      number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    display_ = number.empty() ? "" : ":" + number;
    return !display_.empty();
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!logPath_.empty()) unlink(logPath_.c_str());
  }
  const std::string& Display() const { return display_; }
  // What Xvfb printed, for the message of a server that did not start.
  std::string Log() const { return ReadWholeFile(logPath_); }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string logPath_;
};
