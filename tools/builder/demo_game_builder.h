// The demo game the README's run command plays: the start-up game with a
// real 20 x 15 map to walk on (grass, walls, a fence with one-way edges, a
// counter, a bridge over a river, tree tops and roofs), the player's graphic
// and eight-direction movement.
#pragma once

#include "builder/game_folder_builder.h"
#include "builder/startup_game_builder.h"

// The start-up game of the options with the demo's map and movement.
GameFolderContent DemoGameContent(const StartupGameOptions& options);

// The demo's options but for its sounds and downloads (which the demo tool
// adds): the opening event, media and pictures, the presentation assets,
// the start-up common events with the shop (whose CSV file the demo tool
// writes beside the game) and 100 normal variables with a spare set of 20.
StartupGameOptions DemoGameOptions();
