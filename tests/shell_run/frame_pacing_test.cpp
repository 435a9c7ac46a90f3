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
    SetStandInHook("HandleFunctionKeys", [&scene, n, this] {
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
  SetStandInHook("Game_Player::Update(1,0)", [&] { presents.push_back(KitHeadlessClock()); });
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
  SetStandInHook("MapState::Update", [] { KitHeadlessAdvanceClock(30'000); });
  RunFrames(scene, 120);
  int undrawn = 0;
  for (size_t i = 1; i < drew_.size(); ++i) {
    if (drew_[i] == 0) {
      ++undrawn;
      EXPECT_NE(drew_[i - 1], 0) << "two undrawn frames in a row at " << i;
    }
  }
  EXPECT_GT(undrawn, 10);
  EXPECT_LT(gSystemState.internalFps, kFastBranchMinFps);
}

TEST_F(shell_frame_pacing, ReplaySpeedUpOnlyInTheSlowBranch) {
  SceneManager scene;
  // A log of idle frames long enough for the test.
  gReplayRecorder = ReplayRecorder();
  gReplayRecorder.runBytes.assign(10, 200);
  gReplayRecorder.values.assign(10, 0);
  gReplayRecorder.readIndex = 0;
  gReplayPlaying = 1;
  KitHeadlessKeyDown(29);  // Z: Confirm
  int frames = 0;
  SetStandInHook("HandleFunctionKeys", [&] {
    if (++frames == 10) gRuntimeState.scene = 0;
  });
  scene.RunFrameLoop();
  EXPECT_EQ(scene.pacing.frameIntervalMs, kReplayFastIntervalMs);
  KitHeadlessKeyDown(6);  // C: Sub Key
  frames = 0;
  gRuntimeState.scene = 1;
  scene.RunFrameLoop();
  EXPECT_EQ(scene.pacing.frameIntervalMs, kReplayFastestIntervalMs);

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
