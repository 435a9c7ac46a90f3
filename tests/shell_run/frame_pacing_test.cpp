// Frame pacing on the virtual clock: 60 frames a second on a fast machine,
// the slow branch's intervals and skips, replay speed-up and frame-skip.
#include <vector>

#include "kit/kit_present.h"
#include "scene_fixture.h"
#include "shell/run/scene_manager.h"

namespace {

class shell_frame_pacing : public SceneFixture {
 protected:
  // Runs the frame loop for n frames; records whether each frame drew.
  void RunFrames(SceneManager& scene, int n) {
    SetStepHook("HandleFunctionKeys", [&scene, n, this] {
      drew_.push_back(scene.pacing.drewLastPass);
      if (static_cast<int>(drew_.size()) >= n) gRuntimeState.scene = 0;
    });
    scene.RunFrameLoop();
  }
  std::vector<int> drew_;
};

TEST_F(shell_frame_pacing, SixHundredFramesTakeTenSeconds) {
  SceneManager scene;
  std::vector<int64_t> presents;
  SetStepHook("Game_Player::Update(1,0)", [&] { presents.push_back(KitHeadlessClock()); });
  const int64_t start = KitHeadlessClock();
  RunFrames(scene, 600);
  const double seconds = static_cast<double>(KitHeadlessClock() - start) / 1e6;
  EXPECT_NEAR(seconds, 10.0, 0.1);
  // Once the measured rate holds the fast branch, frames are 16,651 us apart.
  for (size_t i = 120; i < presents.size(); ++i) EXPECT_GE(presents[i] - presents[i - 1], kFastFrameUs - 1) << i;
}

TEST_F(shell_frame_pacing, StartValuesByFrameStep) {
  FramePacing pacing;
  StartFramePacing(pacing, 1);
  EXPECT_EQ(pacing.frameIntervalMs, 17);
  EXPECT_EQ(pacing.windowMs, 50);
  StartFramePacing(pacing, 2);
  EXPECT_EQ(pacing.frameIntervalMs, 33);
  EXPECT_EQ(pacing.baseFrameIntervalMs, 33);
  EXPECT_EQ(pacing.recentFrameMs[2], 33);
  EXPECT_EQ(pacing.windowMs, 100);
}

TEST_F(shell_frame_pacing, ASlowMachineSkipsDrawingButNeverTwiceInARow) {
  SceneManager scene;
  SetStepHook("MapState::Update", [] { KitHeadlessAdvanceClock(30'000); });
  RunFrames(scene, 120);
  int undrawn = 0;
  for (size_t i = 1; i < drew_.size(); ++i) {
    if (drew_[i] == 0) {
      ++undrawn;
      EXPECT_NE(drew_[i - 1], 0) << "two undrawn frames in a row at " << i;
    }
  }
  EXPECT_GT(undrawn, 10);
  EXPECT_LT(gSystemState.framesPerSecond, kFastBranchMinFps);
}

TEST_F(shell_frame_pacing, ReplaySpeedUpOnlyInTheSlowBranch) {
  constexpr int kScancodeZ = 29;  // Confirm
  constexpr int kScancodeC = 6;   // Sub Key
  // Fewer than 54 frames in the first half second: the slow branch holds.
  constexpr int kFrames = 40;
  struct Case {
    bool replay;
    std::vector<int> keys;
    int64_t costUs;
    bool paced;  // frames kept near 16.7 ms, else as long as their work
  };
  const std::vector<Case> cases = {
      {false, {kScancodeZ}, 6000, true},               // no replay: Confirm does nothing
      {true, {}, 6000, true},                          // a replay at its own speed
      {true, {kScancodeZ}, 6000, false},               // 5 ms frames: 6 ms of work is late
      {true, {kScancodeZ}, 2000, true},                // 2 ms of work is on time for 5 ms
      {true, {kScancodeZ, kScancodeC}, 2000, false},   // 1 ms frames
  };
  for (const Case& c : cases) {
    KitHeadlessResetAll();
    KitHeadlessForce(true);
    ASSERT_EQ(KitInitialize(), 0);
    RestartFrameCounting();
    RuntimeState fresh(kDefaultDataVersionWord);
    gRuntimeState.MoveAssign(fresh);
    gSystemState.framesPerSecond = 0;
    SceneManager scene;
    // A log of idle frames longer than the run.
    gReplayRecorder = ReplayRecorder();
    gReplayRecorder.runBytes.assign(10, 200);
    gReplayRecorder.values.assign(10, 0);
    gReplayPlaying = c.replay ? 1 : 0;
    for (int key : c.keys) KitHeadlessKeyDown(key);
    SetStepHook("MapState::Update", [&c] { KitHeadlessAdvanceClock(c.costUs); });
    std::vector<int64_t> ends;
    SetStepHook("HandleFunctionKeys", [&ends] {
      ends.push_back(KitHeadlessClock());
      if (static_cast<int>(ends.size()) >= kFrames) gRuntimeState.scene = 0;
    });
    gRuntimeState.scene = 1;
    scene.RunFrameLoop();
    ASSERT_EQ(static_cast<int>(ends.size()), kFrames);
    EXPECT_LT(gSystemState.framesPerSecond, kFastBranchMinFps);
    if (c.paced) {
      // Every three frames fill the 50 ms the slow branch allows them.
      for (size_t i = 4; i < ends.size(); ++i) {
        EXPECT_GE(ends[i] - ends[i - 3], 48000) << c.costUs << " frame " << i;
      }
    } else {
      // The late-time sum the first frames left is used up within about 20
      // frames; from then on no frame waits.
      for (size_t i = ends.size() - 10; i < ends.size(); ++i) {
        EXPECT_LT(ends[i] - ends[i - 1], c.costUs + 1000) << c.costUs << " frame " << i;
      }
    }
    gReplayPlaying = 0;
  }

  // In the fast branch the interval is ignored: frames stay 16,651 us.
  FramePacing pacing;
  StartFramePacing(pacing, 1);
  pacing.frameIntervalMs = 1;
  pacing.lastFrameUs = KitGetMicroseconds();
  int32_t owed = 0;
  PaceFrame(pacing, 60, owed);
  EXPECT_GE(KitGetMicroseconds() - pacing.lastFrameUs, kFastFrameUs);
}

TEST_F(shell_frame_pacing, FrameSkipModesDrawEverySecondAndFourthFrame) {
  for (int mode : {1, 2}) {
    SceneManager scene;
    SetFrameSkipMode(mode);
    drew_.clear();
    gRuntimeState.scene = 1;
    RunFrames(scene, 200);
    int drawn = 0;
    for (size_t i = 100; i < 200; ++i) drawn += drew_[i];
    EXPECT_EQ(drawn, mode == 1 ? 50 : 25) << mode;
    SetFrameSkipMode(0);
  }
}

}  // namespace
