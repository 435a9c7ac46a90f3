// The demo game in a real window: the real player on an X display (Xvfb at
// the game's own 640 x 480, so the window's client area is the whole
// screen at scale 1) plays its first frames; it is stopped, the screen is
// read from Xvfb's framebuffer file, and the same game run headless must
// draw that picture at one of its frames. The window runs on the real
// clock, so which frame it stopped at is not known: every headless frame
// up to the time the window ran is compared, and the closest must match
// but for a stated share of pixels (what the real clock may move: a
// wandering villager drawing from a time seed). Skipped when Xvfb is
// missing, unless VESK_REQUIRE_XVFB=1.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "builder/demo_game_builder.h"
#include "builder/game_folder_builder.h"
#include "builder/temp_game_folder.h"
#include "kit/kit_surface.h"
#include "runtime/step_log.h"
#include "support/player_child.h"
#include "support/xvfb_server.h"
#include "vesk_test_paths.h"
#include "xwd_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 60;
// Pixels that may differ in the closest frame: one in a hundred.
constexpr long kTolerance = kWidth * kHeight / 100;

// Runs program in folder with the environment changes; its output goes to
// files in the folder. The process id, or -1.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
            const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int out = open((folder + "/.window-output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  ExecInFolder(program, arguments, folder, environment);
}

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool AnyLit(const XwdImage& image) {
  for (uint32_t p : image.rgb) {
    if (p != 0) return true;
  }
  return false;
}

struct WindowShot {
  XwdImage image;
  double seconds = 0;  // from the first lit screen to the stop
};

// Plays the game folder in a real window on the server and stops it
// `afterShown` after the screen first shows something.
WindowShot ShootWindow(const std::string& folder, const std::string& fbdir, const std::string& display,
                       std::chrono::milliseconds afterShown) {
  WindowShot shot;
  const pid_t player = Start(VESK_PLAYER, {}, folder,
                             {{"DISPLAY", display},
                              {"VESK_HEADLESS", ""},
                              {"VESK_INPUT_SCRIPT", ""},
                              {"WAYLAND_DISPLAY", ""},
                              {"SDL_VIDEODRIVER", "x11"},
                              {"SDL_AUDIODRIVER", "dummy"},
                              {"VESK_FRAMES", "100000"},
                              {"ASAN_OPTIONS", "detect_leaks=0"}});
  EXPECT_GT(player, 0);
  if (player <= 0) return shot;
  const std::string screen = fbdir + "/Xvfb_screen0";
  std::string error;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  Clock::time_point shown{};
  while (Clock::now() < deadline) {
    if (ReadXwd(screen, &shot.image, &error) && AnyLit(shot.image)) {
      shown = Clock::now();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(shown, Clock::time_point{}) << "the window never showed anything: " << error;
  std::this_thread::sleep_for(afterShown);
  kill(player, SIGSTOP);
  shot.seconds = std::chrono::duration<double>(Clock::now() - shown).count();
  // The server may still be writing the last present: read until two reads
  // agree.
  XwdImage again;
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ReadXwd(screen, &again, &error) && ReadXwd(screen, &shot.image, &error) && again.rgb == shot.image.rgb) break;
  }
  kill(player, SIGKILL);
  WaitFor(player);
  return shot;
}

struct ClosestFrame {
  int frame = -1;
  long differing = -1;
};

// Runs the game headless for `frames` frames and finds the frame whose
// back buffer is closest to the window's picture.
ClosestFrame FindInHeadlessRun(const std::string& folder, const XwdImage& window, int frames) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
  for (uint32_t p : window.rgb) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(frames)}, {"VESK_SOUNDFONT", ""}};
  options.timeoutSeconds = 120;
  options.beforeRun = [&rgb](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&rgb, &facts] {
      static int frame = 0;
      static long best = -1;
      ++frame;
      const KitPixelStore& back = KitBackBuffer();
      if (back.width != kWidth || back.height != kHeight) return;
      // Row by row through plain pointers: every frame of the run is
      // compared, a third of a million pixels each.
      long differing = 0;
      const uint8_t* q = rgb.data();
      for (int y = 0; y < kHeight; ++y) {
        const uint8_t* p = back.Row(y);
        for (int x = 0; x < kWidth; ++x, p += 4, q += 3) {
          differing += (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ? 1 : 0;
        }
      }
      if (best < 0 || differing < best) {
        best = differing;
        facts["frame"] = std::to_string(frame);
        facts["differing"] = std::to_string(differing);
      }
    });
  };
  const PlayerChildResult run = RunPlayerInChild(folder, options);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ClosestFrame closest;
  if (run.facts.count("frame") != 0) {
    closest.frame = std::stoi(run.facts.at("frame"));
    closest.differing = std::stol(run.facts.at("differing"));
  }
  return closest;
}

void WriteDemo(const TempGameFolder& folder) {
  const SubprocessResult written = RunSubprocess(VESK_DEMO_GAME, {folder.Path()}, folder.Path(), {}, 60);
  ASSERT_EQ(written.exitCode, 0) << written.standardError;
}

class e2e_demo_window : public testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
      const char* require = std::getenv("VESK_REQUIRE_XVFB");
      if (require != nullptr && std::string(require) == "1") FAIL() << "Xvfb is missing and VESK_REQUIRE_XVFB=1";
      GTEST_SKIP() << "Xvfb is not installed";
    }
    folder_.MakeFolder("fb");
    ASSERT_TRUE(server_.Start(xvfb, folder_.PathOf("fb"), "640x480x24")) << "Xvfb did not start: " << server_.Log();
  }

  // The window stopped `afterShown` into the game must show what the
  // headless run draws at one of its frames.
  void Compare(const TempGameFolder& game, std::chrono::milliseconds afterShown) {
    // The headless run gets the game as it was before the window played
    // it (which may write saves the game reads at start).
    TempGameFolder copy("vesk-e2e-window-copy");
    std::filesystem::copy(game.Path(), copy.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const WindowShot shot = ShootWindow(game.Path(), folder_.PathOf("fb"), server_.Display(), afterShown);
    ASSERT_EQ(shot.image.width, kWidth);
    ASSERT_EQ(shot.image.height, kHeight);
    // The window cannot have run more frames than the real time allows;
    // a second more for the frames before the screen first lit.
    const int frames = static_cast<int>((shot.seconds + 1.0) * kFramesPerSecond);
    const ClosestFrame closest = FindInHeadlessRun(copy.Path(), shot.image, frames);
    ASSERT_GT(closest.frame, 0);
    EXPECT_LE(closest.differing, kTolerance) << "closest headless frame " << closest.frame;
    std::printf("the window's picture is headless frame %d but for %ld pixels\n", closest.frame, closest.differing);
  }

  TempGameFolder folder_{"vesk-e2e-window"};
  XvfbServer server_;
};

// The demo as the tool writes it opens at its title.
TEST_F(e2e_demo_window, TheTitle) {
  TempGameFolder game("vesk-e2e-window-game");
  WriteDemo(game);
  Compare(game, std::chrono::milliseconds(1500));
}

// The demo's town without the title (and without the opening, the
// start-up events and their sounds, which the title run covers): the
// first frames are the map's.
TEST_F(e2e_demo_window, TheMap) {
  TempGameFolder game("vesk-e2e-window-map");
  const StartupGameOptions demo = DemoTownOnlyOptions();
  std::string error;
  ASSERT_TRUE(WriteGameContent(game.Path(), DemoGameContent(demo), GameFolderForm::kPlain, &error)) << error;
  Compare(game, std::chrono::milliseconds(1000));
}

}  // namespace
