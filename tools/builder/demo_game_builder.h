// The demo game the README's run command plays: the start-up game with a
// real 20 x 15 map to walk on (grass, walls, a fence with one-way edges, a
// counter, a bridge over an animated river, a sandy path, a bush, tree tops
// and roofs, an open top row where a drifting sky panorama shows), the
// player's sheet with a shadow, a villager and a guard in their sheets, and
// eight-direction movement.
#pragma once

#include "builder/game_folder_builder.h"
#include "builder/map_game_builder.h"
#include "builder/startup_game_builder.h"

// The demo's map as a map game: its settings, tileset, map and events,
// shadow and sky, from which the demo's pictures are generated (and tests
// work out what a cell or the player must show).
MapGame DemoMapGame(const StartupGameOptions& options);

// The start-up game of the options with the demo's map and movement.
GameFolderContent DemoGameContent(const StartupGameOptions& options);

// The demo's options but for its sounds and downloads (which the demo tool
// adds): the opening event, media and pictures, the presentation assets,
// the start-up common events with the shop (whose CSV file the demo tool
// writes beside the game) and 100 normal variables with a spare set of 20.
StartupGameOptions DemoGameOptions();
