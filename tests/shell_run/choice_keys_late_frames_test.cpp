// Presses at a title's choice while the machine is too slow for the game:
// the real player on the headless backend, its clock made late in every
// frame so that the frame loop leaves the drawing of every other frame
// out, and the keys arriving as the platform's key events between frames.
// Each press moves the choice's cursor once: a press held over several
// frames, a press made and released between two frames, several presses
// between two frames, and a release and a new press between two frames
// while the key was held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/temp_game_folder.h"
#include "kit/headless/kit_headless.h"
#include "map/game_event.h"
#include "presentation/presentation_services.h"
#include "presentation/windows/choice_window.h"
#include "runtime/step_log.h"
#include "shell/run/scene_manager.h"
#include "support/player_child.h"

namespace {

// Keys go in once the choice waits (it opens in the first frames).
constexpr int kFirstKeyPresent = 40;
constexpr int kPresents = 70;
// Work that takes longer than a frame's time, in every frame.
constexpr int64_t kLateFrameUs = 30'000;

// The title: a choice of three that waits for Confirm, with no cancel.
void BuildTitleGame(const TempGameFolder& folder) {
  MapGame game;
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(8, 0);
  MapGameMap map;
  map.file = "MapData/Map000.mps";
  map.rows.assign(15, std::string(20, '.'));
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}};
  MapEventDef title = MakeMapEvent(1, "title", 3, 3);
  title.pages = {MakePage({.trigger = kTriggerAutoRun,
                           .lines = EventScript()
                                        .ShowChoice({"New game", "Continue", "Quit"})
                                        .EndBranch()
                                        .Lines()})};
  map.events = {title};
  game.maps = {map};
  game.startX = 5;
  game.startY = 5;
  BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
}

struct PressCase {
  const char* name;
  // (present offset, "down KEY" or "up KEY"): the events of one offset
  // arrive together, between two frames.
  std::vector<std::pair<int, std::string>> events;
  int moves;
};

TEST(shell_choice_keys_late_frames, EachPressMovesTheCursorOnce) {
  const std::vector<PressCase> cases = {
      {"Down held over several frames", {{0, "down DOWN"}, {5, "up DOWN"}}, 1},
      {"Down pressed and released between two frames", {{0, "down DOWN"}, {0, "up DOWN"}}, 1},
      {"two Down presses between two frames",
       {{0, "down DOWN"}, {0, "up DOWN"}, {0, "down DOWN"}, {0, "up DOWN"}},
       2},
      {"four Up presses, three of them between the same two frames",
       {{0, "down UP"}, {0, "up UP"}, {4, "down UP"}, {4, "up UP"}, {4, "down UP"}, {4, "up UP"},
        {4, "down UP"}, {4, "up UP"}},
       4},
      {"Down released and pressed again between two frames while held",
       {{0, "down DOWN"}, {4, "up DOWN"}, {4, "down DOWN"}, {8, "up DOWN"}},
       2},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempGameFolder folder("vesk-choice-late-frames");
    BuildTitleGame(folder);
    InputScriptWriter script;
    for (const auto& [offset, event] : c.events) {
      const std::string key = event.substr(event.find(' ') + 1);
      if (event.starts_with("down")) {
        script.KeyDown(kFirstKeyPresent + offset, key);
      } else {
        script.KeyUp(kFirstKeyPresent + offset, key);
      }
    }
    folder.WriteFile("input.txt", script.Script());
    PlayerChildOptions options;
    options.environment = {{"VESK_FRAMES", std::to_string(kPresents)},
                           {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
    options.beforeRun = [](ChildFacts& facts) {
      SetStepHook("MapState::Update", [] { KitHeadlessAdvanceClock(kLateFrameUs); });
      // Once a frame, after the frame's poll and update.
      SetStepHook("HandleFunctionKeys", [&facts] {
        static int last = -1;
        static int moves = 0;
        static int undrawn = 0;
        if (gSceneManager != nullptr && gSceneManager->pacing.drewLastPass == 0) ++undrawn;
        if (gChoiceWindow == nullptr || gChoiceWindow->isOpen == 0) return;
        if (last != -1 && gChoiceWindow->chosen != last) ++moves;
        last = gChoiceWindow->chosen;
        facts["moves"] = std::to_string(moves);
        facts["undrawn"] = std::to_string(undrawn);
        facts["open"] = "yes";
      });
    };
    const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
    ASSERT_TRUE(run.exited) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
    ChildFacts facts = run.facts;
    ASSERT_EQ(facts["open"], "yes");
    EXPECT_GT(std::stoi(facts["undrawn"]), kPresents / 2) << "the frames were late and went undrawn";
    EXPECT_EQ(facts["moves"], std::to_string(c.moves));
  }
}

}  // namespace
