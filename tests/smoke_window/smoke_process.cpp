/*
 * Helpers for the smoke runners: a PATH lookup, a line reader on a pipe bounded by a deadline,
 * stopping a child with SIGTERM then SIGKILL, and a mkdtemp folder removed on destruction.
 * StartXvfb forks Xvfb into a Child and uses ReadLine on a pipe to learn which display the server
 * took.
 */
#include "smoke_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace smoke {

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Using <= also tries the empty entry after a trailing colon, which yields "/name".
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool ReadLine(int fd, std::string* buffer, std::string* line, Clock::time_point deadline) {
  for (;;) {
    // The buffer keeps the bytes after the newline, so callers must pass the same buffer to each
    // call on one fd.
    size_t nl = buffer->find('\n');
    if (nl != std::string::npos) {
      *line = buffer->substr(0, nl);
      buffer->erase(0, nl + 1);
      return true;
    }
    // Less than 1 ms left rounds down to 0 and ends the read as a time-out.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    // r == 0 means poll timed out.
    if (r <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // n == 0 is end of file: a partial line with no newline stays in the buffer and false is
    // returned.
    if (n <= 0) return false;
    buffer->append(chunk, static_cast<size_t>(n));
  }
}

void Child::Stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // 50 checks 100 ms apart give the child 5 s to exit before SIGKILL.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vesk-smoke-XXXXXX";
  // mkdtemp rewrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> b(pattern.begin(), pattern.end());
  b.push_back('\0');
  // On failure path stays empty; the destructor and callers test for that.
  if (mkdtemp(b.data())) path = b.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::string StartXvfb(const std::string& xvfb, const std::string& fbdir, const std::string& screen,
                      const std::string& log, Child* server, std::string* error) {
  // Xvfb writes its display number to the pipe once it accepts clients.
  int displayPipe[2];
  if (pipe(displayPipe) != 0) {
    *error = "pipe failed";
    return "";
  }
  // Only the read end is close-on-exec; the write end must survive exec because its number is
  // passed to -displayfd.
  fcntl(displayPipe[0], F_SETFD, FD_CLOEXEC);
  server->pid = fork();
  if (server->pid == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    std::string fd = std::to_string(displayPipe[1]);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-fbdir", fbdir.c_str(), "-screen", "0", screen.c_str(),
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Closing the parent's write end lets ReadLine see end of file at once if Xvfb exits without
  // writing.
  close(displayPipe[1]);
  if (server->pid < 0) {
    close(displayPipe[0]);
    *error = "cannot start Xvfb";
    return "";
  }
  std::string buffer, line;
  const bool read = ReadLine(displayPipe[0], &buffer, &line, Clock::now() + std::chrono::seconds(30));
  close(displayPipe[0]);
  if (!read || line.empty()) {
    *error = "Xvfb did not report a display within 30 s (see " + log + ")";
    return "";
  }
  // A reported "1" becomes ":1".
  return ":" + line;
}

}  // namespace smoke
