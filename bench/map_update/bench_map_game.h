// The map the map benchmarks run on: a w x h field of grass with a wall
// every few tiles, n map events spread over it (a third wandering at
// random, a third walking toward the player, a third on a square custom
// route that repeats), the player in the middle with its five followers,
// written by the game builder into a temporary folder and entered as
// start-up enters it.
#pragma once

#include <string>
#include <vector>

#include "builder/map_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/tileset_def.h"
#include "data/runtime_services.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "sound/sound_manager.h"

inline MapGame BenchMapGame(int width, int height, int events) {
  MapGame game;
  game.settings.playerGraphic = "CharaChip/Hero.png";
  game.tileSets[0].flags.assign(34, 0);
  game.tileSets[0].flags[33] = 0xF;
  MapGameMap map;
  for (int y = 0; y < height; ++y) {
    std::string row(static_cast<size_t>(width), '.');
    // Short walls in every eighth row keep some steps blocked.
    if (y % 8 == 4) {
      for (int x = 2; x < width; x += 10) row[static_cast<size_t>(x)] = '#';
    }
    map.rows.push_back(row);
  }
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}, {'#', {BaseChipCell(1), kEmptyCell, kEmptyCell}}};
  const std::vector<MoveRouteCommand> square = {RouteCommand(2), RouteCommand(2), RouteCommand(0), RouteCommand(0),
                                                RouteCommand(1), RouteCommand(1), RouteCommand(3), RouteCommand(3)};
  for (int i = 0; i < events; ++i) {
    const int x = (i * 7) % width;
    const int y = (i * 13 / width * 3 + i) % height;
    MapEventDef e = MakeMapEvent(i, "e" + std::to_string(i), x, y);
    PageOptions page{.graphic = "CharaChip/Walker.png", .frequency = 0};
    switch (i % 3) {
      case 0: page.movementType = kMovementRandom; break;
      case 1: page.movementType = kMovementTowardPlayer; break;
      default:
        page.movementType = kMovementCustomRoute;
        page.routeFlags = 3;
        page.route = square;
        break;
    }
    e.pages = {MakePage(page)};
    map.events.push_back(e);
  }
  game.maps = {map};
  game.startX = width / 2;
  game.startY = height / 2;
  return game;
}

// The game written and loaded, the map entered, the player at the start
// with its followers behind it; reports are dropped.
struct BenchMap {
  BenchMap(int width, int height, int events) {
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
    SetMapErrorPlaceSource([] { return std::string(); });
    const MapGame game = BenchMapGame(width, height, events);
    BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
    gExeFolder = folder.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    LoadGameInfo(gPathPrefix + "BasicData/Game.dat", false);
    gChipSize = 32;
    gFrameStep = 1;
    gScreenWidth = 640;
    gScreenHeight = 480;
    LoadAllDatabases(false);
    LinkDatabases();
    LoadTileSets();
    gCommonEvents = InitCommonEventList();
    LoadCommonEvents(kCommonEventFileName);
    SetSoundSpareRows();
    GameRandom(kGameRandomSet, 12345);
    gRuntimeState.scene = 1;
    gMapState = MapState();
    MapState::SetupMap(gMapState, 0);
    gPlayer = Game_Player();
    gPlayer.graphicName = game.settings.playerGraphic;
    Game_Character::MoveTo(gPlayer, game.startX, game.startY, 0);
    for (Game_Character& follower : gPlayer.followers) {
      follower.graphicName = game.settings.playerGraphic;
      Game_Character::MoveTo(follower, game.startX, game.startY, 0);
    }
    Game_Player::GatherFollowers(gPlayer);
  }
  TempGameFolder folder{"vesk-bench-map"};
};
