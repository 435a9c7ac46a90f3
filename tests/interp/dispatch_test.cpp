// The dispatcher and the commands it runs itself: the per-frame line limit,
// event start requests, the screen shake, tile flags and tilesets, waits,
// transitions, the map display, the title and the end of the game, skipped
// codes and lines shorter than their layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/tileset_def.h"
#include "interpreter/commands/command_table.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "support/interpreter_fixture.h"

namespace {

class interp_dispatch : public InterpreterTest {
 protected:
  // Runs the script for one frame as common event id (not the main
  // interpreter).
  EventInterpreter Run(const EventScript& script, int32_t commonEventId = 0) {
    EventInterpreter interpreter;
    StartOn(interpreter, script, commonEventId);
    RunFrames(interpreter);
    return interpreter;
  }
};

TEST_F(interp_dispatch, CommentLinesStopAtTheFramesLimitAndGoOnNextFrame) {
  EventScript script;
  for (int i = 0; i < 30; ++i) script.Comment();
  script.Command(230);
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  // The pass takes one count, each line one: nine lines reach the limit.
  gRuntimeState.gFrameLineCount = kFrameLineLimit - 10;
  EventInterpreter::RunFrame(interpreter);
  EXPECT_EQ(interpreter.lineIndex, 9);
  // The next pass of the same frame trips the guard and waits.
  EXPECT_EQ(TakeReports().size(), 1u);
  RunFrames(interpreter, 3);
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
  EXPECT_TRUE(interpreter.lines.IsNone());
}

TEST_F(interp_dispatch, RequestsOfCommonEventsAbsoluteAndRelative) {
  // Three common events: 0, 1, 2.
  const struct {
    int32_t runningCommonEvent;
    int32_t target;
    int32_t pending;
  } cases[] = {
      {1, 500'002, 2},  {1, 500'003, -1}, {1, 599'999, -1}, {1, 600'001, 2},
      {1, 600'005, 2},  {2, 600'000, 2},  {-1, 600'000, 0}, {0, 600'000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    gRuntimeState.gPendingCommonEvent = -1;
    Run(EventScript().RequestEvent(c.target), c.runningCommonEvent);
    EXPECT_EQ(gRuntimeState.gPendingCommonEvent, c.pending);
  }
}

TEST_F(interp_dispatch, RequestsOfMapEventsNeedLinesAndNoEraseFade) {
  gMapState.events.resize(3);
  gMapState.events[0].id = 4;
  gMapState.events[0].lines = EventScript().Lines();
  gMapState.events[1].id = 5;  // no lines
  gMapState.events[2].id = 6;
  gMapState.events[2].lines = EventScript().Lines();
  gMapState.events[2].eraseFramesLeft = 3;
  for (int32_t id : {4, 5, 6, 7}) Run(EventScript().RequestEvent(id));
  EXPECT_EQ(gMapState.events[0].startRequest, 1);
  EXPECT_EQ(gMapState.events[1].startRequest, 0);
  EXPECT_EQ(gMapState.events[2].startRequest, 0);
}

TEST_F(interp_dispatch, ScreenShakeByKind) {
  Run(EventScript().ShakeScreen(0, 3, 2, 59));
  EXPECT_EQ(gMapState.shakeAmplitudeY, 8);
  EXPECT_EQ(gMapState.shakeSpeedY, 4);
  EXPECT_EQ(gMapState.shakeFramesY, 60);
  EXPECT_EQ(gMapState.shakeDirY, 1);
  Set(V(6), INT32_MAX);
  Run(EventScript().ShakeScreen(1, 15, 0, V(6)));
  EXPECT_EQ(gMapState.shakeAmplitudeX, 32768);
  EXPECT_EQ(gMapState.shakeSpeedX, 1);
  // Frames are the resolved value + 1 with 32-bit wrap.
  EXPECT_EQ(gMapState.shakeFramesX, INT32_MIN);
  // Kind 3 does nothing; kind 2 stops both.
  Run(EventScript().ShakeScreen(3, 1, 1, 5));
  EXPECT_EQ(gMapState.shakeFramesY, 60);
  Run(EventScript().ShakeScreen(2, 1, 1, 5));
  EXPECT_EQ(gMapState.shakeFramesX, 0);
  EXPECT_EQ(gMapState.shakeFramesY, 0);
  EXPECT_EQ(gMapState.shakeAmplitudeY, 8);
}

TEST_F(interp_dispatch, TileFlagsByChipNumberAndVariable) {
  gMapState.tileFlags.assign(64, 0);
  gMapState.tileFlagsOriginal.assign(64, 7);
  Set(V(3), 20);
  Set(V(4), 5);
  const struct {
    const char* name;
    int32_t chip;
    int16_t version;
    int utf8;
    int32_t mode;
    int32_t index;  // -1: nothing written
  } cases[] = {
      {"literal autotile", 5, 10000, 1, 0, 5},
      {"literal base chip", 8, 10000, 1, 0, 32},
      {"literal negative autotile", -11, 10000, 1, 0, 8},
      {"literal in picture-tile mode", 8, 10000, 1, 1, 33},
      {"variable of older data", V(3), 229, 1, 0, 36},
      {"variable of code-page data", V(3), 10000, 0, 0, 36},
      {"variable of UTF-8 data", V(3), 230, 1, 0, 20},
      {"small variable", V(4), 229, 0, 0, 5},
      {"outside the table", 40, 10000, 1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(gMapState.tileFlags.begin(), gMapState.tileFlags.end(), 0);
    gGameInfo.settingValues[kSettingValueDataVersion] = c.version;
    gGameInfo.stringsAreUtf8 = c.utf8;
    gSystemState.systemValue121 = c.mode;
    gRuntimeState.graphicsReloadRequest = 0;
    Run(EventScript().ChangeTileFlags(c.chip, 0x99));
    const auto written = std::find(gMapState.tileFlags.begin(), gMapState.tileFlags.end(), 0x99);
    EXPECT_EQ(written == gMapState.tileFlags.end() ? -1 : written - gMapState.tileFlags.begin(), c.index);
    EXPECT_EQ(gRuntimeState.graphicsReloadRequest, 1);
  }
  // -1,000,000 restores the map's own flags and ignores args[2].
  Run(EventScript().ChangeTileFlags(-1'000'000, 0x99));
  EXPECT_EQ(gMapState.tileFlags, gMapState.tileFlagsOriginal);
  TakeReports();
}

TEST_F(interp_dispatch, SwitchTilesetTakesItsImagesFlagsAndTags) {
  const std::vector<TileSetDef> saved = gTileSets;
  gTileSets.assign(2, TileSetDef());
  gTileSets[1].imageNames[0] = "base.png";
  gTileSets[1].imageNames[31] = "auto31.png";
  gTileSets[1].chipFlags = {1, 2, 3};
  gTileSets[1].chipTags = {4, 5};
  gSystemState.systemValue121 = 1;
  Run(EventScript().SwitchTileset(1));
  EXPECT_EQ(gMapState.baseTileImageName, "base.png");
  EXPECT_EQ(gMapState.autotileImageNames[30], "auto31.png");
  EXPECT_EQ(gMapState.tileFlags, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(gMapState.tileFlagsOriginal, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(gMapState.tileTags, (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(gRuntimeState.refreshEventGraphics, 1);
  EXPECT_EQ(gRuntimeState.graphicsReloadRequest, 1);
  EXPECT_EQ(gRuntimeState.gLayerCacheDirty, 1);
  // A tileset that does not exist changes nothing.
  gRuntimeState.graphicsReloadRequest = 0;
  Run(EventScript().SwitchTileset(2));
  Run(EventScript().SwitchTileset(-1));
  EXPECT_EQ(gRuntimeState.graphicsReloadRequest, 0);
  gTileSets = saved;
}

TEST_F(interp_dispatch, WaitFromARandomIdDrawsTwice) {
  constexpr int32_t kRandomUpTo100 = 8'000'100;
  GameRandom(kGameRandomSet, 12345);
  const int32_t first = Get(kRandomUpTo100);
  const int32_t second = Get(kRandomUpTo100);
  const int32_t afterTwo = GameRandom(kGameRandomRead, 0);
  GameRandom(kGameRandomSet, 12345);
  const EventInterpreter waited = Run(EventScript().Wait(kRandomUpTo100));
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), afterTwo);
  // The second draw is the wait; its own frame took one tick.
  EXPECT_EQ(waited.waitFrames, std::max(second - 1, 0));
  (void)first;
  // A negative wait waits nothing.
  EXPECT_EQ(Run(EventScript().Wait(-5)).waitFrames, 0);
}

TEST_F(interp_dispatch, TransitionSettingsWithThreeAndFourInts) {
  Set(V(2), 45);
  Run(EventScript().TransitionSettings(3, 25, true));
  EXPECT_EQ(gSystemState.transitionRule, 3);
  EXPECT_EQ(gSystemState.transitionFrames, 25);
  EXPECT_EQ(gSystemState.transitionFlag, 1);
  Run(EventScript().TransitionSettings(-1, V(2), false, true));
  EXPECT_EQ(gSystemState.transitionRule, -1);
  EXPECT_EQ(gSystemState.transitionFrames, 45);
  EXPECT_EQ(gSystemState.transitionFlag, 0);
}

TEST_F(interp_dispatch, PrepareTransitionWaitsForWindowsAndRunningTransitions) {
  gRuntimeState.CreateTransitionBuffers();
  gRuntimeState.messageRequest.windowOpen = 1;
  EventInterpreter interpreter = Run(EventScript().PrepareTransition().Command(230));
  EXPECT_EQ(interpreter.lineIndex, 0);
  EXPECT_EQ(gRuntimeState.transitionPrepared, 0);
  gRuntimeState.messageRequest.windowOpen = 0;
  gRuntimeState.transitionStarted = 1;
  RunFrames(interpreter);
  EXPECT_EQ(gRuntimeState.transitionPrepared, 0);
  gRuntimeState.transitionStarted = 0;
  RunFrames(interpreter);
  EXPECT_EQ(gRuntimeState.transitionPrepared, 1);
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
}

TEST_F(interp_dispatch, FreezeAndResumeTheMapDisplay) {
  gRuntimeState.CreateTransitionBuffers();
  Run(EventScript().FreezeMapDisplay());
  EXPECT_EQ(gSystemState.liveMapShown, 0);
  Run(EventScript().ResumeMapDisplay());
  EXPECT_EQ(gSystemState.liveMapShown, 1);
}

TEST_F(interp_dispatch, DebugTextClearsOnlyWhileTheWindowIsOpen) {
  gDebugText = "old";
  Run(EventScript().ClearDebugText());
  EXPECT_EQ(gDebugText, "old");
  gDebugWindowOpen = 1;
  Run(EventScript().ClearDebugText());
  EXPECT_EQ(gDebugText, "");
  EXPECT_TRUE(gDebugTextChanged);
}

TEST_F(interp_dispatch, SpeechSynthesisIsReportedAndPassed) {
  Run(EventScript().SpeechSynthesis().Command(230));
  const auto shown = TakeReports();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1,
            "【合成音声】＜エラー＞ VESK RPGエディターVer2.00より、合成音声機能は使用できなくなりました。");
  EXPECT_EQ(shown[0].line2, "この処理は実行されません。");
  EXPECT_EQ(shown[0].line3.rfind("処理地点:【", 0), 0u);
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
}

TEST_F(interp_dispatch, ReturnToTitleAndEndOfTheGame) {
  EventInterpreter title = Run(EventScript().ReturnToTitle().Command(230));
  EXPECT_EQ(gRuntimeState.scene, 0);
  EXPECT_EQ(gResetCause, 2);
  EXPECT_TRUE(title.lines.IsNone());
  EXPECT_EQ(gSystemState.eventByteFlag, 0);

  gRuntimeState.scene = 1;
  gStepLog.enabled = true;
  EventInterpreter end = Run(EventScript().EndGame().Command(230));
  EXPECT_EQ(gRuntimeState.scene, -1);
  EXPECT_TRUE(end.lines.IsNone());
  EXPECT_EQ(exitCodes, std::vector<int>{0});
  // Pending saved-variable writes are written before the end.
  const auto& calls = gStepLog.steps;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "FlushPendingSaves"), calls.end());
  EXPECT_EQ(gSystemState.eventByteFlag, 0);
}

TEST_F(interp_dispatch, FlagsWaitsAndYieldsEndTheLineAsTheirTableSays) {
  // 230 and 202 report true: the frame step tests its waits before the
  // next line, so the route wait holds at once while the player runs a
  // forced route, and ends in the frame the route ends.
  gPlayer.routeForced = 1;
  EventInterpreter interpreter = Run(EventScript().KeepMovingDuringEvents(true).WaitForRoutes().Command(231));
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
  EXPECT_EQ(interpreter.waitingForRoutes, 1);
  gPlayer.routeForced = 0;
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.waitingForRoutes, 0);
  EXPECT_EQ(gSystemState.eventByteFlag, 0);
}

TEST_F(interp_dispatch, CodesWithoutAHandlerAreSkipped) {
  Run(EventScript().Command(998, {2000001, 5}).Command(0).Command(9999).Command(-7).Command(INT32_MAX).Command(
      210003).Command(250004).Command(230));
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
}

TEST_F(interp_dispatch, ALineEditedAfterItRanRunsItsNewCode) {
  // The dispatcher keeps each line's code beside the line; a line changed in
  // place after it ran, or left without ints, runs by what args[0] holds now.
  ResizeCommonEvents(gCommonEvents, 1);
  gCommonEvents[0].lines = EventScript().KeepMovingDuringEvents(true).Lines();
  const auto run = [] {
    EventInterpreter interpreter;
    interpreter.lines = LineSource::CommonEvent(0);
    interpreter.commonEventId = 0;
    RunFrames(interpreter);
  };
  EventLine& line = gCommonEvents[0].lines[0];
  const struct {
    std::vector<int32_t> args;
    uint8_t flagBefore;
    uint8_t flagAfter;
  } cases[] = {
      {{230}, 0, 1},     // on
      {{231}, 1, 0},     // off, the same storage written in place
      {{}, 1, 1},        // no ints: code 0, skipped
      {{230}, 0, 1},     // on again
      {{0, 230}, 0, 0},  // code 0 again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? -1 : c.args[0]);
    if (c.args.size() == 1 && !line.args.empty()) {
      line.args[0] = c.args[0];
    } else {
      line.args = c.args;
    }
    gSystemState.eventByteFlag = c.flagBefore;
    run();
    EXPECT_EQ(gSystemState.eventByteFlag, c.flagAfter);
  }
  // What the dispatcher keeps is no part of the line's value.
  line.args = {230};
  run();
  EXPECT_EQ(gCommonEvents[0].lines, EventScript().KeepMovingDuringEvents(true).Lines());
}

TEST_F(interp_dispatch, AHandlerOfAFamilyRunsWithItsFlow) {
  // Code 991 returns false with the result flow: the line runs again next
  // frame; code 992 returns false with the next flow: the next line runs.
  static int calls = 0;
  calls = 0;
  CommandHandlers().Register(991, [](EventInterpreter&, EventLine&) { return ++calls > 2; }, LineFlow::kResult);
  CommandHandlers().Register(992, [](EventInterpreter&, EventLine&) { return false; }, LineFlow::kNext);
  EventInterpreter interpreter = Run(EventScript().Command(991).Command(992).Command(230));
  EXPECT_EQ(calls, 1);
  RunFrames(interpreter, 2);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
  CommandHandlers().Register(991, nullptr, LineFlow::kNext);
  CommandHandlers().Register(992, nullptr, LineFlow::kNext);
}

TEST_F(interp_dispatch, LinesShorterThanTheirLayoutReadZeros) {
  // Every inline command with nothing but its code.
  EventScript script;
  for (int32_t code : {111, 112, 160, 173, 179, 180, 211, 240, 241, 280, 401, 402, 420, 421, 498, 499, 103000, 111003,
                       171000, 176000, 179000, 210012, 210040, 250000, 250100, 250101, 420000, 498000, 498001}) {
    script.Command(code);
  }
  script.Command(230);
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  gMapState.tileFlags.assign(4, 0);
  // Nothing is read past a line or a list (the sanitizers watch); a frame
  // that loops is cut short by the guard, started just below its limit.
  for (int frame = 0; frame < 40; ++frame) {
    gRuntimeState.gFrameLineCount = kFrameLineLimit - 2000;
    EventInterpreter::RunFrame(interpreter);
  }
  TakeReports();
}

TEST_F(interp_dispatch, AJumpOutsideTheListEndsTheEvent) {
  for (int32_t target : {-5, 3, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(target);
    EventInterpreter interpreter = Run(EventScript().FastLine(103000, {target}).Command(230));
    EXPECT_TRUE(interpreter.lines.IsNone());
    EXPECT_EQ(gSystemState.eventByteFlag, 0);
  }
  // -1 continues with the first line again (here: an endless skip stopped
  // by the guard).
  EventInterpreter interpreter;
  StartOn(interpreter, EventScript().FastLine(103000, {-1}));
  gRuntimeState.gFrameLineCount = kFrameLineLimit - 100;
  EventInterpreter::RunFrame(interpreter);
  EXPECT_FALSE(interpreter.lines.IsNone());
  EXPECT_EQ(TakeReports().size(), 1u);
}

}  // namespace
