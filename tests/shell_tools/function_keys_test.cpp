// The function keys on the headless kit: F2's clipboard copy, F3, F4's
// window sizes, F5 and F8, the panels only in test play, F11's reload and
// screen modes, the Super key's restore one frame later, the screenshot
// with its notice, and F11 carried over from a report's wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_surface.h"
#include "kit/kit_window.h"
#include "kit/render/kit_blend.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "map/map_state.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "shell/run/startup.h"
#include "shell/tools/function_keys.h"
#include "shell/tools/screenshot.h"
#include "support/tools_fixture.h"

namespace {

class shell_function_keys : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    // The maximised flag follows the window's system commands.
    KitSetWindowHook(OnMainWindowMessage);
    gStepLog.enabled = true;
  }
  static bool Called(const std::string& name) {
    const auto& calls = gStepLog.steps;
    return std::find(calls.begin(), calls.end(), name) != calls.end();
  }
  static void AddTextPicture(int number, const std::string& text, int drawnOpacity) {
    Picture p;
    p.number = number;
    p.isText = 1;
    p.layout.sourceText = text;
    p.drawState = drawnOpacity;
    // No graphics: the hit test reads the rectangle stored here.
    p.graphicsReleased = 1;
    p.drawLeft = 100;
    p.drawRight = 300;
    p.drawTop = 100;
    p.drawBottom = 200;
    gPictureManager.pictures.push_back(p);
  }
  // The game and its first map, for the data reload.
  void LoadGameOnItsMap() {
    LoadGame();
    ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
    gStepLog.steps.clear();
  }
  std::vector<std::string> Screenshots() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ScreenShot_", 0) == 0) names.push_back(name);
    }
    return names;
  }
  // The local time 2024-03-15 14:05:09 as the clock's seconds.
  static void FixTheClock() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 15;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const uint32_t seconds = static_cast<uint32_t>(std::mktime(&local));
    SetCurrentTimeSource([seconds] { return seconds; });
  }
  // The leftmost light pixel of the rows [top, bottom), -1 for none.
  static int LeftmostLight(int top, int bottom) {
    for (int x = 0; x < gScreenWidth; ++x) {
      for (int y = top; y < bottom; ++y) {
        const std::vector<int> p = Pixel(x, y);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) return x;
      }
    }
    return -1;
  }
};

TEST_F(shell_function_keys, F2CopiesTheChoiceItemOrTheTextPictureUnderTheMouse) {
  AddTextPicture(5, "under <the> mouse", 255);
  AddTextPicture(8, "drawn invisible", 0);
  KitHeadlessMouseMove(150, 150);
  struct Case {
    int cursor;
    int mouseX;
    std::vector<std::string> copied;
  };
  const std::vector<Case> cases = {
      {3, 150, {"item three"}},
      {10, 150, {"under <the> mouse"}},
      {-1, 10, {}},
  };
  for (const Case& c : cases) {
    clipboard.texts.clear();
    gRuntimeState.choiceRequest.result = c.cursor;
    gRuntimeState.choiceRequest.itemTexts[3] = "item three";
    KitHeadlessMouseMove(c.mouseX, 150);
    Tap({kit_sc::kF2});
    EXPECT_EQ(clipboard.texts, c.copied) << "cursor " << c.cursor;
  }
  // Game.ini can turn the copy off.
  clipboard.texts.clear();
  gRuntimeState.choiceRequest.result = 3;
  gClipboardEnabled = 0;
  Tap({kit_sc::kF2});
  EXPECT_TRUE(clipboard.texts.empty());
}

