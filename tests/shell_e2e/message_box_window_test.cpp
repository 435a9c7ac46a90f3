// Message boxes on an X desktop without a window manager (a bare Xvfb),
// where nobody but the player hands the keyboard to a window. A start-up
// error box is a window of its own on the X server, found there by its
// title (xwininfo) while the player waits on it; it takes the keyboard as
// it opens, so Enter, pressed through the X server as a person at the
// desktop presses it (xdotool, to whatever has the keyboard), closes it
// with the pointer elsewhere, the player then ends as a failed start ends,
// and the terminal it was started from has the keyboard again. A box the
// running game shows takes the keyboard the same way, and once Enter has
// closed it the game's window has the keyboard again: the next arrow key
// walks the hero, also when another program had the keyboard as the box
// opened. In test play the debug window's log-save button leaves
// the keyboard with the game's window too, and the debug window never takes
// it as the notice on the game screen closes, so Enter closes the notice
// and the hero walks. Where a window manager announces itself the
// keyboard is left to it. Where SDL can show no box at all, standard error
// says so once, however many boxes the run had. Skipped when Xvfb, xdotool,
// xwininfo or the X core fonts (xfonts-base) are missing, unless
// VESK_REQUIRE_XVFB=1.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "builder/event_script.h"
#include "builder/map_game_builder.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "builder/testplay_game_builder.h"
#include "data/records/game_info.h"
#include "runtime/shell_calls.h"
#include "shell/tools/debug_window.h"
#include "support/subprocess_run.h"
#include "support/xvfb_server.h"
#include "vesk_dump/game_dump.h"
#include "vesk_dump/variables_dump.h"
#include "vesk_test_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr unsigned kToolSeconds = 20;
constexpr auto kBoxWait = std::chrono::seconds(90);
constexpr auto kEndWait = std::chrono::seconds(60);
// How long a window may take to get the keyboard, or a box to go.
constexpr auto kKeyboardWait = std::chrono::seconds(15);
// An arrow key held as a person taps it: several frames long.
constexpr auto kArrowHeld = std::chrono::milliseconds(300);
constexpr const char* kBoxCaption = "Error!";
constexpr const char* kNotShown = "message box could not be shown";
// The windows of the player on the X server: SDL names their class after
// the program.
constexpr const char* kPlayerClass = "(\"vesk-player-e2e\"";
constexpr const char* kDebugWindowTitle = "デバッグウィンドウ";

