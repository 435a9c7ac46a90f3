// The play time across a load, in the player's own code in a forked child
// on the headless backend's virtual clock. A small game that does not run
// while its window is inactive saves at some ten seconds of play, and its
// auto-run event loads the save in the frame in which Z is first down. The
// load leaves the frame clock as it is, so the loaded game's play time
// (system value 29) goes on from the saved seconds by every whole second
// since the second start of the last frame counted before the load: with
// the window there all along, the seconds since the load; when the window
// came back from minutes away together with the Z that loads, those
// minutes as well, as the frame that ends a hold counts them for any game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/game_folder_builder.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/records/game_info.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"
#include "support/subprocess_run.h"

namespace {

// The auto-run event runs while this variable is 0, as it stays.
constexpr int32_t kRunsWhileZero = 2'000'199;
constexpr int32_t kKeyRead = 2'000'001;
constexpr int32_t kSave = 0;
constexpr int32_t kLoad = 1;
constexpr int32_t kSlot = 1;
constexpr int32_t kKeyboardRead = 1 << 8;
constexpr int32_t kZCode = 144;  // 100 + Z's DirectInput key number
constexpr int32_t kPlaySeconds = SystemValueIds.first + 29;
// Ten seconds of play before the save; Z comes some seconds after it.
constexpr int kSaveAfterFrames = 600;
constexpr int kZPresent = 800;
constexpr int kAwayFromPresent = 780;
constexpr int kFramesAfterLoad = 300;

// Saves, then reads the keyboard every frame and loads the save in the
// frame Z is down. The load starts the event again from its wait, and the
// run ends before it would save again.
std::vector<EventLine> EventLines() {
  EventScript s;
  s.Wait(kSaveAfterFrames).SaveOrLoad(kSave, kSlot);
  s.Loop().KeyInput(kKeyRead, kKeyboardRead);
  s.BranchOnNumbers({{kKeyRead, kZCode, kCompareEqual}}).Case(1).SaveOrLoad(kLoad, kSlot).EndBranch();
  s.Wait(1).EndLoop();
  return s.Lines();
}

void BuildGame(const TempGameFolder& folder, bool away) {
  MapGame game;
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(40, 0);
  game.tileSets[0].tags.assign(40, 0);
  MapGameMap map;
  map.rows.assign(15, std::string(20, '.'));
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}};
  game.maps = {map};
  game.startX = 3;
  game.startY = 3;
  game.commonEvents = {MakeCommonEvent("save and load", 1, EventLines(), kRunsWhileZero, kCompareEqual, 0)};
  GameFolderContent content = MapGameContent(game);
  AddVariableSetTypes(content.databases->systemDb, {200, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // The pump holds the game while the window is inactive.
  content.gameDat.settingBytes[kSettingByteRunWhileInactive] = 0;
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
  InputScriptWriter input;
  if (away) input.Focus(kAwayFromPresent, false).Focus(kZPresent, true);
  input.Hold(kZPresent, "Z", 1);
  folder.WriteFile("input.txt", input.Script());
}

// Plays the game; with awayMinutes the window is inactive before Z and the
// game stands still for that long. The headless pump cannot wait for the
// window to come back, so the clock moves on by the minutes in the first
// frame step after it came back, before any event runs: as after a real
// hold, they have passed since the last counted frame.
ChildFacts Play(int awayMinutes) {
  TempGameFolder folder("vesk-e2e-play-time-load");
  BuildGame(folder, awayMinutes > 0);
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kZPresent + kFramesAfterLoad)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                         {"VESK_SOUNDFONT", ""}};
  options.beforeRun = [awayMinutes](ChildFacts& facts) {
    // The second start of the last counted frame, as the load begins to
    // take the running game down.
    SetStepHook("MapState::Reset", [&facts] {
      facts["load.secondStart"] = std::to_string(gRuntimeState.playTimeSecondStart);
    });
    SetStepHook("VariableStore::ReadVariableStore", [&facts] {
      facts["loaded.seconds"] = std::to_string(gSystemState.playSeconds);
      facts["loaded.ms"] = std::to_string(KitHeadlessClock() / 1000);
    });
    SetStepHook("MapState::Update", [awayMinutes] {
      static bool wasInactive = false;
      const bool active = KitHeadlessWindow().active;
      if (active && wasInactive) KitHeadlessAdvanceClock(int64_t{awayMinutes} * 60 * 1'000'000);
      wasInactive = !active;
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["end.seconds"] = std::to_string(gVariableStore.GetVariable(kPlaySeconds));
    facts["end.ms"] = std::to_string(KitHeadlessClock() / 1000);
    facts["holds"] = std::to_string(KitHeadlessHoldCount());
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  return run.facts;
}

TEST(e2e_play_time_load, TheLoadedGameCountsOnFromItsSaveByTheSecondsSinceTheLastCountedFrame) {
  constexpr int kAwayMinutes = 10;
  for (const int away : {0, kAwayMinutes}) {
    SCOPED_TRACE("minutes away " + std::to_string(away));
    const ChildFacts facts = Play(away);
    EXPECT_EQ(facts.at("errors"), "");
    ASSERT_EQ(facts.count("loaded.seconds"), 1u) << "Z loaded nothing";
    const int saved = std::stoi(facts.at("loaded.seconds"));
    EXPECT_GE(saved, kSaveAfterFrames / 60 - 1);
    EXPECT_LE(saved, kSaveAfterFrames / 60 + 1);
    const int secondStart = std::stoi(facts.at("load.secondStart"));
    const int loadedMs = std::stoi(facts.at("loaded.ms"));
    if (away > 0) {
      EXPECT_GT(std::stoi(facts.at("holds")), 0) << "the window never held the game";
      EXPECT_GE(loadedMs - secondStart, away * 60 * 1000) << "the minutes away came after the load";
    }
    // The last frame was counted at the end of the run or a frame before.
    const int counted = (std::stoi(facts.at("end.ms")) - secondStart) / 1000;
    const int now = std::stoi(facts.at("end.seconds"));
    EXPECT_LE(now, saved + counted) << "saved at " << saved << " s, " << counted << " s since the second start";
    EXPECT_GE(now, saved + counted - 1) << "saved at " << saved << " s, " << counted << " s since the second start";
  }
}

}  // namespace
