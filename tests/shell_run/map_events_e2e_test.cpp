// The real player on a builder-made 40 x 30 map (640 x 480, 32-pixel tiles,
// 60 frames a second): the player walks right into a chest (a player-touch
// event that erases itself), on past its tile to a wall, then down to the
// bottom border, its five followers two steps apart behind it and the
// camera following; a guard walks a square of its own route and switches
// itself to its second page at the end; an always-parallel common event
// holds its slot's interpreter.
#include <gtest/gtest.h>

#include <string>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/temp_game_folder.h"
#include "map/map_state.h"
#include "support/player_child.h"

namespace {

constexpr int kWallColumn = 20;
// This event's self variable 0.
constexpr int32_t kOwnSelf0 = 1'100'000;

MapGame EventsGame() {
  MapGame game;
  game.settings.playerGraphic = "CharaChip/Hero.png";
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(34, 0);
  game.tileSets[0].flags[33] = 0xF;
  MapGameMap map;
  for (int y = 0; y < 30; ++y) {
    std::string row(40, '.');
    row[kWallColumn] = '#';
    map.rows.push_back(row);
  }
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}, {'#', {BaseChipCell(1), kEmptyCell, kEmptyCell}}};

  // The guard: two steps each way round a square, then its self variable
  // 0 becomes 1, which selects its second page.
  MapEventDef guard = MakeMapEvent(1, "guard", 10, 20);
  guard.pages = {
      MakePage({.graphic = "CharaChip/Guard1.png",
                .movementType = kMovementCustomRoute,
                .frequency = 0,
                .routeFlags = 0,
                .route = {RouteCommand(2), RouteCommand(2), RouteCommand(0), RouteCommand(0), RouteCommand(1),
                          RouteCommand(1), RouteCommand(3), RouteCommand(3), RouteCommand(28, {kOwnSelf0, 1})}}),
      MakePage({.graphic = "CharaChip/Guard2.png", .conditions = {{kOwnSelf0, 1}}})};
  // The chest on the player's row erases itself when touched.
  MapEventDef chest = MakeMapEvent(2, "chest", 6, 7);
  chest.pages = {MakePage({.graphic = "CharaChip/Chest.png",
                           .trigger = kTriggerPlayerTouch,
                           .lines = EventScript().EraseEvent(-1, 10).Lines()})};
  map.events = {guard, chest};
  game.maps = {map};
  game.startX = 3;
  game.startY = 7;
  game.commonEvents = {MakeCommonEvent("always", 3, EventScript().Wait(30).Lines())};
  return game;
}

TEST(map_events_e2e, WalkFollowersCameraRouteAndChest) {
  TempGameFolder folder("vesk-events-e2e");
  BuildGameFolder(folder, MapGameContent(EventsGame()), GameFolderForm::kPlain);
  InputScriptWriter script;
  script.Hold(0, "RIGHT", 340);
  script.Hold(340, "DOWN", 420);
  folder.WriteFile("input.txt", script.Script());
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", "800"}, {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  options.atEnd = [](ChildFacts& facts) {
    const auto at = [](const Game_Character& c) { return std::to_string(c.x) + "," + std::to_string(c.y); };
    facts["player"] = at(gPlayer) + (Game_Character::IsMoving(gPlayer) ? " moving" : "");
    for (size_t k = 0; k < gPlayer.followers.size(); ++k) facts["follower" + std::to_string(k + 1)] = at(gPlayer.followers[k]);
    facts["scroll"] = std::to_string(gMapState.scrollX) + "," + std::to_string(gMapState.scrollY);
    const Game_Event& guard = gMapState.events.at(0);
    facts["guard"] = at(guard) + " page " + std::to_string(guard.pageIndex) + " " + guard.graphicName;
    const Game_Event& chest = gMapState.events.at(1);
    facts["chest"] = "erased " + std::to_string(chest.erased) + " request " + std::to_string(chest.startRequest);
    facts["slots"] = std::to_string(gMapState.parallelCommonEvents.size()) + " " +
                     std::to_string(gMapState.parallelCommonEvents.at(0).interpreters.size());
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_TRUE(run.boxes.empty());
  // Right from half tile 6 until the wall at tile 20 stops the footprint at
  // 38 (the chest at 12 held it only while it faded), then down from 14 to
  // the last row the player may stand on, 58.
  EXPECT_EQ(run.facts.at("player"), "38,58");
  // Follower k replays the step 2k steps back: all on the way down.
  EXPECT_EQ(run.facts.at("follower1"), "38,56");
  EXPECT_EQ(run.facts.at("follower2"), "38,54");
  EXPECT_EQ(run.facts.at("follower3"), "38,52");
  EXPECT_EQ(run.facts.at("follower4"), "38,50");
  EXPECT_EQ(run.facts.at("follower5"), "38,48");
  // The camera keeps the player at the centre threshold (640 - 32) x 2 =
  // 1216 quarter pixels across: 38 x 64 - 1216; down it stops at the map's
  // bottom: (30 x 32 - 480) x 4 = 1920.
  EXPECT_EQ(run.facts.at("scroll"), "1216,1920");
  EXPECT_EQ(run.facts.at("guard"), "20,40 page 1 CharaChip/Guard2.png");
  EXPECT_EQ(run.facts.at("chest"), "erased 1 request 0");
  EXPECT_EQ(run.facts.at("slots"), "1 1");
}

}  // namespace
