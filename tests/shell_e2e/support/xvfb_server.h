// An Xvfb server of the end-to-end runs: it picks a free display number.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

inline constexpr int kDisplayWaitMs = 10000;

inline std::string FindXvfb() {
  for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return "";
}

// One Xvfb server for the suite's runs; it picks a free display number.
class XvfbServer {
 public:
  bool Start(const std::string& program) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
            "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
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
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};
