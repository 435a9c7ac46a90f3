/*
 * Drives the frame counter with a clock the test advances in microseconds. Each test replaces the
 * system state and restarts counting, then calls CountFrames, with or without a drawn frame,
 * between clock steps. The checks cover the frame rate, the play time in seconds and milliseconds,
 * and how frame-skip modes are clamped into both the global and the system state's draw factor.
 */
#include <gtest/gtest.h>

#include "kit/headless_fixture.h"
#include "presentation/system_state.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"

namespace {

class shell_frame_count : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    gSystemState = SystemState{};
    // Counting restarts only after the system state is replaced, so both start from the same clock
    // reading.
    RestartFrameCounting();
  }
  void TearDown() override {
    // The frame-skip mode is a global that outlives the fixture. It goes back to 0 so a later test
    // does not inherit the clamped 2 left by the last case below.
    gFrameSkipMode = 0;
    HeadlessKitTest::TearDown();
  }
};

TEST_F(shell_frame_count, SixtyFramesASecondGiveSixty) {
  Open();
  // The first half-second also holds the frame at its start; from the
  // second on, each slot holds the frames of exactly half a second.
  for (int frame = 0; frame < 121; ++frame) {
    CountFrames(true);
    // 16667 microseconds is one sixtieth of a second. 121 frames take 2,016,707 microseconds, so
    // playSeconds reaches 2 and the leftover stays under 1000 ms.
    KitHeadlessAdvanceClock(16667);
  }
  CountFrames(false);
  EXPECT_EQ(gSystemState.framesPerSecond, 60);
  EXPECT_EQ(gSystemState.playSeconds, 2);
  EXPECT_GE(gSystemState.playMilliseconds, 0);
  EXPECT_LT(gSystemState.playMilliseconds, 1000);
}

TEST_F(shell_frame_count, ALongFrameAddsItsWholeSeconds) {
  Open();
  CountFrames(true);
  const int start = gRuntimeState.playTimeSecondStart;
  // A single 2.5 s step: the second start moves on by whole seconds only, 2000 ms, and keeps 500
  // ms for later. Another 600 ms makes 1100 ms past the start, which is a third second.
  KitHeadlessAdvanceClock(2500 * 1000);
  CountFrames(true);
  EXPECT_EQ(gSystemState.playSeconds, 2);
  EXPECT_EQ(gRuntimeState.playTimeSecondStart, start + 2000);
  EXPECT_GE(gSystemState.playMilliseconds, 500);
  KitHeadlessAdvanceClock(600 * 1000);
  CountFrames(false);
  EXPECT_EQ(gSystemState.playSeconds, 3) << "the rest of the long frame counts on";
}

TEST_F(shell_frame_count, FrameSkipModesAreClampedAndApplied) {
  struct Case {
    int mode, applied;
    float factor;
  } cases[] = {{0, 0, 1.0f}, {1, 1, 0.5f}, {2, 2, 0.25f}, {5, 2, 0.25f}, {-3, 0, 1.0f}};
  // Modes above 2 clamp to 2 and negative modes clamp to 0. The draw factor halves with each mode
  // step: 1, 0.5, 0.25.
  for (const Case& c : cases) {
    SetFrameSkipMode(c.mode);
    EXPECT_EQ(gFrameSkipMode, c.applied) << c.mode;
    EXPECT_EQ(gSystemState.frameSkipMode, c.applied) << c.mode;
    EXPECT_EQ(gSystemState.drawFactor, c.factor) << c.mode;
  }
  // The setter is bypassed here, so Reset itself must clamp the stored 7.
  gFrameSkipMode = 7;
  gSystemState.Reset();
  EXPECT_EQ(gFrameSkipMode, 2) << "the reset clamps the settings value";
  EXPECT_EQ(gSystemState.drawFactor, 0.25f);
}

}  // namespace
