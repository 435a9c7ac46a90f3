// The system state and the screen effects in the running player on the
// headless kit: the live record's save part after a plain run, and a tone,
// a flash and a rule transition started by a hook, read from the back
// buffer frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder/startup_game_builder.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "presentation/support/system_state_golden.h"
#include "presentation/system_state.h"
#include "presentation/system_state_save.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kEffectsStartFrame = 30;
constexpr int kSceneShownFrom = 45;
constexpr int kToneCheckFrame = 55;
constexpr int kTransitionFrame = 60;
constexpr int kTransitionHalfway = 70;
constexpr int kFramesRun = 90;

StartupGameOptions EffectsGame() {
  StartupGameOptions game;
  game.dataVersion = 300;
  game.soundRows = 20;
  return game;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof(digits), "%02x", b);
    text += digits;
  }
  return text;
}

std::string LivePartHex() {
  gSaveStream.BeginPass(true);
  WriteSystemState(gSystemState);
  gSaveStream.BeginPass(false);
  WriteSystemState(gSystemState);
  const std::string_view written = gSaveStream.Written();
  return Hex(std::vector<uint8_t>(written.begin(), written.end()));
}

TEST(shell_screen_effects_e2e, ThePlainRunKeepsTheDefaultRecord) {
  TempGameFolder folder("vesk-effects");
  BuildStartupGame(folder, EffectsGame(), GameFolderForm::kPlain);
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", "20"}};
  options.atEnd = [](ChildFacts& facts) { facts["part"] = LivePartHex(); };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  std::string part = run.facts.at("part");
  std::string golden = Hex(DefaultGoldenSystemStatePart());
  ASSERT_EQ(part.size(), golden.size());
  // What the run itself writes: the play seconds (2-5), window settings 1-4
  // (30-45, the message layout the start-up stores through system values
  // 1-4) and the frame counter (263-266).
  for (const auto& [offset, count] : {std::pair(2, 4), std::pair(30, 16), std::pair(263, 4)}) {
    part.replace(static_cast<size_t>(offset * 2), static_cast<size_t>(count * 2), static_cast<size_t>(count * 2), '.');
    golden.replace(static_cast<size_t>(offset * 2), static_cast<size_t>(count * 2), static_cast<size_t>(count * 2), '.');
  }
  EXPECT_EQ(part, golden);
}

TEST(shell_screen_effects_e2e, ToneFlashAndRuleTransitionShowInTheBackBuffer) {
  TempGameFolder folder("vesk-effects");
  BuildStartupGame(folder, EffectsGame(), GameFolderForm::kPlain);
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFramesRun)}};
  options.beforeRun = [](ChildFacts& facts) {
    static int frame = 0;
    // The map scene: black until the flash is over, then white (through the
    // tone's tint) until the transition starts, then black again.
    SetStepHook("DrawScene", [] {
      if (frame + 1 < kSceneShownFrom || frame + 1 > kTransitionFrame) return;
      KitSetBlendMode(kKitBlendNone, 255);
      KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, 0xFFFFFF, 1);
    });
    SetStepHook("HandleFunctionKeys", [&facts] {
      ++frame;
      if (frame == kEffectsStartFrame) {
        ScreenTone& tone = gSystemState.screenTone;
        std::copy(std::begin(tone.toneCurrent), std::end(tone.toneCurrent), tone.toneStart);
        tone.toneTarget[0] = -255;
        tone.toneLeft = tone.toneDuration = 20;
        ScreenFlash& flash = gSystemState.screenFlash;
        flash.flashColour[0] = flash.flashColour[1] = flash.flashColour[2] = 510;
        flash.flashLeft = flash.flashDuration = 10;
      }
      if (frame > kEffectsStartFrame && frame <= kEffectsStartFrame + 3) {
        facts["flash" + std::to_string(frame - kEffectsStartFrame)] = PixelHex(10, 10);
      }
      if (frame == kToneCheckFrame) facts["tone"] = PixelHex(10, 10);
      if (frame == kTransitionFrame) {
        gRuntimeState.LoadTransitionRule(0, 20, 0);
        facts["ruleLoaded"] = std::to_string(gRuntimeState.ruleImage > 0);
        KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, gRuntimeState.screenImage);
        gRuntimeState.StartTransition();
      }
      if (frame == kTransitionHalfway) {
        facts["centre"] = PixelHex(gScreenWidth / 2, gScreenHeight / 2);
        facts["corner"] = PixelHex(2, 2);
      }
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["running"] = std::to_string(gRuntimeState.transitionStarted);
    // The reset put the message and choice windows' default places into
    // system values 1-4.
    for (int index = 1; index <= 4; ++index) {
      facts["place" + std::to_string(index)] = std::to_string(gVariableStore.GetVariable(9'000'000 + index));
    }
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  ChildFacts facts = run.facts;
  // A white flash of 10 frames over the black scene: alpha 229, 204, 178.
  EXPECT_EQ(facts["flash1"], "e5e5e5");
  EXPECT_EQ(facts["flash2"], "cccccc");
  EXPECT_EQ(facts["flash3"], "b2b2b2");
  // The tone (-255, 0, 0) has taken the red out of the white scene.
  EXPECT_EQ(facts["tone"], "00ffff");
  EXPECT_EQ(facts["ruleLoaded"], "1");
  // Halfway, the rule's dark centre shows the new (black) scene, its light
  // corners still the old screen.
  EXPECT_EQ(facts["centre"], "000000");
  EXPECT_EQ(facts["corner"], "00ffff");
  EXPECT_EQ(facts["running"], "0");
  // Tiles of 32 at scale 1.
  EXPECT_EQ(facts["place1"], "16");
  EXPECT_EQ(facts["place2"], "304");
  EXPECT_EQ(facts["place3"], "320");
  EXPECT_EQ(facts["place4"], "170");
}

}  // namespace
