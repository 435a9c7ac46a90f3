// The request that makes every map event's chip view reload its graphic
// lasts one frame: the frame lowers it at its end whether the frame was
// drawn, skipped by the frame-skip mode, or held by a frozen screen.
#include <gtest/gtest.h>

#include "runtime/runtime_state.h"
#include "scene_fixture.h"
#include "shell/run/scene_manager.h"

namespace {

class map_scene_graphic_refresh : public SceneFixture {
 protected:
  void TearDown() override {
    gRuntimeState.refreshEventGraphics = 0;
    gRuntimeState.screenHold = 0;
    SceneFixture::TearDown();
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
}

}  // namespace
