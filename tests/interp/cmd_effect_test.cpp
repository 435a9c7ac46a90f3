// Command 290: picture effects handed to the picture range operation, and
// the mask screen's operations.
#include <gtest/gtest.h>

#include "interpreter/variable_store.h"
#include "kit/render/kit_render.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "support/command_recorder.h"

namespace {

using Ints = std::vector<int32_t>;

class cmd_effect : public MediaCommandTest {
 protected:
  void TearDown() override {
    gMaskScreen = MaskScreen();
    KitDeleteMaskBuffer();
    MediaCommandTest::TearDown();
  }
  std::vector<RecordedCall> Run(int32_t family, int32_t effect, std::vector<int32_t> ints,
                                const std::string& text = "") {
    RunScript(EventScript().Effect(family, effect, std::move(ints), text));
    return gRecordedCalls;
  }
};

TEST_F(cmd_effect, PictureEffectsGoToTheRange) {
  // Ints 2-7: parameter 4, first, last, parameters 1-3; the range ordered.
  auto calls = Run(0, 12, {40, 9, 3, 1, 2, 3});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "ApplyPictureRange");
  EXPECT_EQ(calls[0].ints, (Ints{3, 9, 12, 1, 2, 3, 40}));
  // Every value may come from a variable; the effect byte is whole.
  Set(V(1), 17);
  calls = Run(0, 255, {V(1), V(1), V(1), V(1), V(1), V(1)});
  EXPECT_EQ(calls[0].ints, (Ints{17, 17, 255, 17, 17, 17, 17}));
}

TEST_F(cmd_effect, MaskOperations) {
  // 0: every picture's mask flag cleared, then the masks.
  auto calls = Run(3, 0, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{-2'147'483'647, 2'147'483'646, 1002, 4, 5, 6, 1}));
  // 1 and 2: the range's flag set and cleared.
  calls = Run(3, 1, {0, 8, 2, 0, 0, 0});
  EXPECT_EQ(calls[0].ints, (Ints{2, 8, 1001, 0, 0, 0, 0}));
  calls = Run(3, 2, {0, 2, 8, 0, 0, 0});
  EXPECT_EQ(calls[0].ints, (Ints{2, 8, 1002, 0, 0, 0, 0}));
  // 3 and 4: the mask screen made once and filled, each step logged.
  Run(3, 4, {});
  EXPECT_EQ(gMaskScreen.on, 1);
  ASSERT_EQ(gMaskScreen.log.size(), 1u);
  EXPECT_EQ(gMaskScreen.log[0].value, 1);
  Run(3, 3, {});
  ASSERT_EQ(gMaskScreen.log.size(), 1u);
  EXPECT_EQ(gMaskScreen.log[0].value, 0);
  // 9 and 10: the map layers drawn through the mask.
  Run(3, 9, {});
  EXPECT_EQ(gSystemState.layerDrawValue, 1);
  Run(3, 10, {});
  EXPECT_EQ(gSystemState.layerDrawValue, 0);
  // Operations past 10 and families past 3 do nothing.
  EXPECT_TRUE(Run(3, 11, {0, 1, 2}).empty());
  EXPECT_TRUE(Run(4, 0, {0, 1, 2}).empty());
  EXPECT_TRUE(Run(15, 0, {0, 1, 2}).empty());
}

TEST_F(cmd_effect, MaskImagesUseTheExpandedName) {
  // A missing mask image is reported with the expanded name, and the draw
  // is logged where the mask would have gone.
  Set(V(2), 4);
  Run(3, 6, {0, 0, 0, 10, 20, 0}, "Mask\\v[2].png");
  const auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].line2, "Mask4.png");
  EXPECT_EQ(gMaskScreen.on, 1);
  ASSERT_EQ(gMaskScreen.logNames.size(), 2u);
  EXPECT_EQ(gMaskScreen.logNames[1], "Mask4.png");
  EXPECT_EQ(gMaskScreen.log[1].value, 1);
  EXPECT_EQ(gMaskScreen.log[1].x, 10);
  EXPECT_EQ(gMaskScreen.log[1].y, 20);
}

