// smoke_window: starts Xvfb (-displayfd, -fbdir, -noreset, one 800x600x24 screen),
// runs `vesk-player --test-scene` on it with VESK_FRAMES=180, waits for its
// "window shown" line, reads the XWD framebuffer file Xvfb_screen0 and
// checks that at least 90 % of the window's client area is not black and
// that the marker's colour stands at its start position.
//
// Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb missing and
// VESK_REQUIRE_XVFB is not 1).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "smoke_process.h"
#include "test_scene.h"
#include "xwd_reader.h"

namespace fs = std::filesystem;

namespace {

using smoke::Clock;
using smoke::ReadLine;

constexpr int kSkip = 77;

int Fail(const std::string& why) {
  std::fprintf(stderr, "smoke_window: FAILED: %s\n", why.c_str());
  return 1;
}

struct ClientArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// Checks the screen; empty when it shows the test scene as it should.
std::string CheckScreen(const XwdImage& image, const ClientArea& c) {
  if (c.x < 0 || c.y < 0 || c.x + c.w > image.width || c.y + c.h > image.height || c.w <= 0 || c.h <= 0) {
    return "the client area " + std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.x) +
           "," + std::to_string(c.y) + " is not on the " + std::to_string(image.width) + "x" +
           std::to_string(image.height) + " screen";
  }
  long lit = 0;
  for (int y = c.y; y < c.y + c.h; ++y) {
    for (int x = c.x; x < c.x + c.w; ++x) lit += image.At(x, y) != 0 ? 1 : 0;
  }
  long total = static_cast<long>(c.w) * c.h;
  if (lit * 10 < total * 9) {
    return "only " + std::to_string(lit * 100 / total) + " % of the client area is not black (90 % needed)";
  }
  // The marker at its start position (the client area shows the game
  // screen at scale 1), inside its one-pixel rim.
  const TestSceneColour& m = kTestSceneMarkerColours[0];
  uint32_t want = (uint32_t{m.r} << 16) | (uint32_t{m.g} << 8) | m.b;
  for (int dy = 2; dy < kTestSceneMarkerSize - 2; dy += 5) {
    for (int dx = 2; dx < kTestSceneMarkerSize - 2; dx += 5) {
      int x = c.x + kTestSceneMarkerStartX + dx, y = c.y + kTestSceneMarkerStartY + dy;
      uint32_t got = image.At(x, y);
      if (got != want) {
        char b[160];
        std::snprintf(b, sizeof b, "the marker is not at its start position: pixel (%d, %d) is #%06X, not #%06X", x, y,
                      got, want);
        return b;
      }
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s path/to/vesk-player\n", argv[0]);
    return 2;
  }
  const std::string player = argv[1];
  const char* require = std::getenv("VESK_REQUIRE_XVFB");
  bool required = require && std::string(require) == "1";
  std::string xvfb = smoke::FindInPath("Xvfb");
  if (xvfb.empty()) {
    if (required) return Fail("Xvfb is not installed (Debian package xvfb) and VESK_REQUIRE_XVFB=1 requires it");
    std::printf("smoke_window: SKIPPED: Xvfb is not installed (Debian package xvfb)\n");
    return kSkip;
  }
  smoke::TempDir temp;
  if (temp.path.empty()) return Fail("cannot make a temporary folder");
  std::string fbdir = temp.path + "/fb";
  fs::create_directories(fbdir);

  smoke::Child server;
  std::string why;
  const std::string display =
      smoke::StartXvfb(xvfb, fbdir, "800x600x24", temp.path + "/xvfb.log", &server, &why);
  if (display.empty()) return Fail(why);
  std::printf("smoke_window: Xvfb on display %s\n", display.c_str());

  int out[2];
  if (pipe(out) != 0) return Fail("pipe failed");
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  smoke::Child app;
  app.pid = fork();
  if (app.pid == 0) {
    dup2(out[1], 1);
    close(out[1]);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("VESK_FRAMES", "180", 1);
    unsetenv("VESK_HEADLESS");  // the point is the real window
    unsetenv("VESK_INPUT_SCRIPT");
    unsetenv("WAYLAND_DISPLAY");
    execl(player.c_str(), player.c_str(), "--test-scene", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  if (app.pid < 0) return Fail("cannot start " + player);

  // "window shown", then the client area.
  std::string buffer, line;
  ClientArea client;
  bool shown = false, haveClient = false;
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!(shown && haveClient) && ReadLine(out[0], &buffer, &line, deadline)) {
    std::printf("vesk-player: %s\n", line.c_str());
    if (line == "window shown") shown = true;
    if (std::sscanf(line.c_str(), "client area %d,%d %dx%d", &client.x, &client.y, &client.w, &client.h) == 4) {
      haveClient = true;
    }
  }
  if (!shown || !haveClient) return Fail("vesk-player did not print \"window shown\" and its client area");

  // The framebuffer may lag the present a little: look until it shows the
  // scene, for at most 10 s.
  std::string problem = "the framebuffer was never read";
  auto screenDeadline = Clock::now() + std::chrono::seconds(10);
  XwdImage image;
  while (Clock::now() < screenDeadline) {
    std::string error;
    if (!ReadXwd(fbdir + "/Xvfb_screen0", &image, &error)) {
      problem = error;
    } else {
      problem = CheckScreen(image, client);
      if (problem.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!problem.empty()) return Fail(problem);
  std::printf("smoke_window: the client area shows the test scene with the marker at its start\n");

  // The player ends by itself after 180 frames.
  std::string final;
  deadline = Clock::now() + std::chrono::seconds(90);
  while (ReadLine(out[0], &buffer, &line, deadline)) {
    std::printf("vesk-player: %s\n", line.c_str());
    if (line.rfind("marker final position:", 0) == 0) final = line;
  }
  close(out[0]);
  int status = 0;
  pid_t done = -1;
  while (Clock::now() < deadline && (done = waitpid(app.pid, &status, WNOHANG)) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (done != app.pid) return Fail("vesk-player did not end after 180 frames");
  app.pid = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Fail("vesk-player ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  }
  std::string expected = "marker final position: " + std::to_string(kTestSceneMarkerStartX) + "," +
                         std::to_string(kTestSceneMarkerStartY);
  if (final != expected) return Fail("expected \"" + expected + "\", got \"" + final + "\"");
  server.Stop();
  std::printf("smoke_window: passed\n");
  return 0;
}