TEST_F(shell_function_keys, F4StepsThroughTheWindowSizes) {
  ASSERT_EQ(KitGetWindowScale(), 1.0);
  Tap({kit_sc::kF4});
  EXPECT_EQ(KitGetWindowScale(), 2.0);
  EXPECT_FALSE(KitHeadlessWindow().maximised);
  // A 3x window does not fit the 1920 x 1040 work area: maximised.
  Tap({kit_sc::kF4});
  EXPECT_TRUE(KitHeadlessWindow().maximised);
  EXPECT_EQ(KitHeadlessWindow().style, 2);
  EXPECT_EQ(gMaximised, 1);
  Tap({kit_sc::kF4});
  EXPECT_FALSE(KitHeadlessWindow().maximised);
  EXPECT_EQ(KitHeadlessWindow().style, 7);
  EXPECT_EQ(KitGetWindowScale(), 1.0);
  EXPECT_EQ(gMaximised, 0);

  // In full screen F4 sets the window's scale back to 1.
  Tap({kit_sc::kF4});
  gWindowMode = 0;
  KitSetWindowed(0);
  Tap({kit_sc::kF4});
  EXPECT_EQ(KitHeadlessWindow().scaleX, 1.0);
  EXPECT_EQ(KitIsWindowed(), 0);
}

TEST_F(shell_function_keys, F5IsDeadAndF8StepsTheTitle) {
  gSystemState.frameSkipMode = 0;
  Tap({kit_sc::kF5});
  EXPECT_EQ(gSystemState.frameSkipMode, 0) << "Game.dat leaves byte 23 at 0";
  gGameInfo.settingBytes[23] = 1;
  Tap({kit_sc::kF5});
  EXPECT_EQ(gSystemState.frameSkipMode, 1);

  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{-10, -1}, {-1, 0}, {0, 1}, {1, 0}, {-11, 0}}) {
    gRuntimeState.infoMode = from;
    Tap({kit_sc::kF8});
    EXPECT_EQ(gRuntimeState.infoMode, to) << from;
  }
}

TEST_F(shell_function_keys, ThePanelsOpenOnlyInTestPlay) {
  for (int key : {kit_sc::kF7, kit_sc::kF9}) {
    gTestPlay = 0;
    int64_t presents = KitHeadlessPresentCount();
    Tap({key});
    EXPECT_EQ(KitHeadlessPresentCount(), presents) << key;

    gTestPlay = 1;
    presents = KitHeadlessPresentCount();
    TapAnswered({key}, kit_sc::kZ);
    EXPECT_GT(KitHeadlessPresentCount(), presents) << key;
  }
}

TEST_F(shell_function_keys, F11ReloadsInTestPlayAndSwitchesTheModeOtherwise) {
  LoadGameOnItsMap();
  gTestPlay = 1;
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(255, 255, 255), 1);
  const int64_t presents = KitHeadlessPresentCount();
  Tap({kit_sc::kF11});
  EXPECT_TRUE(Called("ReloadGameData"));
  EXPECT_EQ(KitHeadlessPresentCount(), presents + 1) << "the notice is shown while the files load";
  EXPECT_EQ(gRuntimeState.gRestartFlag, 1);
  EXPECT_EQ(gRuntimeState.presentClearedScreen, 1);
  EXPECT_EQ(Pixel(630, 470)[0], KitDiv255(255 * 75)) << "the shade";
  // The notice's first row at y 150 holds its blue-white text.
  bool notice = false;
  for (int x = 50; x < 400 && !notice; ++x) {
    for (int y = 150; y < 160 && !notice; ++y) notice = Pixel(x, y)[2] > 200 && Pixel(x, y)[0] < 230;
  }
  EXPECT_TRUE(notice);
  EXPECT_FALSE(KitHeadlessWindow().maximised);

  // Shift+F11 in test play: a maximised frameless window.
  gStepLog.steps.clear();
  gRuntimeState.gRestartFlag = 0;
  Tap({kit_sc::kLShift, kit_sc::kF11});
  EXPECT_FALSE(Called("ReloadGameData"));
  EXPECT_TRUE(KitHeadlessWindow().maximised);
  EXPECT_EQ(KitHeadlessWindow().style, 2);
  // Outside test play F11 alone, back to the 1x framed window.
  gTestPlay = 0;
  Tap({kit_sc::kF11});
  EXPECT_FALSE(KitHeadlessWindow().maximised);
  EXPECT_EQ(KitHeadlessWindow().style, 7);
  EXPECT_EQ(gWindowMode, 1);
  // The game can turn it off outside test play.
  gGameInfo.settingBytes[25] = 0;
  Tap({kit_sc::kF11});
  EXPECT_FALSE(KitHeadlessWindow().maximised);
  EXPECT_FALSE(Called("ReloadGameData"));

  // From full screen F11 goes to the 1x window and rebuilds the graphics.
  gGameInfo.settingBytes[25] = 1;
  gWindowMode = 0;
  KitSetWindowed(0);
  Tap({kit_sc::kF11});
  EXPECT_EQ(KitIsWindowed(), 1);
  EXPECT_EQ(gWindowMode, 1);
  EXPECT_TRUE(Called("ReloadGraphicsAfterModeChange"));
  EXPECT_EQ(gRuntimeState.graphicsReloadRequest, 1);
}

