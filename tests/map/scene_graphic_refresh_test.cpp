// The request that makes every map event's chip view reload its graphic
// lasts one frame: the frame lowers it at its end whether the frame was
// drawn, skipped by the frame-skip mode, or held by a frozen screen.
#include <gtest/gtest.h>

#include "data/records/game_info.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "shell/frame_count.h"
#include "shell/input_state.h"
#include "shell/run/scene_manager.h"
#include "shell/runtime_state.h"
#include "shell/start_globals.h"

namespace {

class map_scene_graphic_refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    KitHeadlessForce(true);
    KitHeadlessResetAll();
    gScreenWidth = 640;
    gScreenHeight = 480;
    gScreenScale = 1;
    gFrameStep = 1;
    KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
    ASSERT_EQ(KitInitialize(), 0);
    ResetGameInfo();
    RuntimeState fresh(kDefaultDataVersionWord);
    gRuntimeState.MoveAssign(fresh);
    gRuntimeState.scene = 1;
    gSystemState = SystemState();
    ResetInputState();
    RestartFrameCounting();
    gMapState = MapState();
    gMapState.mapNumber = 0;
    gLoadedByEvent = 0;
  }
  void TearDown() override {
    gRuntimeState.refreshEventGraphics = 0;
    KitHeadlessResetAll();
  }
};

TEST_F(map_scene_graphic_refresh, TheRequestEndsWithEveryFrame) {
  const struct {
    const char* frame;
    uint8_t drawDue;
    uint8_t screenHold;
  } cases[] = {
      {"drawn", 1, 0},
      {"skipped", 0, 0},
      {"held by a frozen screen", 1, 1},
  };
  SceneManager scene;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    scene.pacing.drawDue = c.drawDue;
    gRuntimeState.screenHold = c.screenHold;
    gRuntimeState.refreshEventGraphics = 1;
    scene.UpdateFrame();
    EXPECT_EQ(gRuntimeState.refreshEventGraphics, 0);
  }
  gRuntimeState.screenHold = 0;
}

}  // namespace
