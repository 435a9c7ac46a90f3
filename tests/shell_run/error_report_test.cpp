// Runtime error reports: the log's bytes, path hiding, when nothing is
// shown, the band, the wait and its ways out, the location texts, the
// debug text, nesting and F12 in the wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/scheduled_input.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/presentation_services.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/function_keys.h"

namespace {

// The key pressed to end a report's wait; the wait tests call it the confirm key, and holding it
// is also counted.
constexpr int kScancodeZ = 29;
constexpr int kScancodeF12 = 69;

// Each test runs the report against the headless kit, whose virtual clock and present count the
// tests read instead of waiting in real time.
class shell_error_report : public ::testing::Test {
 protected:
  // The kit is forced headless and given its screen mode before KitInitialize, and the game folder
  // is pointed at a temporary folder so the error log lands there and path hiding has a prefix to
  // strip.
  void SetUp() override {
    KitHeadlessForce(true);
    KitHeadlessResetAll();
    savedExe_ = gExeFolder;
    gExeFolder = folder_.Path() + "/";
    gScreenWidth = 640;
    gScreenHeight = 480;
    gScreenScale = 1;
    KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
    ASSERT_EQ(KitInitialize(), 0);
    ResetGameInfo();
    gGameInfo.settingBytes[26] = 1;
    RuntimeState fresh(kDefaultDataVersionWord);
    gRuntimeState.MoveAssign(fresh);
    // Scene 1 is needed for anything to be shown: scenes 0 and -1 suppress the report, as
    // NothingDuringTitleReturnOrEnd checks.
    gRuntimeState.scene = 1;
    ResetInputState();
    // A poll right after the reset leaves no key seen as held, so a press scheduled by a test
    // reads as new.
    gInput.Poll();
    gDebugText.clear();
    gMessageLanguage = 1;
    gRunningMapEventId = -1;
    gRunningCommonEventId = -1;
    gRunningLine = 0;
    gStepLog = {};
    ClearDeferredFunctionKeyWork();
    // Installed last, after all the state it reads has been reset.
    InstallRuntimeErrorReport();
  }
  // The handler and step hooks are global, so they are removed here or they would act in the tests
  // that run after this one.
  void TearDown() override {
    SetRuntimeErrorHandler(nullptr);
    ClearStepHooks();
    KitHeadlessResetAll();
    gExeFolder = savedExe_;
    gMessageLanguage = 1;
  }
  // Read as raw bytes so the log's "\r\r\n" line ends survive; when nothing was written the result
  // is empty, which NothingDuringTitleReturnOrEnd relies on.
  std::string Log() const {
    const std::vector<uint8_t> bytes = folder_.ReadFile("Game_ErrorLog.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  // Virtual milliseconds the report took.
  int64_t TimedReport(std::string_view line1) {
    // The clock's units are turned into milliseconds by dividing by 1000: a step of 16,667 gives
    // 16.
    const int64_t before = KitHeadlessClock();
    ShowRuntimeError(false, line1, "", "");
    return (KitHeadlessClock() - before) / 1000;
  }

  TempGameFolder folder_;
  std::string savedExe_;
};

TEST_F(shell_error_report, LogBytesOfOneReport) {
  KeyDownAfterNextPresent(kScancodeZ);
  // A press due after the first present ends the wait, so the call returns and the log is
  // complete.
  ReportRuntimeError(false, "a", "b/c", "");
  // Every line ends in "\r\r\n", the empty third line included, and a rule of 20 dashes closes the
  // report.
  std::string expected = "a\r\r\nb/c\r\r\n\r\r\n" + std::string(20, '-') + "\r\r\n";
  EXPECT_EQ(Log(), expected);
}

// The first-line form drops the folder and everything before its first place in the line (so "File
// " goes too) and leaves later places alone; the other form strips only a folder at the very
// start.
TEST_F(shell_error_report, PathHiding) {
  const std::string g = gExeFolder;
  struct Case {
    std::string in;
    bool firstLine;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"File " + g + "Data/x.png missing", true, "Data/x.png missing"},
      {"no folder here", true, "no folder here"},
      {g + "Data/a.png and " + g + "b", true, "Data/a.png and " + g + "b"},
      {g + "Data/x.png", false, "Data/x.png"},
      {"File " + g + "Data/x.png", false, "File " + g + "Data/x.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.firstLine ? HideGameFolderInFirstLine(c.in) : HideGameFolderAtStart(c.in), c.out) << c.in;
  }
  KeyDownAfterNextPresent(kScancodeZ);
  ShowRuntimeError(false, "File " + g + "Data/x.png", g + "Data/y.png", "at " + g + "z");
  const std::string expected = "Data/x.png\r\r\nData/y.png\r\r\nat " + g + "z\r\r\n";
  EXPECT_EQ(Log().substr(0, expected.size()), expected);
}

TEST_F(shell_error_report, NothingDuringTitleReturnOrEnd) {
  for (int scene : {0, -1}) {
    gRuntimeState.scene = scene;
    ShowRuntimeError(false, "x", "y", "z");
  }
  gRuntimeState.scene = 1;
  gRuntimeState.gRestartFlag = 1;
  ShowRuntimeError(false, "x", "y", "z");
  EXPECT_TRUE(folder_.ReadFile("Game_ErrorLog.txt").empty());
  EXPECT_EQ(KitHeadlessPresentCount(), 0);
  EXPECT_TRUE(gRuntimeState.lastErrorText.empty());
}

// The cleared target makes every pixel outside the band and text black, so any colour found is the
// report's.
TEST_F(shell_error_report, BandAndTextOverABlackFrame) {
  KitClearDrawTarget();
  KeyDownAfterNextPresent(kScancodeZ);
  ShowRuntimeError(false, "Error text line", "second", "third");
  const KitPixelStore& screen = KitBackBuffer();
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // A pixel near the right edge at row 280 lies in the band; row 100 lies above it.
  EXPECT_EQ(pixel(gScreenWidth - 5, 280), (std::vector<int>{0, 47, 0}));
  EXPECT_EQ(pixel(5, 100), (std::vector<int>{0, 0, 0}));
  int white = 0;
  // Rows 200 to 215 are where the first line's white text is drawn.
  for (int y = 200; y < 216; ++y) {
    for (int x = 10; x < 200; ++x) {
      const auto p = pixel(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_EQ(gRuntimeState.lastErrorText, "Error text line\nsecond\nthird");
}

TEST_F(shell_error_report, WaitEndsOnAPressAtOnceAndOnAHeldConfirmAfterElevenPolls) {
  KeyDownAfterNextPresent(kScancodeZ);
  const int64_t pressed = TimedReport("pressed");
  // A new press ends the wait on the first poll after the first present, one frame of about 16 ms.
  EXPECT_GE(pressed, 16);
  EXPECT_LT(pressed, 32);

  // Z is still held from the report before: the count ends it.
  gInput.Poll();
  const int64_t held = TimedReport("held");
  EXPECT_GE(held, 11 * 16);
  EXPECT_LT(held, 12 * 16);
  // Neither way out of the wait leaves the scene.
  EXPECT_EQ(gRuntimeState.scene, 1);
}

TEST_F(shell_error_report, ClosingTheWindowEndsTheGame) {
  // The close event comes after the first present, while the report waits.
  ScheduleAfterPresents(1, KitScriptEventKind::kClose);
  ShowRuntimeError(false, "x", "", "");
  EXPECT_EQ(gRuntimeState.scene, -1);
  EXPECT_EQ(gRuntimeState.gFrameLineCount, kStopFrameLineCount);
}

TEST_F(shell_error_report, ALongFirstLineIsSplitAtHalfItsBytes) {
  // 400 bytes split at half gives two lines of 200, and 200 'W's still fit on the screen's left
  // part.
  const std::string longLine(400, 'W');
  ASSERT_GE(KitMeasureText(longLine), gScreenWidth);
  KitClearDrawTarget();
  KeyDownAfterNextPresent(kScancodeZ);
  ShowRuntimeError(false, longLine, "", "");
  // The second half is drawn on the row 10 pixels lower.
  const KitPixelStore& screen = KitBackBuffer();
  int whiteBelow = 0;
  // Rows 213 to 222 lie 10 pixels below the first line's rows and so hold only the second half.
  for (int y = 213; y < 223; ++y) {
    for (int x = 10; x < 300; ++x) {
      const uint8_t* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 4];
      if (p[0] > 200) ++whiteBelow;
    }
  }
  EXPECT_GT(whiteBelow, 0);
}

TEST_F(shell_error_report, LocationTexts) {
  gMessageLanguage = 1;
  gRunningMapEventId = 3;
  gRunningCommonEventId = -1;
  gRunningLine = 7;
  EXPECT_EQ(AppendErrorLocation(), "Process mark:[MapEv 3 Line 7] ");

  EventInterpreter caller;
  EventInterpreter called;
  called.commonEventId = 12;
  called.lineIndex = 4;
  called.parent = &caller;
  caller.mapEventId = 3;
  caller.lineIndex = 8;
  gRuntimeState.gRunningInterpreter = &called;
  // With a running interpreter the location comes from it rather than the globals, and its parent
  // adds the caller's event and line.
  EXPECT_EQ(AppendErrorLocation(), "Process mark:[CommonEv 12 Line 4]        <=[ Ev3  line8 ]");
  called.parent = nullptr;
  gMessageLanguage = 0;
  EXPECT_EQ(AppendErrorLocation(), "処理地点:【コモンEv 12 行 4 】");
  gRuntimeState.gRunningInterpreter = nullptr;
}

TEST_F(shell_error_report, DebugTextSuffixInBothLanguages) {
  gRunningMapEventId = 5;
  gRunningCommonEventId = 9;
  gRunningLine = 2;
  gMessageLanguage = 1;
  KeyDownAfterNextPresent(kScancodeZ);
  ShowRuntimeError(false, "a", "b", "c");
  EXPECT_EQ(gDebugText, "a\r\nb\r\nc -->[MapEv 5/Common9/2line]\r\n");
  EXPECT_FALSE(gDebugTextChanged);  // the debug window's refresh cleared it

  // In Japanese the suffix is converted to the data's code page (CP932).
  gMessageLanguage = 0;
  gDebugText.clear();
  KeyDownAfterNextPresent(kScancodeZ);
  ShowRuntimeError(false, "a", "b", "c");
  EXPECT_EQ(gDebugText, std::string("a\r\nb\r\nc -->[MapEv 5/\xba\xd3\xdd") + "9/2\x8d\x73]\r\n");
}

// The inner report must neither present nor wait, or the outer wait would be left with nested
// frames.
TEST_F(shell_error_report, AReportInsideAReportIsLoggedOnceAndNotWaitedFor) {
  int inner = 0;
  // The wait's poll raises a second report (as the end of a replay does).
  SetStepHook("RefreshDebugTextWindow", [&] {
    // The counter raises the inner report on the first poll only; every later poll of the outer
    // wait runs the hook again.
    if (inner++ == 0) {
      const int64_t presents = KitHeadlessPresentCount();
      ShowRuntimeError(false, "inner", "", "");
      EXPECT_EQ(KitHeadlessPresentCount(), presents);
    }
  });
  KeyDownAfterNextPresent(kScancodeZ);
  ShowRuntimeError(false, "outer", "", "");
  const std::string log = Log();
  EXPECT_NE(log.find("outer"), std::string::npos);
  size_t count = 0;
  for (size_t at = log.find("inner"); at != std::string::npos; at = log.find("inner", at + 1)) ++count;
  EXPECT_EQ(count, 1u);
  // The inner report still reaches the debug text though it is not waited for.
  EXPECT_NE(gDebugText.find("inner"), std::string::npos);
}

TEST_F(shell_error_report, F12InTheWaitIsDeferredToTheEndOfTheFrame) {
  KeyDownAfterNextPresent(kScancodeF12);
  // The step log is switched on so the check below can prove no release ran inside the wait.
  gStepLog.enabled = true;
  ShowRuntimeError(false, "x", "", "");
  // Flags only: nothing was released under the caller.
  EXPECT_EQ(gRuntimeState.scene, 0);
  EXPECT_EQ(gRuntimeState.gRestartFlag, 1);
  EXPECT_TRUE(HasDeferredTitleReturn());
  for (const std::string& call : gStepLog.steps) {
    EXPECT_NE(call, "ReleaseCachedGraphics");
    EXPECT_NE(call, "PictureManager::Clear(all)");
  }
  // Later reports of the cut frame are suppressed.
  ShowRuntimeError(false, "later", "", "");
  EXPECT_EQ(Log().find("later"), std::string::npos);
  // The end of the frame carries the releases out.
  gStepLog.steps.clear();
  // The releases are carried out at the end of the frame, when nothing is left running under them.
  HandleFunctionKeys();
  EXPECT_FALSE(HasDeferredTitleReturn());
  const auto& calls = gStepLog.steps;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ReleaseCachedGraphics"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "PictureManager::Clear(all)"), calls.end());
}

}  // namespace
