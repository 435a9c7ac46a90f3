// Message boxes on an X desktop. A start-up error box is a window of its
// own on the X server (Xvfb), found there by its title (xwininfo) while the
// player waits on it; Enter, pressed through the X server as a person at
// the desktop presses it (xdotool), closes it, and the player then ends as
// a failed start ends. Where SDL can show no box at all, standard error says
// so once, however many boxes the run had. Skipped when Xvfb, xdotool,
// xwininfo or the X core fonts (xfonts-base) are missing, unless
// VESK_REQUIRE_XVFB=1.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "runtime/shell_calls.h"
#include "support/subprocess_run.h"
#include "support/xvfb_server.h"
#include "vesk_test_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr unsigned kToolSeconds = 20;
constexpr auto kBoxWait = std::chrono::seconds(90);
constexpr auto kEndWait = std::chrono::seconds(60);
constexpr const char* kBoxCaption = "Error!";
constexpr const char* kNotShown = "message box could not be shown";

bool Required() {
  const char* require = std::getenv("VESK_REQUIRE_XVFB");
  return require != nullptr && std::string(require) == "1";
}

std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// The player, started and left running: its standard error goes to a file.
class RunningPlayer {
 public:
  RunningPlayer(const std::string& folder, const Environment& environment) : errorPath_(folder + "/.player-stderr") {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, STDERR_FILENO);
      ExecInFolder(VESK_PLAYER_E2E, {}, folder, environment);
    }
  }
  RunningPlayer(const RunningPlayer&) = delete;
  RunningPlayer& operator=(const RunningPlayer&) = delete;
  ~RunningPlayer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // True once the player has ended; its exit code then, -1 for a signal.
  bool Ended(int* exitCode) {
    if (pid_ <= 0) {
      *exitCode = exitCode_;
      return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    *exitCode = exitCode_;
    return true;
  }
  std::string StandardError() const { return ReadWholeFile(errorPath_); }

 private:
  std::string errorPath_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// What an X tool prints, run against the server.
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments, const std::string& display,
                    const std::string& folder) {
  const SubprocessResult run = RunSubprocess(program, arguments, folder, {{"DISPLAY", display}}, kToolSeconds);
  return run.exited && run.exitCode == 0 ? run.standardOutput : "";
}

// The id of the root window's child titled caption ("0x200002"), as
// `xwininfo -root -children` lists it: `0x200002 "Error!": ()  485x127+...`.
// Empty when there is none.
std::string TopLevelWindowTitled(const std::string& children, const std::string& caption) {
  const std::string title = "\"" + caption + "\":";
  const size_t at = children.find(title);
  if (at == std::string::npos) return "";
  const size_t lineStart = children.rfind('\n', at) + 1;  // npos + 1 is 0
  const size_t idStart = children.find_first_not_of(' ', lineStart);
  return children.substr(idStart, children.find(' ', idStart) - idStart);
}

Environment PlayerEnvironment(const std::string& display, const std::string& folder) {
  return {{"DISPLAY", display},
          {"VESK_HEADLESS", ""},
          {"WAYLAND_DISPLAY", ""},
          {"XDG_RUNTIME_DIR", folder},
          {"SDL_VIDEODRIVER", "x11"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"VESK_FRAMES", "60"},
          {"LANG", "C"},
          {"LC_ALL", ""},
          {"LC_MESSAGES", ""},
          {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}};
}

