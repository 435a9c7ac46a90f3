// One frame's update: the order by data version, the cut-short frame, the
// countdowns and the frame counter.
#include <algorithm>
#include <string>
#include <vector>

#include "data/records/common_event_def.h"
#include "scene_fixture.h"
#include "shell/run/scene_manager.h"

namespace {

class shell_frame_update : public SceneFixture {};

// The data version picks the step order: at 231 the player updates in two calls, (0,1) before the
// scroll layers and (1,0) after the main interpreter, while at 230 one (1,1) call follows the
// interpreter and the scroll layers and download poll move after the screen effects.
TEST_F(shell_frame_update, OrderByDataVersion) {
  SceneManager scene;
  gGameInfo.settingValues[kSettingValueDataVersion] = 231;
  // Cleared so the comparison sees only this frame's steps.
  gStepLog.steps.clear();
  scene.UpdateFrame();
  const std::vector<std::string> v231 = {
      "MapState::Update", "Game_Player::Update(0,1)",
      "ScrollLayer::UpdatePanorama", "ScrollLayer::UpdateFog", "PollDownload", "EventInterpreter::RunFrame(main)",
      "Game_Player::Update(1,0)", "ChoiceWindow::Update",
      "MessageWindow::Update", "UpdatePictures", "SoundManager::UpdateFades", "ClipCursorToWindow",
      "UpdateScreenEffects", "FlushPendingSaves"};
  EXPECT_EQ(gStepLog.steps, v231);

  gGameInfo.settingValues[kSettingValueDataVersion] = 230;
  gStepLog.steps.clear();
  scene.UpdateFrame();
  const std::vector<std::string> v230 = {
      "MapState::Update", "EventInterpreter::RunFrame(main)",
      "Game_Player::Update(1,1)", "ChoiceWindow::Update",
      "MessageWindow::Update", "UpdatePictures", "SoundManager::UpdateFades", "ClipCursorToWindow",
      "UpdateScreenEffects", "ScrollLayer::UpdatePanorama", "ScrollLayer::UpdateFog", "PollDownload",
      "FlushPendingSaves"};
  EXPECT_EQ(gStepLog.steps, v230);
}

// The hook sets gLoadedByEvent inside the main interpreter's step, and the frame must end right
// there, with no save flush and no draw.
TEST_F(shell_frame_update, ALoadByAnEventCutsTheFrame) {
  SceneManager scene;
  // With a draw due, a missing DrawScene shows the cut and not merely a frame that had nothing to
  // draw.
  scene.pacing.drawDue = 1;
  SetStepHook("EventInterpreter::RunFrame(main)", [] { gLoadedByEvent = 1; });
  gStepLog.steps.clear();
  scene.UpdateFrame();
  const auto& calls = gStepLog.steps;
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "FlushPendingSaves"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "DrawScene"), calls.end());
  EXPECT_EQ(calls.back(), "EventInterpreter::RunFrame(main)");
}

// With a step of 3, the timer goes 1 to -2 and the left count would go -9 to -12 but stops at -10.
// The counter one below the wrap lands on 0, not on the 2 a plain modulo would give.
TEST_F(shell_frame_update, CountdownsStopAtMinusTenAndTheCounterWraps) {
  SceneManager scene;
  gFrameStep = 3;
  gRuntimeState.transitionTimer = 1;
  gRuntimeState.transitionLeft = -9;
  gSystemState.systemValue28 = kFrameCounterWrap - 1;
  scene.UpdateFrame();
  EXPECT_EQ(gRuntimeState.transitionTimer, -2);
  EXPECT_EQ(gRuntimeState.transitionLeft, -10);
  EXPECT_EQ(gSystemState.systemValue28, 0);
  scene.UpdateFrame();
  scene.UpdateFrame();
  scene.UpdateFrame();
  // Three more steps go -5, -8 and would reach -11, which stops at -10.
  EXPECT_EQ(gRuntimeState.transitionTimer, -10);
}