class cmd_effect_characters : public cmd_effect {
 protected:
  void SetUp() override {
    cmd_effect::SetUp();
    gPlayer = Game_Player();
    for (int32_t id : {0, 4, 9}) {
      Game_Event event;
      event.id = id;
      gMapState.events.push_back(event);
    }
  }
  void TearDown() override {
    gPlayer = Game_Player();
    cmd_effect::TearDown();
  }
  Game_Event& Event(int32_t id) {
    for (Game_Event& event : gMapState.events) {
      if (event.id == id) return event;
    }
    return gMapState.events.front();
  }
  // Family 1 on a character: ints 2-7 are duration, the character, -,
  // values 1-3.
  void Effect(int32_t effect, int32_t character, int32_t duration, int32_t v1, int32_t v2 = 0, int32_t v3 = 0,
              const std::string& text = "") {
    RunScript(EventScript().Effect(1, effect, {duration, character, 0, v1, v2, v3}, text));
  }
};

TEST_F(cmd_effect_characters, FlashShakeAndColourCycles) {
  Effect(0, 4, 30, 150, -200, 0);
  EXPECT_EQ(Event(4).flashColor, 200 * 65536 + 0 * 256 + 100);
  EXPECT_EQ(Event(4).flashDuration, 30);
  EXPECT_EQ(Event(4).flashFramesLeft, 30);
  Effect(1, -2, 0, 4, 5, 6);
  EXPECT_EQ((Ints{gPlayer.shakeAmpX, gPlayer.shakeAmpY, gPlayer.shakeCount, gPlayer.shakePeriod, gPlayer.shakePhase}),
            (Ints{4, 5, 6, 1, 2}));
  Set(V(1), 2'147'483'647);
  Effect(1, -2, V(1), 1);
  EXPECT_EQ(gPlayer.shakePhase, 2'147'483'647);
  Effect(3, -3, 12, 0, 100, -100);
  const Game_Character& follower = gPlayer.followers[0];
  EXPECT_EQ(follower.colorCycleColor, 100 * 65536 + 200 * 256 + 0);
  EXPECT_EQ(follower.colorCyclePeriod, 12);
  EXPECT_EQ(follower.colorCycleMode, 1);
  EXPECT_EQ(follower.colorCyclePhase, 0);
  Effect(2, -3, 12, 0, 0, 0);
  EXPECT_EQ(follower.colorCycleMode, 0);
}

TEST_F(cmd_effect_characters, AnOpacityChangeStartsFromWhatIsShown) {
  Game_Event& event = Event(9);
  Effect(4, 9, 100, 255);
  EXPECT_EQ((Ints{event.opacityStart, event.opacityTarget, event.opacityFramesLeft, event.opacityDuration}),
            (Ints{0, 255, 100, 100}));
  event.opacityFramesLeft = 50;
  Effect(4, 9, 10, 0);
  EXPECT_EQ(event.opacityStart, 128);
  EXPECT_EQ(event.opacityTarget, 0);
  // Values far out of range ease in 64 bits; 0 frames or fewer apply at
  // once.
  event.opacityStart = -2'000'000'000;
  event.opacityTarget = 2'000'000'000;
  event.opacityFramesLeft = 2'000'000'000;
  event.opacityDuration = 1;
  Effect(4, 9, -5, 60);
  EXPECT_EQ(event.opacityStart, -2'147'483'648);
  EXPECT_EQ(event.opacityFramesLeft, 0);
  EXPECT_EQ(event.opacityDuration, 0);
}

TEST_F(cmd_effect_characters, FramesHeightsMovesAndAnimation) {
  Effect(5, 0, 0, 3);
  EXPECT_EQ(Event(0).frameOverride, 3);
  Effect(6, 0, 0, 12);
  EXPECT_EQ(Event(0).heightOffset, 12);
  Effect(7, 0, 0, 5, -3);
  EXPECT_EQ(Event(0).pixelMoveX, 5);
  EXPECT_EQ(Event(0).pixelMoveY, -3);
  Effect(8, 0, 0, 7);
  EXPECT_EQ(Event(0).animateAlways, 1);
  Effect(8, 0, 0, -7);
  EXPECT_EQ(Event(0).animateAlways, 0);
  // Effects 9-49, and characters that are not there, do nothing.
  const Game_Event before = Event(0);
  for (int32_t effect : {9, 20, 49, 52}) Effect(effect, 0, 10, 99, 99, 99, "Graphic.png");
  Effect(50, 77, 0, 0, 0, 0, "Graphic.png");
  Effect(50, -8, 0, 0, 0, 0, "Graphic.png");
  EXPECT_EQ(Event(0).graphicName, before.graphicName);
  EXPECT_EQ(Event(0).flashColor, before.flashColor);
}

TEST_F(cmd_effect_characters, GraphicsAndOverlaysTakeTheExpandedText) {
  Set(V(2), 4);
  Effect(50, -2, 0, 0, 0, 0, "CharaChip/Hero\\v[2].png");
  EXPECT_EQ(gPlayer.graphicName, "CharaChip/Hero4.png");
  Effect(51, 4, 0, 2, 0, 0, "Overlay/Hat.png");
  ASSERT_EQ(Event(4).overlayNames.size(), 2u);
  EXPECT_EQ(Event(4).overlayNames[1], "Overlay/Hat.png");
}

TEST_F(cmd_effect_characters, MapZoom) {
  MapState& map = gMapState;
  // From 100 %: the zoom starts at its own centre.
  RunScript(EventScript().Effect(2, 0, {60, 0, 0, 320, 240, 200}));
  EXPECT_EQ((Ints{map.viewZoomStart, map.viewZoomTarget, map.viewZoomStartX, map.viewZoomStartY,
                  map.viewZoomTargetX, map.viewZoomTargetY, map.viewZoomFramesLeft, map.viewZoomDuration}),
            (Ints{100, 200, 320, 240, 320, 240, 60, 60}));
  // Halfway: from the zoom and centre reached.
  map.viewZoomFramesLeft = 30;
  RunScript(EventScript().Effect(2, 0, {10, 0, 0, 0, 0, 50}));
  EXPECT_EQ((Ints{map.viewZoomStart, map.viewZoomStartX, map.viewZoomStartY, map.viewZoomTarget}),
            (Ints{150, 320, 240, 50}));
  // A zoom of 0 or less is 1; other effects of the family do nothing.
  RunScript(EventScript().Effect(2, 0, {0, 0, 0, 0, 0, -30}));
  EXPECT_EQ(map.viewZoomTarget, 1);
  RunScript(EventScript().Effect(2, 1, {0, 0, 0, 0, 0, 70}));
  EXPECT_EQ(map.viewZoomTarget, 1);
}

TEST_F(cmd_effect_characters, CharactersDrawnThroughTheMask) {
  // -7..-1: every follower, the player and the event this interpreter
  // runs; no other map event.
  interpreter = EventInterpreter();
  StartOn(interpreter, EventScript().Effect(3, 7, {0, -7, -1, 0, 0, 0}));
  interpreter.mapEventId = 4;
  RunFrames(interpreter);
  for (const Game_Character& follower : gPlayer.followers) EXPECT_EQ(follower.maskFlag, 1);
  EXPECT_EQ(gPlayer.maskFlag, 1);
  EXPECT_EQ(Event(4).maskFlag, 1);
  EXPECT_EQ(Event(0).maskFlag, 0);
  EXPECT_EQ(Event(9).maskFlag, 0);
  // Ids in the range, given backwards; operation 8 clears.
  RunScript(EventScript().Effect(3, 7, {0, 9, 0, 0, 0, 0}));
  EXPECT_EQ(Event(0).maskFlag, 1);
  EXPECT_EQ(Event(9).maskFlag, 1);
  RunScript(EventScript().Effect(3, 8, {0, -3, 20, 0, 0, 0}));
  EXPECT_EQ(gPlayer.followers[0].maskFlag, 0);
  EXPECT_EQ(gPlayer.followers[1].maskFlag, 1);
  EXPECT_EQ(gPlayer.maskFlag, 0);
  EXPECT_EQ(Event(9).maskFlag, 0);
}

}  // namespace