// The walking game: the hero starts at tile (kStartX, 7) of a field of
// grass, an always-parallel common event keeps the hero's tile column in
// normal variable 1 and ends the game once it differs from the start's; with
// the welcome box an auto-run common event first shows a system message box
// titled "Message" (the debug-text command's), once. The late welcome comes
// kWelcomeWaitFrames after the start, in a game that runs on while another
// program has the keyboard.
constexpr int kStartX = 3;
constexpr int kStartY = 7;
constexpr const char* kWelcomeCaption = "Message";
enum class Welcome { kNone, kAtOnce, kLate };
// Some five seconds: ample time for the test to give another window the
// keyboard once the game's window is up.
constexpr int32_t kWelcomeWaitFrames = 300;
constexpr int32_t kColumnVariable = 2'000'001;
constexpr int32_t kWelcomedVariable = 2'000'099;
constexpr int kNormalVariables = 100;
constexpr const char* kDumpName = "vars.bin";
// A run that nobody ends stops after this many frames (some 10 minutes).
constexpr const char* kWalkFrames = "36000";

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
  RunningPlayer(const std::string& folder, const Environment& environment,
                const std::vector<std::string>& arguments = {})
      : errorPath_(folder + "/.player-stderr") {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, STDERR_FILENO);
      ExecInFolder(VESK_PLAYER_E2E, arguments, folder, environment);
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
  // Waits up to `wait` for the player to end.
  bool EndsWithin(Clock::duration wait, int* exitCode) {
    const Clock::time_point end = Clock::now() + wait;
    while (!Ended(exitCode)) {
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  std::string StandardError() const { return ReadWholeFile(errorPath_); }

 private:
  std::string errorPath_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// True once `done` holds, asking again every 100 ms for at most `wait`.
bool WaitFor(const std::function<bool()>& done, Clock::duration wait) {
  const Clock::time_point end = Clock::now() + wait;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The X tools (xdotool, xwininfo) against one server, run in a folder of
// the test's.
class Desktop {
 public:
  // False when a tool is missing.
  bool FindTools() {
    xdotool_ = FindProgram("xdotool");
    xwininfo_ = FindProgram("xwininfo");
    return !xdotool_.empty() && !xwininfo_.empty();
  }
  void Use(const std::string& display, const std::string& folder) {
    display_ = display;
    folder_ = folder;
  }
  // The window titles are UTF-8: the tools read them in a UTF-8 locale.
  std::string XdoTool(const std::vector<std::string>& arguments) const { return Run(xdotool_, arguments); }
  std::string WindowInfo(const std::vector<std::string>& arguments) const { return Run(xwininfo_, arguments); }
  std::string TopLevelWindows() const { return WindowInfo({"-root", "-children"}); }
  bool Viewable(const std::string& window) const {
    return WindowInfo({"-id", window}).find("Map State: IsViewable") != std::string::npos;
  }
  // The X window that has the keyboard now (1 for the window under the
  // pointer), 0 when the tool says nothing.
  unsigned long KeyboardWindow() const { return std::strtoul(XdoTool({"getwindowfocus"}).c_str(), nullptr, 10); }
  bool KeyboardWithin(unsigned long window, Clock::duration wait) const {
    return WaitFor([&] { return KeyboardWindow() == window; }, wait);
  }
  // A key pressed and let go as a person does it, going to whatever has the
  // keyboard: no window is named.
  void Tap(const std::string& key) const { XdoTool({"key", key}); }
  void Hold(const std::string& key, Clock::duration held) const {
    XdoTool({"keydown", key});
    std::this_thread::sleep_for(held);
    XdoTool({"keyup", key});
  }

 private:
  std::string Run(const std::string& program, const std::vector<std::string>& arguments) const {
    const SubprocessResult run =
        RunSubprocess(program, arguments, folder_, {{"DISPLAY", display_}, {"LC_ALL", "C.UTF-8"}}, kToolSeconds);
    return run.exited && run.exitCode == 0 ? run.standardOutput : "";
  }

  std::string xdotool_;
  std::string xwininfo_;
  std::string display_;
  std::string folder_;
};

// A connection of the test's own to the X server.
class XConnection {
 public:
  XConnection() = default;
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }
  bool Open(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    return xcb_connection_has_error(connection_) == 0;
  }
  xcb_connection_t* Get() const { return connection_; }
  // True once the server has done everything asked so far; the events it
  // sent before have all arrived by then.
  bool Sync() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    std::free(reply);
    return reply != nullptr;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
};

// A client of the test's own on the X server, as a terminal the player was
// started from is: one small top-level window, which can take the keyboard
// and can announce itself as a window manager (the desktop standard's
// check window) without doing anything a manager does.
class OwnWindow {
 public:
  bool Open(const std::string& display) {
    if (!x_.Open(display)) return false;
    xcb_connection_t* c = x_.Get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root_ = screen->root;
    window_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, window_);
    return x_.Sync();
  }
  unsigned long Window() const { return window_; }
  bool TakeKeyboard() {
    xcb_set_input_focus(x_.Get(), XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    return x_.Sync();
  }
  bool AnnounceWindowManager() {
    xcb_connection_t* c = x_.Get();
    const char* name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) return false;
    for (xcb_window_t on : {root_, window_}) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, atom->atom, XCB_ATOM_WINDOW, 32, 1, &window_);
    }
    std::free(atom);
    return x_.Sync();
  }

 private:
  XConnection x_;
  xcb_window_t root_ = 0;
  xcb_window_t window_ = 0;
};

