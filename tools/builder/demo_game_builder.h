// The demo game the README's run command plays: the start-up game with a
// real 40 x 30 map to walk on (grass, walls, fences with one-way edges, a
// counter, two bridges over an animated river, a sandy path, bushes, tree
// tops and roofs, an open top row where a drifting sky panorama shows),
// the player's sheet with a shadow, and the people and things on the map
// in their sheets: a wandering villager, a guard on a square route that
// switches to its second page at its end, a chest that erases itself when
// touched and a sign that faces the player while it is read; and
// eight-direction movement.
#pragma once

#include "builder/game_folder_builder.h"
#include "builder/map_game_builder.h"
#include "builder/startup_game_builder.h"

// Where the demo map's events stand (tiles) and their ids after the start
// map's opening event.
inline constexpr int kDemoVillagerId = 1;
inline constexpr int kDemoVillagerX = 5;
inline constexpr int kDemoVillagerY = 8;
inline constexpr int kDemoGuardId = 2;
inline constexpr int kDemoGuardX = 18;
inline constexpr int kDemoGuardY = 5;
inline constexpr int kDemoChestId = 3;
inline constexpr int kDemoChestX = 9;
inline constexpr int kDemoChestY = 9;
inline constexpr int kDemoSignId = 4;
inline constexpr int kDemoSignX = 9;
inline constexpr int kDemoSignY = 20;

// The demo's map as a map game: its settings, tileset, map and events,
// shadow and sky, from which the demo's pictures are generated (and tests
// work out what a cell or the player must show).
MapGame DemoMapGame(const StartupGameOptions& options);

// The start-up game of the options with the demo's map and movement.
GameFolderContent DemoGameContent(const StartupGameOptions& options);

// The demo's options but for its sounds and downloads (which the demo tool
// adds): the opening event, media and pictures, the presentation assets,
// the greeting with its choice, the start-up common events with the shop (whose CSV file the demo tool
// writes beside the game) and 100 normal variables with a spare set of 20.
StartupGameOptions DemoGameOptions();

// The demo's options with only the town map: no opening event, opening
// pictures or media, start-up common events, shop or greeting.
StartupGameOptions DemoTownOnlyOptions();
