// Screen transitions, screen captures and the cursor lock, drawn into the
// headless kit's back buffer frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "builder/image_gen.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "kit/kit_core.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/run/scene_manager.h"
#include "shell/tools/screen_modes.h"
#include "support/presentation_fixture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRuleType = 11;

class presentation_transitions : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    gScreenWidth = kWidth;
    gScreenHeight = kHeight;
    gScreenScale = 1;
    gFrameStep = 1;
    gRuntimeState = RuntimeState(kDefaultDataVersionWord);
    gRuntimeState.CreateTransitionBuffers();
    gSystemState = SystemState();
    gSystemDb = Database();
    gSystemDb.contents.resize(kRuleType + 1);
  }
  void TearDown() override {
    gSystemDb = Database();
    gRuntimeState = RuntimeState(kDefaultDataVersionWord);
    gSystemState = SystemState();
    gWindowMode = 1;
    PresentationTest::TearDown();
  }
  static void SetRuleName(const std::string& name) { gSystemDb.contents[kRuleType].entries[0].strings[0] = name; }
  // The old screen: white, captured as a command does it.
  static void CaptureWhiteScreen() {
    KitSetBlendMode(kKitBlendNone, 255);
    KitDrawRectangle(0, 0, kWidth, kHeight, 0xFFFFFF, 1);
    KitCopyScreenToImage(0, 0, kWidth, kHeight, gRuntimeState.screenImage);
  }
  // One frame of the scene: the countdown, then the new screen (black)
  // with the transition over it. The back buffer's red at (x, y).
  static int Frame(int x = 10, int y = 10) {
    RuntimeState& r = gRuntimeState;
    r.transitionTimer = std::max(kTransitionCountdownFloor, r.transitionTimer - gFrameStep);
    r.transitionLeft = std::max(kTransitionCountdownFloor, r.transitionLeft - gFrameStep);
    KitSetBlendMode(kKitBlendNone, 255);
    KitClearDrawTarget();
    r.DrawTransition();
    return static_cast<int>(PixelAt(x, y) >> 16);
  }
  // Runs the transition to its end; the red of each drawn frame.
  static std::vector<int> RunToEnd() {
    std::vector<int> reds;
    for (int i = 0; i < 100 && gRuntimeState.transitionStarted != 0; ++i) {
      const int red = Frame();
      if (gRuntimeState.transitionStarted != 0) reds.push_back(red);
    }
    return reds;
  }
  static std::vector<int> PlainFadeOf20() {
    std::vector<int> reds;
    for (int left = 19; left >= 0; --left) reds.push_back(left * 255 / 20);
    return reds;
  }
};

TEST_F(presentation_transitions, APlainFadeShowsTheOldScreenFadingOutThenEnds) {
  gRuntimeState.LoadTransitionRule(-1, 20, 0);
  EXPECT_EQ(gRuntimeState.ruleIsFade, 1);
  CaptureWhiteScreen();
  gRuntimeState.StartTransition();
  EXPECT_EQ(gRuntimeState.transitionLeft, 20);
  EXPECT_EQ(RunToEnd(), PlainFadeOf20());
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
  EXPECT_EQ(gRuntimeState.activeIsFade, -1);
}

TEST_F(presentation_transitions, ATransitionOfNoFramesEndsAtItsFirstDrawAlsoWithASecondPhase) {
  gRuntimeState.LoadTransitionRule(-1, 0, 0);
  CaptureWhiteScreen();
  gRuntimeState.StartTransition();
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
  // With a second phase the first draw captures the screen and runs again.
  gRuntimeState.StartTransition();
  gRuntimeState.secondPhase = 1;
  KitDrawRectangle(0, 0, kWidth, kHeight, 0x808080, 1);
  gRuntimeState.DrawTransition();
  EXPECT_EQ(gRuntimeState.secondPhase, 0);
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
  KitDrawImage(0, 0, gRuntimeState.screenImage, 0);
  EXPECT_EQ(PixelAt(5, 5), 0x808080u);
  Frame();
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
}