// A look of the test's own at one window of another program: the times
// the window took the keyboard since the look began, as the X server tells
// every client that asks (its focus-in events; those of a grab, those
// within the window and those of the window under the pointer are no
// taking).
class KeyboardTakes {
 public:
  bool Watch(const std::string& display, unsigned long window) {
    if (!x_.Open(display)) return false;
    window_ = static_cast<xcb_window_t>(window);
    const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(x_.Get(), window_, XCB_CW_EVENT_MASK, &mask);
    return x_.Sync();
  }
  // The takings up to now; -1 when the server cannot be asked.
  int Count() {
    if (!x_.Sync()) return -1;
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_.Get())) {
      if ((event->response_type & 0x7F) == XCB_FOCUS_IN) {
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->event == window_ && focus->mode == XCB_NOTIFY_MODE_NORMAL &&
            focus->detail != XCB_NOTIFY_DETAIL_INFERIOR && focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
          ++takes_;
        }
      }
      std::free(event);
    }
    return takes_;
  }

 private:
  XConnection x_;
  xcb_window_t window_ = 0;
  int takes_ = 0;
};

// The id at the start of one line of `xwininfo -root -children`:
// `     0x200002 "Error!": ()  485x127+...`.
std::string WindowIdOfLine(const std::string& children, size_t at) {
  const size_t lineStart = children.rfind('\n', at) + 1;  // npos + 1 is 0
  const size_t idStart = children.find_first_not_of(' ', lineStart);
  return children.substr(idStart, children.find(' ', idStart) - idStart);
}

// The id of the root window's child titled caption ("0x200002"), as
// `xwininfo -root -children` lists it. Empty when there is none.
std::string TopLevelWindowTitled(const std::string& children, const std::string& caption) {
  const size_t at = children.find("\"" + caption + "\":");
  return at == std::string::npos ? "" : WindowIdOfLine(children, at);
}

// The root window's children of the player other than `except`; the game's
// own window when that leaves one.
std::vector<std::string> PlayerWindowsBut(const std::string& children, const std::string& except) {
  std::vector<std::string> windows;
  for (size_t at = children.find(kPlayerClass); at != std::string::npos;
       at = children.find(kPlayerClass, at + 1)) {
    const std::string id = WindowIdOfLine(children, at);
    if (id != except) windows.push_back(id);
  }
  return windows;
}

unsigned long WindowNumber(const std::string& id) { return std::strtoul(id.c_str(), nullptr, 16); }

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

// The environment of a walking game's run: no frame limit to speak of, and
// the variables dumped as it ends.
Environment WalkEnvironment(const std::string& display, const std::string& folder) {
  Environment environment = PlayerEnvironment(display, folder);
  environment.emplace_back("VESK_FRAMES", kWalkFrames);
  environment.emplace_back("VESK_DUMP_VARIABLES", kDumpName);
  return environment;
}

constexpr int32_t Literals() { return VariableWord(0, 0, kVarLiteralA | kVarLiteralB); }

