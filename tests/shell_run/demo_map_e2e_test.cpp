// The real player on the demo's map (the demo game without its start-up
// common events, whose sounds, shop and text entry the demo tool adds):
// after the opening event, which runs once, the player walks down from its
// start into the chest, which opens and stays open on its second page,
// steps round it, over the bridge and on to the sign, where Confirm makes
// the sign face it; meanwhile the guard walks its square
// once and switches to its second page, and the villager wanders; the
// camera follows the player down the 40 x 30 map.
#include <gtest/gtest.h>

#include <string>

#include "builder/demo_game_builder.h"
#include "builder/input_script_writer.h"
#include "builder/temp_game_folder.h"
#include "map/map_state.h"
#include "runtime/game_random.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kFrames = 940;
// A seed with which the villager leaves its start within the run.
constexpr int32_t kVillagerSeed = 4242;

std::string At(const Game_Character& c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

const Game_Event* EventById(int32_t id) {
  for (const Game_Event& e : gMapState.events) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

TEST(demo_map_e2e, ThePeopleAndThingsOfTheDemoMap) {
  TempGameFolder folder("vesk-demo-map-e2e");
  // The town alone, but for the opening event that holds the player for
  // its fades.
  StartupGameOptions demo = DemoTownOnlyOptions();
  demo.openingEvent = true;
  std::string error;
  ASSERT_TRUE(WriteGameContent(folder.Path(), DemoGameContent(demo), GameFolderForm::kPlain, &error)) << error;
  InputScriptWriter script;
  // The opening event holds the player for its fades; then down into the
  // chest, which stops the player a tile above it; a tile east (two
  // half-tile steps of 8 frames), six half tiles down past the chest and
  // over the bridge's east half to the path, a tile west, and down until
  // the sign stops the player.
  script.Hold(300, "DOWN", 60);
  script.Hold(390, "RIGHT", 12).Hold(410, "DOWN", 44).Hold(470, "LEFT", 12).Hold(490, "DOWN", 290);
  script.Hold(800, "Z", 2);
  folder.WriteFile("input.txt", script.Script());

  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFrames)},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  // The villager's random walk draws from the game's generator, whose
  // seed is one for the process: the test program's own, taken from the
  // clock when the replay recorder was built before main, and forked into
  // the child with whatever draws earlier tests made. With such a seed the
  // villager may stand still for the whole run (after each stop it tries a
  // step once 320 frames have passed, and a try may stand still or be
  // blocked), so the child sets the seed itself. The headless clock is
  // virtual: the frames run alike under any load. A random route may come
  // back to where it began: the walk is watched every frame, and the
  // villager must have left its start at some frame.
  options.beforeRun = [](ChildFacts& facts) {
    GameRandom(kGameRandomSet, kVillagerSeed);
    SetStepHook("HandleFunctionKeys", [&facts] {
      const Game_Event* villager = EventById(kDemoVillagerId);
      if (villager != nullptr && (villager->x != kDemoVillagerX * 2 || villager->y != kDemoVillagerY * 2)) {
        facts["villagerMoved"] = "yes";
      }
    });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["map"] = std::to_string(MapState::Width(gMapState)) + "x" + std::to_string(MapState::Height(gMapState));
    facts["player"] = At(gPlayer) + " facing " + std::to_string(gPlayer.facing);
    facts["scroll"] = std::to_string(gMapState.scrollX) + "," + std::to_string(gMapState.scrollY);
    if (const Game_Event* guard = EventById(kDemoGuardId)) {
      facts["guard"] = At(*guard) + " page " + std::to_string(guard->pageIndex) + " " + guard->graphicName;
    }
    if (const Game_Event* chest = EventById(kDemoChestId)) {
      facts["chest"] = "erased " + std::to_string(chest->erased) + " page " + std::to_string(chest->pageIndex) +
                       " facing " + std::to_string(chest->facing);
    }
    if (const Game_Event* sign = EventById(kDemoSignId)) facts["sign"] = At(*sign) + " facing " + std::to_string(sign->facing);
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_EQ(run.facts.at("errors"), "");
  EXPECT_EQ(run.facts.at("map"), "40x30");
  // Down in half-tile steps from tile (9, 7), half tile 14, round the
  // chest and over the bridge, until the sign at half tile 40 stops it a
  // half tile above; facing down.
  EXPECT_EQ(run.facts.at("player"), "18,39 facing 2");
  // Opened, the chest stands on its second page, its open side up.
  EXPECT_EQ(run.facts.at("chest"), "erased 0 page 1 facing 8");
  // Read on Confirm: the sign faces up, toward the player.
  EXPECT_EQ(run.facts.at("sign"), std::to_string(kDemoSignX * 2) + "," + std::to_string(kDemoSignY * 2) + " facing 8");
  // The camera keeps the player at the screen's centre threshold: (480 -
  // 32) x 2 = 896 quarter pixels down, so 39 x 64 - 896; across, the
  // player is left of the threshold and the scroll stays at the map's edge.
  EXPECT_EQ(run.facts.at("scroll"), "0,1600");
  EXPECT_EQ(run.facts.at("guard"),
            std::to_string(kDemoGuardX * 2) + "," + std::to_string(kDemoGuardY * 2) + " page 1 CharaChip/GuardOnDuty.png");
  EXPECT_EQ(run.facts.count("villagerMoved"), 1u) << "the villager never moved";
}

// Nobody walks on the fence: from the path beside its east end (tile 9,
// 6), the player pressing left stays where it is.
TEST(demo_map_e2e, TheFenceCannotBeWalkedOn) {
  TempGameFolder folder("vesk-demo-map-fence");
  StartupGameOptions demo = DemoTownOnlyOptions();
  demo.openingEvent = true;
  std::string error;
  ASSERT_TRUE(WriteGameContent(folder.Path(), DemoGameContent(demo), GameFolderForm::kPlain, &error)) << error;
  InputScriptWriter script;
  // Two half-tile steps up from the start (9, 7), then left against the
  // fence's east end at (8, 6).
  script.Hold(300, "UP", 12).Hold(330, "LEFT", 60);
  folder.WriteFile("input.txt", script.Script());
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", "420"}, {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  options.atEnd = [](ChildFacts& facts) {
    facts["player"] = At(gPlayer) + " facing " + std::to_string(gPlayer.facing);
    facts["errors"] = ReadWholeFile("Game_ErrorLog.txt");
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_EQ(run.facts.at("errors"), "");
  EXPECT_EQ(run.facts.at("player"), "18,12 facing 4");
}

}  // namespace