TEST_F(shell_function_keys, TheSuperKeyRestoresTheGraphicsOneFrameLaterInFullScreen) {
  gWindowMode = 0;
  KitSetWindowed(0);
  Tap({kit_sc::kLGui});
  EXPECT_EQ(gPendingGraphicsRestore, 1);
  EXPECT_FALSE(Called("ReloadGraphicsAfterModeChange"));
  HandleFunctionKeys();
  EXPECT_TRUE(Called("ReloadGraphicsAfterModeChange"));
  EXPECT_EQ(gPendingGraphicsRestore, 0);

  // In a window the restore waits.
  gStepLog.steps.clear();
  gWindowMode = 1;
  Tap({kit_sc::kRGui});
  HandleFunctionKeys();
  EXPECT_FALSE(Called("ReloadGraphicsAfterModeChange"));
  EXPECT_EQ(gPendingGraphicsRestore, 1);
}

TEST_F(shell_function_keys, AScreenshotWritesTheFrameAndShowsItsNotice) {
  FixTheClock();
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(100, 150, 200), 1);
  KitDrawRectangle(10, 10, 60, 40, KitMakeColor(250, 20, 20), 1);
  const KitPixelStore frame = KitBackBuffer();
  TapAnswered({kit_sc::kScrollLock}, kit_sc::kEscape);
  EXPECT_EQ(Screenshots(), (std::vector<std::string>{"ScreenShot_2024_0315_14_05_09.png"}));
  EXPECT_EQ(gRuntimeState.infoMode, -10) << "the title is rebuilt at the next drawn frame";

  // The file holds the frame as it was.
  const int image = KitLoadImage(folder.PathOf("ScreenShot_2024_0315_14_05_09.png").c_str(), 0);
  ASSERT_GT(image, 0);
  int w = 0;
  int h = 0;
  KitGetImageSize(image, &w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  const int copy = KitCreateRenderTarget(640, 480, 0);
  KitSetDrawTarget(copy);
  KitDrawImage(0, 0, image, 0);
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawImage(0, 0, copy, 0);
  EXPECT_EQ(KitBackBuffer().pixels, frame.pixels);

  // The notice: the green band from 192 to 288, the texts at 228 and 252.
  const ScreenshotNoticeLayout at = ScreenshotNotice(640, 480, 1, 32);
  EXPECT_EQ(at.bandTop, 192);
  EXPECT_EQ(at.bandBottom, 288);
  EXPECT_EQ(at.firstY, 228);
  EXPECT_EQ(at.secondY, 252);
  const ScreenshotNoticeLayout small = ScreenshotNotice(640, 480, 1, 16);
  EXPECT_EQ(small.firstY, 218);
}