void BuildWalkGame(const TempGameFolder& folder, Welcome welcomeBox) {
  MapGame game;
  game.settings.playerGraphic = "CharaChip/Hero.png";
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(33, 0);
  MapGameMap map;
  map.rows.assign(15, std::string(20, '.'));
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}};
  game.maps = {map};
  game.startX = kStartX;
  game.startY = kStartY;
  // Kind 1 of the command: a character's figure; -2 the player, item 0
  // its tile column.
  constexpr int32_t kCharacterFigure = 1 << 12;
  EventScript walked;
  walked.VariablePlus(kColumnVariable, kCharacterFigure, -2, 0);
  walked.BranchOnNumbers({{kColumnVariable, kStartX, kCompareNotEqual}}).Case(1).EndGame().EndBranch();
  game.commonEvents = {MakeCommonEvent("walked", 3, walked.Lines())};
  if (welcomeBox != Welcome::kNone) {
    EventScript welcome;
    if (welcomeBox == Welcome::kLate) welcome.Wait(kWelcomeWaitFrames);
    welcome.DebugText("MessageBox:Welcome! Walk with the arrow keys.");
    welcome.OperateVariable(kWelcomedVariable, 1, 0, Literals());
    game.commonEvents.push_back(
        MakeCommonEvent("welcome", 1, welcome.Lines(), kWelcomedVariable, kCompareEqual, 0));
  }
  GameFolderContent content = MapGameContent(game);
  // The normal variables and the nine spare sets, which stay empty.
  AddVariableSetTypes(content.databases->systemDb, {kNormalVariables, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  if (welcomeBox == Welcome::kLate) content.gameDat.settingBytes[kSettingByteRunWhileInactive] = 1;
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
}

// The hero's tile column as the walking game's run left it, -1 when the
// dump cannot be read.
int HeroColumnAtTheEnd(const TempGameFolder& folder) {
  std::string out;
  std::string err;
  if (RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err) != 0) return -1;
  const std::map<int32_t, int32_t> values = NormalVariablesOfDumpText(out);
  const auto found = values.find(kColumnVariable - 2'000'000);
  return found != values.end() ? found->second : 0;
}

