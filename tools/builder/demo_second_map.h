// The demo's second map, a cave under the town, and the door into it: the
// town's door plays a sound, asks in the message window whether to go
// down, and on Enter moves the player to the cave's registered place with
// a fade; in the cave an auto-run event paints a glowing path, two
// followers join behind the companion, the view pans three tiles to the
// right and back, and a looping movie plays as a picture on the cave wall
// while the cave's music (BGM row 1, the demo's MIDI tune) plays; a way
// out in the west wall leads back to the town, where the two stay behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/game_folder_builder.h"
#include "builder/map_game_builder.h"

// The town's door (tiles): the doorway of the house below the roof; the
// player walks up into it.
inline constexpr int kDemoDoorX = 14;
inline constexpr int kDemoDoorY = 3;

// The cave: its map number, file and size (tiles).
inline constexpr int32_t kDemoSecondMapId = 1;
inline constexpr const char* kDemoSecondMapPath = "MapData/Map001.mps";
inline constexpr int kDemoSecondMapWidth = 30;
inline constexpr int kDemoSecondMapHeight = 20;
// The registered places (System DB type 7 rows): the cave's entry and the
// tile below the town's door.
inline constexpr int32_t kDemoSecondMapPlace = 1;
inline constexpr int kDemoSecondMapEntryX = 2;
inline constexpr int kDemoSecondMapEntryY = 10;
inline constexpr int32_t kDemoTownPlace = 2;
// The way out of the cave, in its west wall beside the entry.
inline constexpr int kDemoCaveExitX = 0;
inline constexpr int kDemoCaveExitY = 10;

// The path the cave's event paints on layer 2 (the second tile layer):
// east from the entry, then north to the movie on the wall; autotile slot
// 2 of the cave's tileset.
inline constexpr int32_t kDemoCavePathLayer = 2;
inline constexpr int kDemoCavePathSlot = 2;
inline constexpr int kDemoCavePathY = kDemoSecondMapEntryY;
inline constexpr int kDemoCavePathFirstX = 3;
inline constexpr int kDemoCavePathLastX = 16;
inline constexpr int kDemoCavePathTopY = 6;
// The followers who join in the cave (party members 3 and 4, behind the
// companion) and stay there when the player leaves.
inline constexpr const char* kDemoCaveFollowerA = "CharaChip/Miner.png";
inline constexpr const char* kDemoCaveFollowerB = "CharaChip/Lamplighter.png";
// The view's pan, in tiles to the right and back.
inline constexpr int kDemoCavePanTiles = 3;
// The looping movie on the cave wall (a lantern swinging in a tunnel, drawn
// frame by frame): its picture number, its file below the game folder (the
// "_loop" mark makes the picture play it again and again), the map tile of
// its top-left corner, just above the path's north end, and its size in
// pixels.
inline constexpr int32_t kDemoCaveMoviePicture = 90;
inline constexpr const char* kDemoCaveMoviePath = "Data/Movie/lantern_loop.mp4";
inline constexpr int kDemoCaveMovieTileX = 13;
inline constexpr int kDemoCaveMovieTileY = 3;
inline constexpr int kDemoCaveMovieWidth = 192;
inline constexpr int kDemoCaveMovieHeight = 96;
// The door's question in the message window and the choice beside it:
// Enter (case 2) moves to the cave; Stay or X stays.
inline constexpr const char* kDemoDoorPrompt = "A cave door. Go down into the cave?";
inline constexpr const char* kDemoDoorEnter = "Enter";
inline constexpr const char* kDemoDoorStay = "Stay";
// Shows the message text with the choice of the items beside it, at the
// message window's top right; the choice window's place goes back to the
// default after it.
EventScript& AskBesideTheMessage(EventScript& script, const std::string& text, const std::vector<std::string>& items,
                                 ChoiceWord word);
// The cave's music and the town's again: BGM rows.
inline constexpr int32_t kDemoCaveBgmRow = 1;
inline constexpr int32_t kDemoTownBgmRow = 0;

// Adds the cave to the demo's map game: its tileset (the second), the map
// (the second) with its events, the town's door among the town's events,
// the cave's pictures and the followers' sheets.
void AddDemoSecondMap(MapGame& game);

// Writes what the cave adds to the demo's files, once the town is in
// place: the cave's tileset and map file, its row of the map list, and
// the two registered places after the start position.
void AddDemoSecondMapContent(GameFolderContent& content, const MapGame& game);

// Writes the cave's looping movie into the game folder (kDemoCaveMoviePath,
// a plain file beside the data, as the movie player reads it); false with
// the reason.
bool WriteDemoSecondMapMedia(const std::string& folder, std::string* error);
