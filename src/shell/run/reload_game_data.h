// The test-play reload of every game data file while the game runs: the
// common events, the System DB and User DB, the tilesets, the sound rows
// and the current map, keeping the map's scroll.
#pragma once

// Reloads the data and enters the current map again from its file; the
// scene's character views are rebuilt (the events were). A map that can
// no longer be loaded ends the scene.
void ReloadGameData();