// The runs on a desktop of their own: an Xvfb server with no window
// manager, the X tools, and a game folder.
class shell_e2e_message_box : public ::testing::Test {
 protected:
  // Starts the server and makes the folder; false when the test is to end
  // there (skipped, or failed with VESK_REQUIRE_XVFB=1, when something it
  // needs is not installed).
  bool StartDesktop(const std::string& folderName) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty() || !desktop_.FindTools()) {
      if (Required()) {
        ADD_FAILURE() << "Xvfb, xdotool or xwininfo is missing (scripts/setup.sh installs them)";
      } else {
        [] { GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed"; }();
      }
      return false;
    }
    if (!server_.Start(xvfb)) {
      ADD_FAILURE() << "Xvfb did not start: " << server_.Log();
      return false;
    }
    folder_.emplace(folderName);
    folder_->MakeFolder("tools");
    desktop_.Use(server_.Display(), folder_->PathOf("tools"));
    return true;
  }
  const std::string& Display() const { return server_.Display(); }
  const TempGameFolder& Folder() const { return *folder_; }

  // Waits for the top-level window titled caption while the player runs;
  // its id, or empty with the reason in why_ (and skip_ set when SDL could
  // show no box at all and that may be skipped).
  std::string AwaitWindow(RunningPlayer& player, const std::string& caption) {
    const Clock::time_point deadline = Clock::now() + kBoxWait;
    while (Clock::now() < deadline) {
      const std::string window = TopLevelWindowTitled(desktop_.TopLevelWindows(), caption);
      if (!window.empty()) return window;
      int exitCode = -1;
      if (player.Ended(&exitCode)) {
        const std::string error = player.StandardError();
        skip_ = error.find(kNotShown) != std::string::npos && !Required();
        why_ = "the player ended (exit code " + std::to_string(exitCode) + ") and no window titled " + caption +
               " was seen: " + error;
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    why_ = "no window titled " + caption + " appeared: " + player.StandardError();
    return "";
  }

  // The game's box has the keyboard, Enter closes it, and then the game's
  // window has the keyboard.
  void CloseTheWelcomeWithEnter(const std::string& box, const std::string& game) {
    EXPECT_TRUE(desktop_.KeyboardWithin(WindowNumber(box), kKeyboardWait))
        << "the box " << box << " never had the keyboard; window " << desktop_.KeyboardWindow() << " has it";
    desktop_.Tap("Return");
    ASSERT_TRUE(WaitFor([&] { return TopLevelWindowTitled(desktop_.TopLevelWindows(), kWelcomeCaption).empty(); },
                        kKeyboardWait))
        << "Enter did not close the box; window " << desktop_.KeyboardWindow() << " has the keyboard";
    EXPECT_TRUE(desktop_.KeyboardWithin(WindowNumber(game), kKeyboardWait))
        << "the game's window " << game << " did not get the keyboard; window " << desktop_.KeyboardWindow()
        << " has it";
  }

  // An arrow key walks the hero one tile left, which ends the game; the
  // player's standard error then in `error`.
  void ExpectTheArrowWalksTheHero(RunningPlayer& player, std::string* error = nullptr) {
    desktop_.Hold("Left", kArrowHeld);
    int exitCode = -1;
    ASSERT_TRUE(player.EndsWithin(kEndWait, &exitCode)) << "the hero did not walk: " << player.StandardError();
    const std::string said = player.StandardError();
    EXPECT_EQ(exitCode, 0) << said;
    EXPECT_FALSE(SanitizerReported(said)) << said;
    EXPECT_EQ(HeroColumnAtTheEnd(Folder()), kStartX - 1);
    if (error != nullptr) *error = said;
  }

  Desktop desktop_;
  std::string why_;
  bool skip_ = false;

 private:
  XvfbServer server_;
  std::optional<TempGameFolder> folder_;
};

constexpr const char* kNoFonts = "SDL could not show the box (are the X core fonts, xfonts-base, installed?): ";

// A game folder without its data folder: start-up stops with the "Error!"
// box before the kit starts. The box is a top-level window of the X server
// with that title while the player waits, and it has the keyboard with the
// pointer away from it; Enter (its default button) closes it, and the
// player ends with the failed start's exit code, having written the box's
// line once and no Game.ini. The terminal it was started from has the
// keyboard again.
TEST_F(shell_e2e_message_box, StartupErrorBoxIsAWindowThatEnterCloses) {
  if (!StartDesktop("vesk-box-window")) return;
  OwnWindow terminal;
  ASSERT_TRUE(terminal.Open(Display()) && terminal.TakeKeyboard());
  RunningPlayer player(Folder().Path(), PlayerEnvironment(Display(), Folder().Path()));

  // The box, by its title, among the windows of the desktop (the root
  // window's children): a window of its own, not a part of another.
  const std::string window = AwaitWindow(player, kBoxCaption);
  if (skip_) GTEST_SKIP() << kNoFonts << why_;
  ASSERT_FALSE(window.empty()) << why_;

  // Shown, with a size, and the player waits on it.
  const std::string geometry = desktop_.WindowInfo({"-id", window});
  EXPECT_TRUE(desktop_.Viewable(window)) << geometry;
  EXPECT_EQ(geometry.find("Width: 0\n"), std::string::npos) << geometry;
  int exitCode = -1;
  EXPECT_FALSE(player.Ended(&exitCode)) << "the player did not wait on its box";
  EXPECT_NE(player.StandardError().find("[Error!] The following game data folder could not be found"),
            std::string::npos)
      << player.StandardError();

  // The pointer in a corner, away from the box: the box has the keyboard
  // all the same, and Enter goes to it.
  desktop_.XdoTool({"mousemove", "0", "0"});
  EXPECT_TRUE(desktop_.KeyboardWithin(WindowNumber(window), kKeyboardWait))
      << "the box " << window << " never had the keyboard; window " << desktop_.KeyboardWindow() << " has it";
  desktop_.Tap("Return");

  ASSERT_TRUE(player.EndsWithin(kEndWait, &exitCode)) << "the player still waits after Enter: "
                                                      << player.StandardError();
  const std::string error = player.StandardError();
  EXPECT_EQ(exitCode, kExitStartupFailed) << error;
  EXPECT_EQ(CountOccurrences(error, "[Error!] "), 1u) << error;
  EXPECT_EQ(error.find(kNotShown), std::string::npos) << error;
  EXPECT_FALSE(SanitizerReported(error)) << error;
  EXPECT_EQ(ReadWholeFile(Folder().PathOf("Game.ini")), "");
  EXPECT_EQ(TopLevelWindowTitled(desktop_.TopLevelWindows(), kBoxCaption), "");
  EXPECT_EQ(desktop_.KeyboardWindow(), terminal.Window());
}

// With a window manager on the display, giving windows the keyboard is the
// manager's: the start-up error box opens and closes, and the keyboard
// stays where the manager left it (here the terminal's, since this manager
// only announces itself).
TEST_F(shell_e2e_message_box, WithAWindowManagerTheKeyboardIsLeftToIt) {
  if (!StartDesktop("vesk-box-manager")) return;
  OwnWindow terminal;
  ASSERT_TRUE(terminal.Open(Display()) && terminal.AnnounceWindowManager() && terminal.TakeKeyboard());
  RunningPlayer player(Folder().Path(), PlayerEnvironment(Display(), Folder().Path()));

  const std::string window = AwaitWindow(player, kBoxCaption);
  if (skip_) GTEST_SKIP() << kNoFonts << why_;
  ASSERT_FALSE(window.empty()) << why_;
  EXPECT_FALSE(desktop_.KeyboardWithin(WindowNumber(window), std::chrono::seconds(2)))
      << "the player gave its box the keyboard under a window manager";
  // Enter sent to the box itself, as a manager would have routed it.
  desktop_.XdoTool({"key", "--window", window, "Return"});
  int exitCode = -1;
  ASSERT_TRUE(player.EndsWithin(kEndWait, &exitCode)) << "the player still waits after Enter: "
                                                      << player.StandardError();
  EXPECT_EQ(exitCode, kExitStartupFailed) << player.StandardError();
  EXPECT_EQ(desktop_.KeyboardWindow(), terminal.Window());
}

// The game shows its welcome box at the start: the box has the keyboard, so
// Enter closes it; then the game's window has the keyboard, and the next
// arrow key walks the hero one tile left, which ends the game.
TEST_F(shell_e2e_message_box, EnterClosesTheGamesBoxAndTheNextArrowWalksTheHero) {
  if (!StartDesktop("vesk-box-walk")) return;
  BuildWalkGame(Folder(), Welcome::kAtOnce);
  RunningPlayer player(Folder().Path(), WalkEnvironment(Display(), Folder().Path()));

  const std::string box = AwaitWindow(player, kWelcomeCaption);
  if (skip_) GTEST_SKIP() << kNoFonts << why_;
  ASSERT_FALSE(box.empty()) << why_;
  const std::vector<std::string> game = PlayerWindowsBut(desktop_.TopLevelWindows(), box);
  ASSERT_EQ(game.size(), 1u) << desktop_.TopLevelWindows();

  ASSERT_NO_FATAL_FAILURE(CloseTheWelcomeWithEnter(box, game[0]));
  std::string error;
  ASSERT_NO_FATAL_FAILURE(ExpectTheArrowWalksTheHero(player, &error));
  EXPECT_EQ(CountOccurrences(error, "[Message] Welcome!"), 1u) << error;
}

// The game shows its box while another program (the terminal) has the
// keyboard: the box takes it, and once Enter has closed the box the game's
// window has the keyboard, not the terminal, so the next arrow walks the
// hero.
TEST_F(shell_e2e_message_box, ABoxShownWhileAnotherProgramHasTheKeyboardLeavesItWithTheGame) {
  if (!StartDesktop("vesk-box-other")) return;
  BuildWalkGame(Folder(), Welcome::kLate);
  OwnWindow terminal;
  ASSERT_TRUE(terminal.Open(Display()));
  RunningPlayer player(Folder().Path(), WalkEnvironment(Display(), Folder().Path()));

  // The game's window, shown and with the keyboard (given as it opened).
  std::vector<std::string> game;
  ASSERT_TRUE(WaitFor(
      [&] {
        game = PlayerWindowsBut(desktop_.TopLevelWindows(), "");
        return game.size() == 1 && desktop_.KeyboardWindow() == WindowNumber(game[0]);
      },
      kBoxWait))
      << "the game's window never had the keyboard: " << desktop_.TopLevelWindows() << player.StandardError();
  ASSERT_TRUE(terminal.TakeKeyboard());
  ASSERT_EQ(TopLevelWindowTitled(desktop_.TopLevelWindows(), kWelcomeCaption), "")
      << "the box came before the terminal had the keyboard";

  const std::string box = AwaitWindow(player, kWelcomeCaption);
  if (skip_) GTEST_SKIP() << kNoFonts << why_;
  ASSERT_FALSE(box.empty()) << why_;
  SCOPED_TRACE("the terminal's window is " + std::to_string(terminal.Window()));
  ASSERT_NO_FATAL_FAILURE(CloseTheWelcomeWithEnter(box, game[0]));
  ExpectTheArrowWalksTheHero(player);
}

// Test play with the debug window open beside the game: the game's window
// has the keyboard from the start, and keeps it after the window's log-save
// button, whose notice on the game screen Enter then closes; the next arrow
// key walks the hero. The keyboard never leaves the game's window as the
// notice closes and the debug window comes up again beside it, so a key
// pressed at that moment is not taken from the game, nor one held down let
// go.
TEST_F(shell_e2e_message_box, AfterTheLogSaveButtonEnterAndTheArrowsGoToTheGame) {
  if (!StartDesktop("vesk-box-logsave")) return;
  BuildWalkGame(Folder(), Welcome::kNone);
  RunningPlayer player(Folder().Path(), WalkEnvironment(Display(), Folder().Path()), TestPlayArguments());

  const std::string debug = AwaitWindow(player, kDebugWindowTitle);
  ASSERT_FALSE(debug.empty()) << why_;
  // Listed as soon as it is made; shown a moment later.
  ASSERT_TRUE(WaitFor([&] { return desktop_.Viewable(debug); }, kKeyboardWait)) << "the debug window was never shown";
  const std::vector<std::string> game = PlayerWindowsBut(desktop_.TopLevelWindows(), debug);
  ASSERT_EQ(game.size(), 1u) << desktop_.TopLevelWindows();
  EXPECT_TRUE(desktop_.KeyboardWithin(WindowNumber(game[0]), kKeyboardWait))
      << "the game's window " << game[0] << " did not have the keyboard at the start; window "
      << desktop_.KeyboardWindow() << " has it";

  const KitRect& button = kDebugSaveButton;
  desktop_.XdoTool({"mousemove", "--window", debug, std::to_string((button.left + button.right) / 2),
                    std::to_string((button.top + button.bottom) / 2), "click", "1"});
  // The debug text is empty: the log is an empty file.
  const std::string log = Folder().PathOf("DebugLog.txt");
  ASSERT_TRUE(WaitFor([&] { return access(log.c_str(), F_OK) == 0; }, kKeyboardWait))
      << "the log-save button saved no DebugLog.txt: " << player.StandardError();
  EXPECT_TRUE(desktop_.KeyboardWithin(WindowNumber(game[0]), kKeyboardWait))
      << "the game's window " << game[0] << " did not have the keyboard after the log save; window "
      << desktop_.KeyboardWindow() << " has it";

  KeyboardTakes debugTakes;
  ASSERT_TRUE(debugTakes.Watch(Display(), WindowNumber(debug)));
  desktop_.Tap("Return");
  ExpectTheArrowWalksTheHero(player);
  EXPECT_EQ(debugTakes.Count(), 0) << "the debug window took the keyboard from the game after the log save";
}

// No box can be shown: the display named cannot be reached (so the kit
// runs headless) and zenity, SDL's other way to show a box, is not on the
// PATH. A run with two boxes, the previous start's failure and MIDI off,
// writes both boxes' lines and says once that boxes cannot be shown.
TEST_F(shell_e2e_message_box, BoxesThatCannotBeShownAreSaidOnce) {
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
