// The real player on a builder-made map, steered by scripted arrow keys:
// it walks up to a wall and stops at an exact half tile, walks down to the
// map's last row, and glides two half tiles a step at the speed its frame
// step gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/temp_game_folder.h"
#include "map/map_state.h"
#include "runtime/step_log.h"
#include "support/player_child.h"

namespace {

constexpr int kWallColumn = 8;

// 640 x 480 at 60 frames a second, 32-pixel tiles, a 20 x 15 map of grass
// with a wall down tile column 8; the player starts at tile (3, 7).
MapGame WalkGame() {
  MapGame game;
  game.settings.playerGraphic = "CharaChip/Hero.png";
  game.tileSets[0].imageNames = {"MapChip/base.png"};
  game.tileSets[0].flags.assign(34, 0);
  game.tileSets[0].flags[33] = 0xF;
  MapGameMap map;
  for (int y = 0; y < 15; ++y) {
    std::string row(20, '.');
    row[kWallColumn] = '#';
    map.rows.push_back(row);
  }
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}, {'#', {BaseChipCell(1), kEmptyCell, kEmptyCell}}};
  game.maps = {map};
  game.startX = 3;
  game.startY = 7;
  return game;
}

// Runs the game with one key held from the first frame; the facts give the
// player's place at the end and every drawn x the frames saw.
PlayerChildResult Walk(const MapGame& game, const char* key, int heldFrames, int frames) {
  TempGameFolder folder("vesk-walk");
  BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
  InputScriptWriter script;
  script.Hold(0, key, heldFrames);
  folder.WriteFile("input.txt", script.Script());
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(frames)}, {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")}};
  options.beforeRun = [](ChildFacts& facts) {
    SetStepHook("HandleFunctionKeys", [&facts] { facts["drawX"] += std::to_string(gPlayer.drawX) + " "; });
  };
  options.atEnd = [](ChildFacts& facts) {
    facts["place"] = std::to_string(gPlayer.x) + "," + std::to_string(gPlayer.y);
    facts["end"] = std::to_string(gPlayer.drawX) + "," + std::to_string(gPlayer.drawY) + " facing " +
                   std::to_string(gPlayer.facing) + " moving " +
                   std::to_string(Game_Character::IsMoving(gPlayer) ? 1 : 0);
  };
  PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  EXPECT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_TRUE(run.boxes.empty());
  return run;
}

TEST(map_walk_e2e, RightUpToTheWallStopsAtAHalfTile) {
  const PlayerChildResult run = Walk(WalkGame(), "RIGHT", 120, 160);
  // Half tile 14: the footprint's right column 15 is the last before the
  // wall's columns 16 and 17.
  EXPECT_EQ(run.facts.at("place"), "14,14");
  EXPECT_EQ(run.facts.at("end"), "896,896 facing 6 moving 0");
}

TEST(map_walk_e2e, DownToTheBottomBorder) {
  const PlayerChildResult run = Walk(WalkGame(), "DOWN", 200, 240);
  EXPECT_EQ(run.facts.at("place"), "6,28");
  EXPECT_EQ(run.facts.at("end"), "384,1792 facing 2 moving 0");
}

TEST(map_walk_e2e, TwoHalfTileStepsGlideByTheFrameStep) {
  MapGame game = WalkGame();
  game.settings.twoHalfTileSteps = 1;
  game.settings.frameRate = 30;  // 2 ticks a frame
  const PlayerChildResult run = Walk(game, "RIGHT", 100, 120);
  EXPECT_EQ(run.facts.at("place"), "14,14");
  // Speed 3 glides 8 quarter pixels a tick: 16 a frame, so each step of 128
  // takes 8 frames, and the four steps to the wall take 32.
  std::set<int> deltas;
  int moving = 0;
  int previous = -1;
  for (size_t at = 0, end; (end = run.facts.at("drawX").find(' ', at)) != std::string::npos; at = end + 1) {
    const int x = std::stoi(run.facts.at("drawX").substr(at, end - at));
    if (previous >= 0 && x != previous) {
      deltas.insert(x - previous);
      ++moving;
    }
    previous = x;
  }
  EXPECT_EQ(deltas, std::set<int>{16});
  EXPECT_EQ(moving, 32);
}

}  // namespace
