// The platform services behind their seams: what each would show or start,
// the no-display paths, the game-folder rule, memory figures and versions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "builder/platform_recorders.h"
#include "builder/temp_game_folder.h"
#include "platform/clipboard.h"
#include "platform/desktop_facts.h"
#include "platform/display_presence.h"
#include "platform/game_folder.h"
#include "platform/memory_figures.h"
#include "platform/message_box.h"
#include "platform/platform_log.h"
#include "platform/process_launch.h"
#include "platform/runtime_version.h"
#include "vesk_test_paths.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Used wherever a test needs the no-display path. Each member is a ScopedEnv given a null value
// for VESK_HEADLESS, DISPLAY or WAYLAND_DISPLAY, and all three are held for the struct's lifetime.
struct NoDisplay {
  ScopedEnv headless{"VESK_HEADLESS", nullptr};
  ScopedEnv display{"DISPLAY", nullptr};
  ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
};

// A message-box double. Show keeps a copy of every request and returns answer. Answer defaults to
// cancel, so a cancel result shows the double answered, not the headless path, which answers OK.
class RecordingMessageBoxes : public PlatformMessageBoxService {
 public:
  int Show(const PlatformMessageBoxRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::vector<PlatformMessageBoxRequest> requests;
  int answer = kPlatformAnswerCancel;
};

// Global because PlatformSetLogSink takes a plain function with no captured state. Each test that
// installs RecordSinkLine clears it first.
std::vector<std::string> gSinkLines;
void RecordSinkLine(std::string_view line) { gSinkLines.emplace_back(line); }

}  // namespace

TEST(platform_services, MessageBoxDoubleReceivesTextCaptionButtonsAndOwner) {
  RecordingMessageBoxes boxes;
  PlatformSetMessageBoxService(&boxes);
  // Text with Japanese and CR LF pairs must reach the double byte for byte, together with the
  // OK/Cancel buttons and owner window 7.
  int answer = PlatformShowMessageBox("ゲームデータ\r\n\r\n Data/", "Error!", PlatformMessageButtons::kOkCancel, 7);
  // The two-argument form checks the defaults: the assertions expect kOk buttons and owner 0.
  PlatformShowMessageBox("second", "caption");
  // The double lives on this test's stack, so it is uninstalled before the test ends and before
  // any later test could reach it.
  PlatformSetMessageBoxService(nullptr);

  EXPECT_EQ(answer, kPlatformAnswerCancel);
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[0].text, "ゲームデータ\r\n\r\n Data/");
  EXPECT_EQ(boxes.requests[0].caption, "Error!");
  EXPECT_EQ(boxes.requests[0].buttons, PlatformMessageButtons::kOkCancel);
  EXPECT_EQ(boxes.requests[0].ownerWindowId, 7u);
  EXPECT_EQ(boxes.requests[1].buttons, PlatformMessageButtons::kOk);
  EXPECT_EQ(boxes.requests[1].ownerWindowId, 0u);
}

TEST(platform_services, MessageBoxWithoutDisplayWritesToStandardErrorAndAnswersOk) {
  // Both passes run under NoDisplay: one with VESK_HEADLESS=1 and one without it. Each must answer
  // OK and print the same single line.
  for (bool headlessFlag : {true, false}) {
    NoDisplay none;
    // Held in an optional so the variable is set only in the headless pass and is dropped at the
    // end of that iteration.
    std::optional<ScopedEnv> headless;
    if (headlessFlag) headless.emplace("VESK_HEADLESS", "1");
    ::testing::internal::CaptureStderr();
    int answer = PlatformShowMessageBox("line one\r\nline two", "画面モード調整", PlatformMessageButtons::kOkCancel);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, kPlatformAnswerOk);
    // One line: the caption in brackets, then the text with its line
    // breaks folded into blanks.
    EXPECT_EQ(err, "[画面モード調整] line one line two\n");
  }
  // VESK_HEADLESS=1 wins even where a display is named.
  ScopedEnv display("DISPLAY", ":0");
  // Set after DISPLAY=:0 so the flag is tested against a named display.
  ScopedEnv headless("VESK_HEADLESS", "1");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PlatformShowMessageBox("quiet", "cap"), kPlatformAnswerOk);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("quiet"));
}