TEST_F(shell_function_keys, TheNoticeBandAndAFailedWrite) {
  FixTheClock();
  KitSetBlendMode(kKitBlendNone, 255);
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(0, 0, 0), 1);
  TapAnswered({kit_sc::kPause}, kit_sc::kZ);
  EXPECT_EQ(Pixel(5, 200), (std::vector<int>{0, KitDiv255(90 * 180), 0}));
  EXPECT_EQ(Pixel(5, 190), (std::vector<int>{0, 0, 0}));
  const int taken = LeftmostLight(228, 240);
  ASSERT_GT(taken, 0);

  // The file's name is taken by a folder: the notice says it failed.
  std::filesystem::remove(folder.PathOf("ScreenShot_2024_0315_14_05_09.png"));
  folder.MakeFolder("ScreenShot_2024_0315_14_05_09.png");
  KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, KitMakeColor(0, 0, 0), 1);
  TapAnswered({kit_sc::kPause}, kit_sc::kZ);
  const int font = KitCreateFont("", 12, -1, 0);
  const int failedWidth = KitMeasureTextWithFont(LocalizeMessage("スクリーンショットの保存に失敗しました."), font);
  const int takenWidth = KitMeasureTextWithFont(LocalizeMessage("スクリーンショットを撮影しました"), font);
  const int failed = LeftmostLight(228, 240);
  EXPECT_NEAR(failed, 320 - failedWidth / 2, 2);
  EXPECT_NEAR(taken, 320 - takenWidth / 2, 2);
}

TEST_F(shell_function_keys, F11HeldInTheNoticeRunsOnceAndTakesNoSecondShot) {
  FixTheClock();
  // The screenshot key stays down the whole time.
  KeyDownAfterNextPresent(kit_sc::kF11);
  Tap({kit_sc::kScrollLock});
  EXPECT_EQ(Screenshots().size(), 1u);
  EXPECT_TRUE(KitHeadlessWindow().maximised) << "F11 ran from the notice";
  KitHeadlessKeyUp(kit_sc::kF11);
  KitHeadlessKeyUp(kit_sc::kScrollLock);
}

// Print Screen that went down after the frame's poll: the system's word
// that it is down now takes the shot, but only while the game permits the
// key (key code 283).
TEST_F(shell_function_keys, PrintScreenDownNowTakesAShotWhileItsKeyIsPermitted) {
  FixTheClock();
  gInput.SetKeyPermission(283, false);
  gInput.Poll();
  KitHeadlessKeyDown(kit_sc::kPrintScreen);
  HandleFunctionKeys();
  EXPECT_TRUE(Screenshots().empty()) << "the key is not permitted";
  Release(kit_sc::kPrintScreen);

  gInput.SetKeyPermission(283, true);
  gInput.Poll();
  ASSERT_EQ(gInput.screenshotKey, 0) << "the poll saw no screenshot key";
  KeyDownAfterNextPresent(kit_sc::kEscape);
  KitHeadlessKeyDown(kit_sc::kPrintScreen);
  HandleFunctionKeys();
  EXPECT_EQ(Screenshots(), (std::vector<std::string>{"ScreenShot_2024_0315_14_05_09.png"}));
  Release(kit_sc::kEscape);
  Release(kit_sc::kPrintScreen);
}

TEST_F(shell_function_keys, F11FromAReportsWaitReloadsAtTheNextFrame) {
  LoadGameOnItsMap();
  gTestPlay = 1;
  KeyDownAfterNextPresent(kit_sc::kF11);
  ShowRuntimeError(false, "a report", "", "");
  KitHeadlessKeyUp(kit_sc::kF11);
  EXPECT_FALSE(Called("ReloadGameData")) << "nothing under the report's caller";
  gInput.Poll();
  HandleFunctionKeys();
  EXPECT_TRUE(Called("ReloadGameData"));
  EXPECT_EQ(gRuntimeState.gRestartFlag, 1);
}

}  // namespace