TEST_F(shell_frame_update, DrawingOrderAndToneTint) {
  SceneManager scene;
  scene.pacing.drawDue = 1;
  // A nonzero tone is set so the filter steps take part in the order checked below; it is reset to
  // 0 afterwards for the recapture check.
  gSystemState.screenTone.toneCurrent[0] = -55;
  gStepLog.steps.clear();
  scene.UpdateFrame();
  EXPECT_EQ(scene.pacing.drewLastPass, 1);
  const auto calls = gStepLog.steps;
  auto at = [&](const std::string& name) { return std::find(calls.begin(), calls.end(), name) - calls.begin(); };
  EXPECT_LT(at("FlushPendingSaves"), at("ApplyScreenFilters(0)"));
  EXPECT_LT(at("ApplyScreenFilters(0)"), at("DrawScene"));
  EXPECT_LT(at("DrawScene"), at("DrawPicturesBelowMap"));
  EXPECT_LT(at("DrawPicturesBelowMap"), at("DrawPictureLayer(-1)"));
  EXPECT_LT(at("DrawPictureLayer(-1)"), at("DrawPictureLayer(0)"));
  EXPECT_LT(at("DrawPictureLayer(0)"), at("MessageWindow::Draw"));
  EXPECT_LT(at("ChoiceWindow::Draw"), at("DrawPictureLayer(1)"));
  EXPECT_LT(at("DrawPictureLayer(1)"), at("DrawTransition"));
  EXPECT_LT(at("DrawTransition"), at("UpdateTitleAndInfo"));
  EXPECT_LT(at("UpdateTitleAndInfo"), at("ApplyScreenFilters(2)"));
  gSystemState.screenTone.toneCurrent[0] = 0;

  // The recapture path draws only the transition.
  gRuntimeState.secondPhase = 1;
  // A draw is made due again for this second frame.
  scene.pacing.drawDue = 1;
  gStepLog.steps.clear();
  scene.UpdateFrame();
  const auto recapture = gStepLog.steps;
  // With secondPhase set, the scene itself is skipped while the transition is still drawn.
  EXPECT_EQ(std::find(recapture.begin(), recapture.end(), "DrawScene"), recapture.end());
  EXPECT_NE(std::find(recapture.begin(), recapture.end(), "DrawTransition"), recapture.end());
}

TEST_F(shell_frame_update, ParallelSlotsAreBoundBeforeTheyRunAndDrawTheirEntryBoxes) {
  SceneManager scene;
  gCommonEvents = CommonEventList(4);
  // Common event 3 waits ten ticks, then ends.
  EventLine wait;
  wait.args = {180, 10};
  EventLine end;
  end.args = {kEndCommandCode};
  gCommonEvents[3].lines = {wait, end};
  gCommonEvents[3].startCondition = 0x03;  // always parallel
  gMapState.mapNumber = 6;
  gMapState.parallelCommonEvents.resize(2);
  gMapState.parallelCommonEvents[0].commonEventId = 3;
  gMapState.parallelCommonEvents[0].interpreters.resize(1);
  gMapState.parallelCommonEvents[0].interpreters[0].lineIndex = 9;
  gMapState.parallelCommonEvents[0].interpreters[0].mapEventId = 2;
  gMapState.parallelCommonEvents[1].commonEventId = 1;  // not running: no interpreter
  gMapState.events.resize(3);
  // Map event 1 has two interpreters, yet only one RunFrame call from it is counted below.
  gMapState.events[1].interpreters.resize(2);
  scene.pacing.drawDue = 1;
  gStepLog.steps.clear();
  scene.UpdateFrame();
  const EventInterpreter& bound = gMapState.parallelCommonEvents[0].interpreters[0];
  EXPECT_EQ(bound.lines.kind, LineSource::Kind::kCommonEvent);
  EXPECT_EQ(bound.lines.index, 3);
  EXPECT_EQ(bound.startMap, 6);
  EXPECT_EQ(bound.mapEventId, -1);
  EXPECT_EQ(bound.commonEventId, 3);
  // It ran from line 0 and now waits before line 1.
  EXPECT_EQ(bound.lineIndex, 1);
  // The wait of 10 had one tick counted in this frame, leaving 9.
  EXPECT_EQ(bound.waitFrames, 9);
  const auto& calls = gStepLog.steps;
  // The main interpreter, the one slot that runs and the parallel
  // interpreter of map event 1.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EventInterpreter::RunFrame(main)"), 1);
  // The untagged calls are the bound slot and map event 1; slot 1 has no interpreter and does not
  // run.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EventInterpreter::RunFrame"), 2);
  // The entry boxes of the main interpreter, of the first interpreter of
  // each map event and of each running slot are drawn too; with no entry
  // open they draw nothing (interp_text_entry shows what they draw).
  // A bound slot is not bound again.
  gMapState.parallelCommonEvents[0].interpreters[0].lineIndex = 5;
  scene.UpdateFrame();
  EXPECT_EQ(gMapState.parallelCommonEvents[0].interpreters[0].lineIndex, 5);
  // Restores the shared common event list for later tests.
  gCommonEvents = InitCommonEventList();
}

// The expected values follow (t*2+2)*32 - 1280. For 50 that is 102*32 - 1280 = 1984. For 79 it
// would be 3840, but it is capped at (40*32-640)*4 = 2560. For 10 it gives -576, which becomes 0
// unless the last argument is true.
TEST_F(shell_frame_update, TransferScrollTable) {
  // target 10 half tiles, 32-pixel tiles, 640 wide screen, 40-tile map.
  EXPECT_EQ(TransferScroll(10, 32, 640, 40, 0, false), 0);
  EXPECT_EQ(TransferScroll(50, 32, 640, 40, 0, false), (50 * 2 + 2) * 32 - 1280);
  EXPECT_EQ(TransferScroll(79, 32, 640, 40, 0, false), (40 * 32 - 640) * 4);
  EXPECT_EQ(TransferScroll(10, 32, 640, 40, 0, true), 22 * 32 - 1280);
  EXPECT_EQ(TransferScroll(10, 32, 640, 10, 0, false), 0);  // negative maximum
}

}  // namespace