TEST(platform_services, ClipboardDoubleCapturesTextAndEmptyTextIsRefused) {
  RecordingClipboard clipboard;
  PlatformSetClipboardService(&clipboard);
  EXPECT_TRUE(PlatformSetClipboardText("選択肢 one"));
  // Empty text returns false and is not passed on: the double ends up with only one entry.
  EXPECT_FALSE(PlatformSetClipboardText(""));
  PlatformSetClipboardService(nullptr);
  EXPECT_THAT(clipboard.texts, ElementsAre("選択肢 one"));

  // With the double removed and no display, setting the clipboard fails.
  NoDisplay none;
  EXPECT_FALSE(PlatformSetClipboardText("no display"));
}

// Each case builds a temp folder holding a fake executable. It expects that folder back when the
// data folder or archive is found there, else the current folder. For example, "Games/Mine" is
// found for the name "games/MINE/", so letter case and a trailing slash do not matter. But "Data"
// is not found when the -f name is "Game". A file named "Data" and a folder named "Data.vesk" do
// not count.
TEST(platform_services, GameFolderRule) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    const char* dataFolderName;
    bool expectExeFolder;
  };
  const Case cases[] = {
      {"data folder", {"Data"}, {}, "Data/", true},
      {"data folder, other letter case", {"dATA"}, {}, "Data/", true},
      {"archive", {}, {"Data.vesk"}, "Data/", true},
      {"archive, other letter case", {}, {"DATA.VESK"}, "", true},
      {"-f name", {"MyGame"}, {}, "mygame", true},
      {"-f name with a subfolder", {"Games/Mine"}, {}, "games/MINE/", true},
      {"-f archive", {}, {"Mine.vesk"}, "Mine/", true},
      {"neither", {"Other"}, {"Other.vesk"}, "Data/", false},
      {"default data folder not the -f one", {"Data"}, {}, "Game", false},
      {"a file named like the data folder", {}, {"Data"}, "Data/", false},
      {"a folder named like the archive", {"Data.vesk"}, {}, "Data/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder game;
    for (const std::string& folder : c.folders) game.MakeFolder(folder);
    for (const std::string& file : c.files) game.WriteFile(file, "x");
    std::string exe = game.PathOf("Game.x86_64");
    // The executable's own file exists but is empty. Only its folder matters to the search.
    game.WriteFile("Game.x86_64", "");
    std::string found = PlatformFindGameFolder(exe, c.dataFolderName);
    EXPECT_EQ(found, c.expectExeFolder ? game.Path() + "/" : PlatformCurrentFolder());
    // Whichever folder is returned, it is absolute and ends in a slash.
    EXPECT_EQ(found.back(), '/');
    EXPECT_EQ(found.front(), '/');
  }
  // No usable executable path at all: the current folder.
  EXPECT_EQ(PlatformFindGameFolder("", "Data/"), PlatformCurrentFolder());
  // A relative executable path is treated like no path at all.
  EXPECT_EQ(PlatformFindGameFolder("relative/Game", "Data/"), PlatformCurrentFolder());
}

TEST(platform_services, GameFolderWithNonUtf8BytesIsKeptByteForByte) {
  TempGameFolder game;
  std::string odd = "\x83\x51\x81\x5B\x83\x80";  // a code-page folder name
  game.MakeFolder(odd + "/Data");
  // The folder name is not valid UTF-8. The result must be exactly the temp path, the same bytes
  // and a slash, with no conversion.
  std::string found = PlatformFindGameFolder(game.PathOf(odd + "/Game"), "Data/");
  EXPECT_EQ(found, game.Path() + "/" + odd + "/");
}

