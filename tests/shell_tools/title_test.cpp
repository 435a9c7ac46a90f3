// The window title: the start-up gauge and the game-title template in both
// languages, the scale warning's countdown and its ends, the information
// modes F8 steps through, the test-play line built every fifth drawn frame,
// the frame-time bar and the drawn frame rate.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/records/game_info.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_window.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/window_title.h"
#include "support/tools_fixture.h"

namespace {

// Title reads the headless window's title, Frame advances the headless clock and then runs one
// title update, and SetGameStrings fills the two strings the title template joins.
class shell_title : public ToolsFixture {
 protected:
  static std::string Title() { return KitHeadlessWindow().title; }
  // The headless clock counts microseconds, so 16 ms is passed as 16000.
  static void Frame(int64_t milliseconds = 16) {
    KitHeadlessAdvanceClock(milliseconds * 1000);
    UpdateTitleAndInfo();
  }
  void SetGameStrings() {
    // Resizing to 9 makes index 8 valid; strings 0 and 8 appear joined as "Quest Plus".
    gGameInfo.strings.resize(9);
    gGameInfo.strings[0] = "Quest";
    gGameInfo.strings[8] = " Plus";
  }
};

// The argument fills that many of the four gauge squares: 2 gives two, 0 none, and 4 and 9 all
// four. Soft mode appends its label, and -1 gives the game-title template instead.
TEST_F(shell_title, StartupGaugeAndTemplateInBothLanguages) {
  SetGameStrings();
  gMessageLanguage = 0;
  const std::string starting = "起動中です、初期化処理を行っています";
  UpdateWindowTitle(2);
  EXPECT_EQ(Title(), starting + " ■ ■ □ □   ");
  UpdateWindowTitle(0);
  EXPECT_EQ(Title(), starting + " □ □ □ □   ");
  UpdateWindowTitle(4);
  EXPECT_EQ(Title(), starting + " ■ ■ ■ ■   ");
  UpdateWindowTitle(9);
  EXPECT_EQ(Title(), starting + " ■ ■ ■ ■   ");
  gSoftMode = 1;
  UpdateWindowTitle(2);
  EXPECT_EQ(Title(), starting + " ■ ■ □ □   【ソフトウェアモード】");
  gSoftMode = 0;
  UpdateWindowTitle(-1);
  EXPECT_EQ(Title(), "Quest Plus　 　 F4:画面変更 / F8:情報変更");

  gMessageLanguage = 1;
  UpdateWindowTitle(2);
  EXPECT_EQ(Title(), "Starting up, initializing system //||  ");
  UpdateWindowTitle(-1);
  EXPECT_EQ(Title(), "Quest Plus      F4:Change Display / F8:Change Info");
}

// A window scale of 2.0 starts a three-second countdown, and each frame that shows the warning
// returns before the step that writes drawnFps.
TEST_F(shell_title, TheScaleWarningCountsDownAndSkipsTheRestOfTheUpdate) {
  SetGameStrings();
  gRuntimeState.infoMode = 0;
  Frame();
  const std::string gameTitle = Title();
  EXPECT_EQ(gameTitle, "Quest Plus 　　 F4:画面変更 / F8:情報変更");
  KitSetWindowScale(2.0, -1.0);
  // Written by the update's last step, which the warning skips.
  gSystemState.drawnFps = 77;
  Frame();
  EXPECT_NE(Title().find("[消去まで 3 秒]"), std::string::npos) << Title();
  EXPECT_EQ(gSystemState.drawnFps, 77);
  Frame(1000);
  EXPECT_NE(Title().find("[消去まで 2 秒]"), std::string::npos) << Title();
  Frame(1000);
  EXPECT_NE(Title().find("[消去まで 1 秒]"), std::string::npos) << Title();
  // With three seconds gone, less than one second is left, so the warning ends and the full
  // update, including drawnFps, runs again.
  Frame(1000);
  // Under a second left: the previous title comes back.
  EXPECT_EQ(Title(), gameTitle);
  EXPECT_NE(gSystemState.drawnFps, 77);
}

// A scale of exactly 1.0 drops the warning at the next frame, and switching infoMode to 1 cancels
// it, so it does not come back after a further second.
TEST_F(shell_title, ScaleOneEndsTheWarningAndF8CancelsIt) {
  SetGameStrings();
  gRuntimeState.infoMode = 0;
  Frame();
  const std::string gameTitle = Title();
  KitSetWindowScale(2.0, -1.0);
  Frame();
  ASSERT_NE(Title().find("3"), std::string::npos);
  KitSetWindowScale(1.0, -1.0);
  Frame();
  EXPECT_EQ(Title(), gameTitle) << "exactly 1.0 ends the warning at once";

  KitSetWindowScale(2.0, -1.0);
  Frame();
  ASSERT_NE(Title().find("[消去まで 3 秒]"), std::string::npos);
  gRuntimeState.infoMode = 1;  // F8
  Frame();
  EXPECT_EQ(Title().find("[描画FPS"), 0u) << Title();
  Frame(1000);
  EXPECT_EQ(Title().find("[描画FPS"), 0u) << "the cancelled warning stays away: " << Title();
}

// SetUp leaves gTestPlay at 0, so -10 takes the non-test-play path to 0.
TEST_F(shell_title, F8StepsTheInformationModes) {
  SetGameStrings();
  // Outside test play at start-up: -10 builds the title (0), F8 gives the
  // information line (1), F8 again the title (0).
  gRuntimeState.infoMode = -10;
  Frame();
  EXPECT_EQ(gRuntimeState.infoMode, 0);
  const std::string gameTitle = Title();
  Tap({kit_sc::kF8});
  EXPECT_EQ(gRuntimeState.infoMode, 1);
  Frame();
  EXPECT_EQ(Title().find("[描画FPS"), 0u) << Title();
  Tap({kit_sc::kF8});
  EXPECT_EQ(gRuntimeState.infoMode, 0);
  Frame();
  EXPECT_EQ(Title(), gameTitle);

  // F8 before the first drawn frame after a reset: -10 becomes -1 and the
  // title stays until the next F8.
  KitSetWindowTitle("kept");
  // Here F8 comes before any Frame, so -10 turns into -1, and the two frames leave the manually
  // set title alone.
  gRuntimeState.infoMode = -10;
  Tap({kit_sc::kF8});
  EXPECT_EQ(gRuntimeState.infoMode, -1);
  Frame();
  Frame();
  EXPECT_EQ(Title(), "kept");
  Tap({kit_sc::kF8});
  EXPECT_EQ(gRuntimeState.infoMode, 0);
  Frame();
  EXPECT_EQ(Title(), gameTitle);

  // The game can turn F8 off.
  gGameInfo.settingBytes[24] = 0;
  Tap({kit_sc::kF8});
  EXPECT_EQ(gRuntimeState.infoMode, 0);
}

// Starting from -11 in test play, twelve 16 ms frames rebuild the line only at frames 5 and 10,
// and infoMode ends at 1.
TEST_F(shell_title, TheTestPlayLineIsBuiltOnEveryFifthDrawnFrame) {
  gTestPlay = 1;
  gRuntimeState.infoMode = -11;
  std::vector<int> rebuilt;
  for (int frame = 1; frame <= 12; ++frame) {
    // Resetting the title before each frame makes any rebuild show up as a change.
    KitSetWindowTitle("-");
    Frame();
    if (Title() == "-") continue;
    rebuilt.push_back(frame);
    EXPECT_EQ(Title().find("FPS[描画"), 0u) << Title();
  }
  EXPECT_EQ(rebuilt, (std::vector<int>{5, 10}));
  EXPECT_EQ(gRuntimeState.infoMode, 1);
}

// After "-" is written, an unchanged line is not set again; a different frame-skip mode together
// with byte 23 at 1 changes the text, so it is written.
TEST_F(shell_title, TheNormalLineIsSetOnlyWhenItChanges) {
  gRuntimeState.infoMode = 1;
  Frame();
  const std::string line = Title();
  EXPECT_EQ(line, "[描画FPS0/内部FPS0] [高スペック用/なめらか]　 F8:情報変更");
  KitSetWindowTitle("-");
  Frame();
  EXPECT_EQ(Title(), "-");
  gSystemState.frameSkipMode = 2;
  gGameInfo.settingBytes[23] = 1;
  Frame();
  EXPECT_EQ(Title(), "[描画FPS0/内部FPS0] [低スペック用/ガクガク(F5で変更)]　 F8:情報変更");
}

// Tenths are cut off rather than rounded (3950 gives 3.9), and zero or negative times give "0.0ms"
// with no bar. 16600 gives ten bars and two squares, and 100000 gives ten bars, five squares and
// six stars.
TEST_F(shell_title, TheFrameTimeBar) {
  struct Case {
    int64_t microseconds;
    std::string text;
  };
  const std::string ten(10, '|');
  const std::vector<Case> cases = {
      {16600, "16.6ms" + ten + "■■"},
      {100000, "100.0ms" + ten + "■■■■■" + "★★★★★★"},
      {0, "0.0ms"},
      {3950, "3.9ms|||"},
      {-5, "0.0ms"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameTimeText(c.microseconds), c.text) << c.microseconds;
  gMessageLanguage = 1;
  // In English the squares become "@" and the stars "*".
  EXPECT_EQ(FrameTimeText(100000), "100.0ms" + ten + "@@@@@******");
}

// 4321 us shows as 4.3ms, skip mode 1 as "<Skipx2>", 12345 lines as "(12.3k)", and the 16600 us
// frame ends the line with the same bar FrameTimeText gives.
TEST_F(shell_title, TheTestPlayLineFormatsItsEightValues) {
  TestPlayLineValues v;
  v.drawnFps = 59;
  v.drawDurationUs = 4321;
  v.frameSkipMode = 1;
  v.innerFps = 60;
  v.mouseX = 12;
  v.mouseY = 34;
  v.imageCount = 7;
  v.lineCount = 12345;
  v.frameUs = 16600;
  EXPECT_EQ(TestPlayInfoLine(v),
            "FPS[描画59=4.3ms<Skipx2>/内部60]ﾏｳｽX12 Y34/ｽﾌﾟﾗｲﾄ7枚 [(12.3k)Ev処理]=16.6ms||||||||||■■");
}

TEST_F(shell_title, TheDrawnFrameRateAfterACountedSecond) {
  // Thirty 40 ms frames pass one counted second.
  gRuntimeState.infoMode = 0;
  for (int i = 0; i < 30; ++i) Frame(40);
  // 1,000 ms were passed at the 25th frame after the first.
  EXPECT_EQ(gSystemState.drawnFps, 26);
}

}  // namespace