TEST_F(presentation_transitions, TheSecondPhaseFadesTheCapturedScreenAwayOverTheNewScene) {
  gRuntimeState.LoadTransitionRule(-1, 4, 0);
  CaptureWhiteScreen();
  gRuntimeState.StartTransition();
  gRuntimeState.secondPhase = 1;
  std::vector<int> reds;
  for (int i = 0; i < 20 && gRuntimeState.transitionStarted != 0; ++i) reds.push_back(Frame());
  // Fading out over black, the captured (black) screen, then black again.
  EXPECT_EQ(reds, (std::vector<int>{191, 127, 63, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(presentation_transitions, ARuleRevealsTheNewScreenWhereItIsDarkest) {
  // A rule dark on the left, light on the right.
  WriteImage("Rule.png", MakeHorizontalGradient(kWidth, 8, {0, 0, 0, 255}, {255, 255, 255, 255}));
  SetRuleName("Rule.png");
  gRuntimeState.LoadTransitionRule(0, 20, 1);
  EXPECT_GT(gRuntimeState.ruleImage, 0);
  EXPECT_EQ(gRuntimeState.ruleIsFade, 0);
  EXPECT_EQ(gRuntimeState.transitionWaits, 1);
  EXPECT_EQ(gRuntimeState.rulePath, gPathPrefix + "Rule.png");
  CaptureWhiteScreen();
  gRuntimeState.StartTransition();
  for (int i = 0; i < 10; ++i) Frame();
  // Halfway: the dark side shows the new (black) screen, the light side
  // still the old (white) one.
  EXPECT_EQ(PixelAt(20, 100), 0x000000u);
  EXPECT_EQ(PixelAt(kWidth - 20, 100), 0xFFFFFFu);
  RunToEnd();
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
  EXPECT_EQ(gRuntimeState.activeRule, gRuntimeState.ruleImage) << "the set rule stays loaded";
}

TEST_F(presentation_transitions, AMissingOrRefusedRuleFileFadesPlainly) {
  SetRuleName("Missing.png");
  gRuntimeState.LoadTransitionRule(0, 20, 0);
  EXPECT_EQ(gRuntimeState.ruleImage, -1);
  EXPECT_EQ(gRuntimeState.ruleIsFade, 0);
  CaptureWhiteScreen();
  gRuntimeState.StartTransition();
  EXPECT_EQ(RunToEnd(), PlainFadeOf20());

  WriteImage("Rule.png", MakeSolidImage(4, 4, {}));
  SetRuleName("../Data/Rule.png");
  gRuntimeState.LoadTransitionRule(0, 20, 0);
  EXPECT_EQ(gRuntimeState.ruleImage, -1);
  EXPECT_TRUE(gRuntimeState.rulePath.empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line2, "../Data/Rule.png");
  // A graphics restore loads nothing for it and reports nothing again.
  gRuntimeState.LoadTransitionRule(kReloadTransitionRule, 0, 0);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(presentation_transitions, AReloadWithNoRulePathChangesNothing) {
  gRuntimeState.LoadTransitionRule(-1, 33, 1);
  const RuntimeState before = gRuntimeState;
  gRuntimeState.LoadTransitionRule(kReloadTransitionRule, 5, 0);
  EXPECT_EQ(gRuntimeState.ruleImage, before.ruleImage);
  EXPECT_EQ(gRuntimeState.transitionLength, 33);
  EXPECT_EQ(gRuntimeState.transitionWaits, 1);
  EXPECT_EQ(gRuntimeState.ruleIsFade, 1);
}

TEST_F(presentation_transitions, AGraphicsRestoreRemakesTheImagesAndKeepsAPendingEvent) {
  WriteImage("Rule.png", MakeSolidImage(8, 8, {}));
  SetRuleName("Rule.png");
  gRuntimeState.LoadTransitionRule(0, 20, 0);
  const int oldScreen = gRuntimeState.screenImage;
  gRuntimeState.gPendingCommonEvent = 12;
  OnGraphicsRestored();  // what a switch of window mode runs
  EXPECT_EQ(gRuntimeState.gPendingCommonEvent, 12);
  EXPECT_NE(gRuntimeState.screenImage, oldScreen);
  int w = 0, h = 0;
  ASSERT_EQ(KitGetImageSize(gRuntimeState.screenImage, &w, &h), 0);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_EQ(KitGetImageSize(gRuntimeState.frozenScreenImage, &w, &h), 0);
  EXPECT_GT(gRuntimeState.ruleImage, 0) << "the rule image is loaded again";
}

TEST_F(presentation_transitions, ScreenshotsAreTakenAtMostOnceAFrame) {
  KitDrawRectangle(0, 0, kWidth, kHeight, 0x112233, 1);
  ScreenCapture& c = gSystemState.screenCapture;
  // Two "<SCREENSHOT>" pictures shown in one frame share one capture.
  c.shotRequest = 1;
  EXPECT_EQ(gSystemState.CaptureScreen(kCaptureShot), 1);
  const int first = c.shotImage;
  c.shotRequest = 1;
  EXPECT_EQ(gSystemState.CaptureScreen(kCaptureShot), 0);
  EXPECT_EQ(c.shotImage, first);
  // The next frame takes a new one on request.
  gSystemState.UpdateScreenEffects();
  KitDrawRectangle(0, 0, kWidth, kHeight, 0x445566, 1);
  EXPECT_EQ(gSystemState.CaptureScreen(kCaptureShot), 1);
  KitClearDrawTarget();
  KitDrawImage(0, 0, c.shotImage, 0);
  EXPECT_EQ(PixelAt(3, 3), 0x445566u);
  // The map screenshot is taken in the first drawn frame and kept.
  EXPECT_EQ(gSystemState.CaptureScreen(kCaptureMapShot), 1);
  gSystemState.UpdateScreenEffects();
  EXPECT_EQ(gSystemState.CaptureScreen(kCaptureMapShot), 0);
}

TEST_F(presentation_transitions, TheCursorIsConfinedOnlyInAWindowWithTheLockAvailable) {
  const KitWindowRecord& window = KitWindowState();
  gWindowMode = 1;
  gRuntimeState.cursorLockAvailable = 0;
  gRuntimeState.ClipCursorToWindow(-1);
  EXPECT_FALSE(window.clipOn);
  gRuntimeState.cursorLockAvailable = 1;
  gRuntimeState.ClipCursorToWindow(5);  // clamped to 1
  EXPECT_EQ(gRuntimeState.cursorLockOn, 1);
  ASSERT_TRUE(window.clipOn);
  const double scale = KitGetWindowScale();
  EXPECT_EQ(window.clip.right, static_cast<int>(scale * kWidth));
  EXPECT_EQ(window.clip.bottom, static_cast<int>(scale * kHeight));
  gWindowMode = 0;  // full screen
  gRuntimeState.ClipCursorToWindow(-1);
  EXPECT_FALSE(window.clipOn);
  gWindowMode = 1;
  gRuntimeState.ClipCursorToWindow(0);
  EXPECT_FALSE(window.clipOn);
}

}  // namespace
