// A headless kit and a fresh shell state for the scene and frame-loop
// tests, with the step log on.
#pragma once
#include <gtest/gtest.h>

#include "data/records/game_info.h"
#include "interpreter/event_interpreter.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/frame_count.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "shell/tools/function_keys.h"
#include "sound/sound_manager.h"

class SceneFixture : public ::testing::Test {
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
    // A fresh sound manager: an earlier test's sounds and fades would
    // otherwise play on in this one, on the kit's new handles of the same
    // numbers.
    gSoundManager = SoundManager();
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
    gReplayPlaying = 0;
    gReplayEnded = 0;
    ClearDeferredFunctionKeyWork();
    gStepLog = {};
    gStepLog.enabled = true;
  }
  void TearDown() override {
    ClearStepHooks();
    gStepLog = {};
    KitHeadlessResetAll();
  }
};