// The first enter succeeds. The second, to a different folder, returns false, leaves the folder
// unchanged and logs one "refused" line. realpath resolves any links in the temp path so it can be
// compared with PlatformCurrentFolder, which ends in a slash.
TEST(platform_services, EnteringTheGameFolderHappensOnce) {
  TempGameFolder first;
  TempGameFolder second;
  // In a child process, so this program's own current folder is untouched.
  EXPECT_EXIT(
      {
        gSinkLines.clear();
        PlatformSetLogSink(RecordSinkLine);
        bool entered = PlatformEnterGameFolder(first.Path() + "/");
        std::string now = PlatformCurrentFolder();
        bool again = PlatformEnterGameFolder(second.Path());
        bool stayed = PlatformCurrentFolder() == now;
        bool logged = gSinkLines.size() == 1 && gSinkLines[0].find("refused") != std::string::npos;
        char resolved[4096];
        bool inFirst = realpath(first.Path().c_str(), resolved) != nullptr && now == std::string(resolved) + "/";
        std::exit(entered && !again && stayed && logged && inFirst ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "refused to change the current folder");
}

// A failed enter does not use up the single allowed change: the next call, to a folder that
// exists, still succeeds.
TEST(platform_services, EnteringAMissingFolderFailsAndKeepsTheOneChance) {
  TempGameFolder game;
  EXPECT_EXIT(
      {
        bool missing = PlatformEnterGameFolder(game.PathOf("absent"));
        bool entered = PlatformEnterGameFolder(game.Path());
        std::exit(!missing && entered ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "cannot enter the game folder");
}

TEST(platform_services, ExecutablePath) {
  std::string self = PlatformExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self.front(), '/');
  EXPECT_THAT(self, ::testing::EndsWith("/test_platform"));

  TempGameFolder bin;
  bin.WriteFile("vesk-game", "#!/bin/sh\n");
  // Searching PATH needs the execute bit. "not-executable" is left without it, so that case gives
  // an empty result.
  ASSERT_EQ(chmod(bin.PathOf("vesk-game").c_str(), 0755), 0);
  bin.WriteFile("not-executable", "");

  struct Case {
    const char* what;
    std::string link, argv0, cwd, path, expected;
  };
  // Arguments are link, argv0, cwd and PATH. An absolute link wins, with a " (deleted)" suffix
  // removed. Otherwise a relative argv0 is joined to cwd and normalised: "/home/p/" plus
  // "./bin/../bin/vesk" gives "/home/p/bin/vesk". A bare name is looked up on PATH, skipping
  // "/nowhere". A relative link is ignored.
  const Case cases[] = {
      {"link wins", "/opt/game/vesk", "other", "/cwd/", "", "/opt/game/vesk"},
      {"replaced file", "/opt/game/vesk (deleted)", "", "/cwd/", "", "/opt/game/vesk"},
      {"relative argv0", "", "./bin/../bin/vesk", "/home/p/", "", "/home/p/bin/vesk"},
      {"absolute argv0", "", "/usr/games/vesk", "/home/p/", "", "/usr/games/vesk"},
      {"bare name on PATH", "", "vesk-game", "/", "/nowhere:" + bin.Path(), bin.PathOf("vesk-game")},
      {"bare name not executable", "", "not-executable", "/", bin.Path(), ""},
      {"bare name missing", "", "absent", "/", bin.Path(), ""},
      {"nothing known", "", "", "/", "", ""},
      {"relative link ignored", "vesk", "/abs/vesk", "/", "", "/abs/vesk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlatformResolveExecutablePath(c.link, c.argv0, c.cwd, c.path), c.expected);
  }
}

TEST(platform_services, MemoryFigures) {
  EXPECT_GT(PlatformAvailablePhysicalMemory(), 0u);
  uint64_t before = PlatformWorkingSetBytes();
  EXPECT_GT(before, 0u);

  // 64 MiB. Writing one byte per page makes each page resident, so the working set should grow by
  // at least 48 MiB (three quarters of the block).
  constexpr size_t kBlock = 64u << 20;
  std::vector<uint8_t> block(kBlock);
  const long page = sysconf(_SC_PAGESIZE);
  // The |1 keeps every written byte nonzero. The check on the middle byte, which starts a page
  // because 32 MiB is a page multiple, reads one back.
  for (size_t at = 0; at < kBlock; at += static_cast<size_t>(page)) block[at] = static_cast<uint8_t>(at >> 12) | 1;
  uint64_t after = PlatformWorkingSetBytes();
  EXPECT_GE(after, before + kBlock * 3 / 4) << "before " << before << " after " << after;
  EXPECT_NE(block[kBlock / 2], 0);
}

TEST(platform_services, ProcFileParsing) {
  const char* meminfo =
      "MemTotal:       32780288 kB\nMemFree:         1000000 kB\nMemAvailable:   24000000 kB\n";
  // MemAvailable is given in kB and returned in bytes: 24000000 * 1024.
  EXPECT_EQ(PlatformParseMemAvailableBytes(meminfo), std::optional<uint64_t>(24000000ull * 1024));
  EXPECT_EQ(PlatformParseMemAvailableBytes("MemTotal: 5 kB\n"), std::nullopt);
  EXPECT_EQ(PlatformParseMemAvailableBytes(""), std::nullopt);
  EXPECT_EQ(PlatformParseMemAvailableBytes("MemAvailable: kB\n"), std::nullopt);
  // The 23-digit value overflows uint64.
  EXPECT_EQ(PlatformParseMemAvailableBytes("MemAvailable: 99999999999999999999999 kB\n"), std::nullopt);
  // 18014398509481984 kB is 2^54 kB, and times 1024 it reaches 2^64, so the conversion to bytes
  // overflows and gives nullopt.
  EXPECT_EQ(PlatformParseMemAvailableBytes("MemAvailable: 18014398509481984 kB\n"), std::nullopt);
  // "XMemAvailable" does not match the key. A tab separator and a missing final newline are
  // accepted: 7 * 1024 = 7168.
  EXPECT_EQ(PlatformParseMemAvailableBytes("XMemAvailable: 5 kB\nMemAvailable:\t7 kB"), std::optional<uint64_t>(7168));

  // The second space-separated field is the resident page count. One field alone, or a first field
  // that is not a number, gives nullopt.
  EXPECT_EQ(PlatformParseResidentPages("1000 250 30 5 0 100 0\n"), std::optional<uint64_t>(250));
  EXPECT_EQ(PlatformParseResidentPages("1000"), std::nullopt);
  EXPECT_EQ(PlatformParseResidentPages("x 1"), std::nullopt);
}

// Only the PretendDisplay call spawns. Without a display the path goes to stderr instead. The path
// with a blank stays one argv element.
TEST(platform_services, OpenWithSpawnsXdgOpenWithThePathAsOneArgument) {
  RecordingLauncher launcher;
  PlatformSetProcessLauncher(&launcher);
  {
    PretendDisplay display;
    PlatformOpenWithDefaultProgram("/games/my game/DebugLog.txt");
  }
  {
    NoDisplay none;
    ::testing::internal::CaptureStderr();
    PlatformOpenWithDefaultProgram("/games/DebugLog.txt");
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("/games/DebugLog.txt"));
  }
  PlatformSetProcessLauncher(nullptr);
  ASSERT_EQ(launcher.spawned.size(), 1u);
  EXPECT_THAT(launcher.spawned[0], ElementsAre("xdg-open", "/games/my game/DebugLog.txt"));
}

TEST(platform_services, OpenWithRealLauncherRunsTheProgramWithoutAShell) {
  // A stand-in xdg-open on PATH writes down the arguments it was given.
  TempGameFolder bin;
  std::string record = bin.PathOf("args.txt");
  // The script writes to a .tmp file and renames it, so the polling below never reads a
  // half-written record.
  bin.WriteFile("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + record + ".tmp\"\nmv \"" + record +
                                ".tmp\" \"" + record + "\"\n");
  ASSERT_EQ(chmod(bin.PathOf("xdg-open").c_str(), 0755), 0);
  PretendDisplay display;
  ScopedEnv path("PATH", (bin.Path() + ":/usr/bin:/bin").c_str());

  // The path holds a blank, a semicolon, $( ) and a quote. The record must show one argument
  // carrying them literally.
  PlatformOpenWithDefaultProgram("/tmp/a b;$(echo no)'.txt");
  std::vector<uint8_t> bytes;
  // Polls for up to 500 × 10 ms, five seconds, because the launch does not wait for the child.
  for (int i = 0; i < 500 && bytes.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bytes = bin.ReadFile("args.txt");
  }
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1|/tmp/a b;$(echo no)'.txt");
}

TEST(platform_services, RestartExecsTheExecutableWithTheOriginalArguments) {
  RecordingLauncher launcher;
  PlatformSetProcessLauncher(&launcher);
  std::vector<std::string> argv = {"./vesk-player", "Test_Of_Main", "-f", "My Data"};
  // With the recording launcher nothing is replaced, so the call returns false. The recorded exec
  // path is the resolved executable, and argv, including its own first element, is passed
  // unchanged.
  EXPECT_FALSE(PlatformRestartSelf(argv));
  PlatformSetProcessLauncher(nullptr);
  EXPECT_EQ(launcher.execPath, PlatformExecutablePath());
  EXPECT_EQ(launcher.execArgv, argv);
}

TEST(platform_services, RestartReallyReplacesTheProcess) {
  // The new image is this test program, told to run no test: it exits 0,
  // which only happens when execv went through with our arguments.
  EXPECT_EXIT(
      {
        PlatformRestartSelf({"test_platform_services", "--gtest_filter=NoSuchTest.None"});
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(platform_services, VersionValues) {
  // The OS version record is checked against fixed numbers, independent of the host it runs on.
  EXPECT_EQ(PlatformRuntimeVersion(), VESK_EXPECTED_RUNTIME_VERSION);
  OsVersionRecord record = PlatformOsVersionRecord();
  EXPECT_EQ(record.major, 10u);
  EXPECT_EQ(record.minor, 0u);
  EXPECT_EQ(record.build, 19045u);
  EXPECT_EQ(record.platformId, 2u);
}

TEST(platform_services, DesktopFacts) {
  // 15 and 16 bits map to 16. Every other value listed, including 8 and 0, maps to 32.
  const std::pair<int, int> depths[] = {{8, 32}, {15, 16}, {16, 16}, {24, 32}, {32, 32}, {0, 32}};
  for (auto [bits, depth] : depths) EXPECT_EQ(PlatformColourDepthFromBits(bits), depth) << bits;

  NoDisplay none;
  DesktopFacts facts = PlatformReadDesktopFacts();
  // Without a display the facts still report one display at depth 32.
  EXPECT_FALSE(facts.videoAvailable);
  EXPECT_EQ(facts.displayCount, 1);
  EXPECT_EQ(facts.colourDepth, 32);

  EXPECT_TRUE(PlatformIsInvisibleVideoDriver("offscreen"));
  EXPECT_TRUE(PlatformIsInvisibleVideoDriver("dummy"));
  // A null driver name counts as invisible, like "offscreen" and "dummy".
  EXPECT_TRUE(PlatformIsInvisibleVideoDriver(nullptr));
  EXPECT_FALSE(PlatformIsInvisibleVideoDriver("x11"));
}

TEST(platform_services, LogNotesReachTheSinkAndStandardError) {
  gSinkLines.clear();
  PlatformSetLogSink(RecordSinkLine);
  ::testing::internal::CaptureStderr();
  PlatformLogNote("a note");
  std::string err = ::testing::internal::GetCapturedStderr();
  // The sink is removed before the second note, so "after" must not appear among the recorded
  // lines.
  PlatformSetLogSink(nullptr);
  PlatformLogNote("after");
  EXPECT_THAT(gSinkLines, ElementsAre("a note"));
  EXPECT_THAT(err, HasSubstr("a note"));
}