// A game folder without its data folder: start-up stops with the "Error!"
// box before the kit starts. The box is a top-level window of the X server
// with that title while the player waits; Enter (its default button) closes
// it, and the player ends with the failed start's exit code, having written
// the box's line once and no Game.ini.
TEST(shell_e2e_message_box, StartupErrorBoxIsAWindowThatEnterCloses) {
  const std::string xvfb = FindXvfb();
  const std::string xdotool = FindProgram("xdotool");
  const std::string xwininfo = FindProgram("xwininfo");
  if (xvfb.empty() || xdotool.empty() || xwininfo.empty()) {
    if (Required()) FAIL() << "Xvfb, xdotool or xwininfo is missing (scripts/setup.sh installs them)";
    GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
  }
  XvfbServer server;
  ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start: " << server.Log();
  TempGameFolder folder("vesk-box-window");
  folder.MakeFolder("tools");
  const std::string tools = folder.PathOf("tools");
  RunningPlayer player(folder.Path(), PlayerEnvironment(server.Display(), folder.Path()));

  // The box, by its title, among the windows of the desktop (the root
  // window's children): a window of its own, not a part of another.
  const std::vector<std::string> topLevel = {"-root", "-children"};
  std::string window;
  int exitCode = -1;
  const Clock::time_point deadline = Clock::now() + kBoxWait;
  while (window.empty() && Clock::now() < deadline) {
    window = TopLevelWindowTitled(RunTool(xwininfo, topLevel, server.Display(), tools), kBoxCaption);
    if (!window.empty()) break;
    if (player.Ended(&exitCode)) {
      const std::string error = player.StandardError();
      if (error.find(kNotShown) != std::string::npos && !Required()) {
        GTEST_SKIP() << "SDL could not show the box (are the X core fonts, xfonts-base, installed?): " << error;
      }
      FAIL() << "the player ended (exit code " << exitCode << ") and no box was seen: " << error;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(window.empty()) << "no window titled " << kBoxCaption << " appeared: " << player.StandardError();

  // Shown, with a size, and the player waits on it.
  const std::string geometry = RunTool(xwininfo, {"-id", window}, server.Display(), tools);
  EXPECT_NE(geometry.find("Map State: IsViewable"), std::string::npos) << geometry;
  EXPECT_EQ(geometry.find("Width: 0\n"), std::string::npos) << geometry;
  EXPECT_FALSE(player.Ended(&exitCode)) << "the player did not wait on its box";
  EXPECT_NE(player.StandardError().find("[Error!] The following game data folder could not be found"),
            std::string::npos)
      << player.StandardError();

  // Enter, as a person presses it with the box focused.
  RunTool(xdotool, {"windowfocus", window}, server.Display(), tools);
  RunTool(xdotool, {"key", "--clearmodifiers", "Return"}, server.Display(), tools);

  const Clock::time_point end = Clock::now() + kEndWait;
  bool ended = false;
  while (!(ended = player.Ended(&exitCode)) && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(ended) << "the player still waits after Enter: " << player.StandardError();
  const std::string error = player.StandardError();
  EXPECT_EQ(exitCode, kExitStartupFailed) << error;
  EXPECT_EQ(CountOccurrences(error, "[Error!] "), 1u) << error;
  EXPECT_EQ(error.find(kNotShown), std::string::npos) << error;
  EXPECT_FALSE(SanitizerReported(error)) << error;
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Game.ini")), "");
  EXPECT_EQ(TopLevelWindowTitled(RunTool(xwininfo, topLevel, server.Display(), tools), kBoxCaption), "");
}

// No box can be shown: the display named cannot be reached (so the kit
// runs headless) and zenity, SDL's other way to show a box, is not on the
// PATH. A run with two boxes, the previous start's failure and MIDI off,
// writes both boxes' lines and says once that boxes cannot be shown.
TEST(shell_e2e_message_box, BoxesThatCannotBeShownAreSaidOnce) {
  TempGameFolder folder("vesk-box-none");
  StartupGameOptions game;
  game.useMidi = 1;
  game.messageLanguage = 1;
  BuildStartupGame(folder, game, GameFolderForm::kPlain);
  folder.WriteFile("Game.ini", "[DEFAULT]\r\nStart=1\r\n");
  Environment environment = PlayerEnvironment(":65000", folder.Path());
  environment.emplace_back("VESK_SOUNDFONT", folder.PathOf("no-such.sf2"));
  folder.MakeFolder("no-programs");
  environment.emplace_back("PATH", folder.PathOf("no-programs"));
  const SubprocessResult run = RunSubprocess(VESK_PLAYER_E2E, {}, folder.Path(), environment, 180);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(SanitizerReported(run.standardError)) << run.standardError;
  EXPECT_EQ(CountOccurrences(run.standardError, "[Starting up, initializing system] "), 1u) << run.standardError;
  EXPECT_EQ(CountOccurrences(run.standardError, "[Initialization failed] "), 1u) << run.standardError;
  EXPECT_EQ(CountOccurrences(run.standardError, kNotShown), 1u) << run.standardError;
}

}  // namespace
