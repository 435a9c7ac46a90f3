// The small builder-made game the map fuzz targets enter: one 6 x 4 map
// with two events (one on a custom route, one touch event with a page that
// another condition selects), a wall, and the databases and tilesets that
// map entry reads. Built once per process in a temporary folder.
#pragma once

#include <string>

#include "builder/event_script.h"
#include "builder/map_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/tileset_def.h"
#include "map/game_event.h"

inline MapGame MapFuzzGame() {
  MapGame game;
  game.tileSets[0].flags.assign(34, 0);
  game.tileSets[0].flags[33] = 0xF;
  MapGameMap map;
  map.rows = {"......", "..#...", "......", "......"};
  map.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}, {'#', {BaseChipCell(1), kEmptyCell, kEmptyCell}}};
  MapEventDef walker = MakeMapEvent(0, "walker", 1, 1, "w.png");
  walker.pages[0] = MakePage({.graphic = "w.png", .movementType = kMovementCustomRoute, .frequency = 0,
                              .routeFlags = 3, .route = {RouteCommand(2), RouteCommand(1)}});
  MapEventDef touch = MakeMapEvent(5, "touch", 4, 2, "t.png");
  touch.pages = {MakePage({.graphic = "t.png", .trigger = kTriggerEventTouch, .touchRangeX = 1,
                           .lines = EventScript().Comment("touched").Lines()}),
                 MakePage({.conditions = {{1'100'000, 1}}})};
  map.events = {walker, touch};
  game.maps = {map};
  game.commonEvents = {MakeCommonEvent("always", 3, EventScript().Wait(2).Lines())};
  return game;
}

// The folder, with the game's data loaded as start-up loads it.
inline const TempGameFolder& MapFuzzGameFolder() {
  static const TempGameFolder folder("vesk-fuzz-map");
  static const bool loaded = [] {
    BuildGameFolder(folder, MapGameContent(MapFuzzGame()), GameFolderForm::kPlain);
    gPathPrefix = folder.Path() + "/Data/";
    LoadAllDatabases(false);
    LinkDatabases();
    LoadTileSets();
    gCommonEvents = InitCommonEventList();
    LoadCommonEvents(kCommonEventFileName);
    return true;
  }();
  (void)loaded;
  return folder;
}
