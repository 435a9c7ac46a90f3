// A small game model for map tests and the demo: Game.dat's movement
// settings and speed tables, tilesets with flags and tags, maps drawn as
// text grids with a legend, map events with pages, System DB type 0 rows
// with all eight map fields, the character graphics, shadow and panorama
// and fog images of types 8, 9 and 13, and the pictures all of them name,
// generated where the game gives none; written through the game writers.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/image_gen.h"
#include "data/records/event_records.h"
#include "data/records/map_def.h"

// Cell values of the map layers: a base-tileset chip (tile index chip +
// 32) and an autotile slot 1-31 (its plain shape).
int32_t BaseChipCell(int chip);
int32_t AutotileCell(int slot);
inline constexpr int32_t kEmptyCell = 100000;

struct MapGameSettings {
  uint8_t chipSize = 32;
  uint8_t frameRate = 60;
  int screenWidth = 640;
  int screenHeight = 480;
  // Setting bytes 1, 2, 5, 7, 8, 9 and 34.
  uint8_t directions = 8;
  uint8_t movementMode = 8;
  uint8_t shadows = 1;
  uint8_t patternCount = 3;
  uint8_t twoHalfTileSteps = 0;
  uint8_t tall = 0;
  uint8_t simpleCycle = 0;
  // Quarter pixels per game tick by move speed 0-6.
  std::array<int16_t, 7> playerSpeeds{1, 2, 4, 8, 16, 32, 64};
  std::array<int16_t, 7> eventSpeeds{1, 2, 4, 8, 16, 32, 64};
  std::string playerGraphic;
  int16_t dataVersion = 10000;
};

struct MapGameTileSet {
  std::string name = "Tiles";
  // [0] the base image, [1]-[31] the autotiles.
  std::vector<std::string> imageNames;
  // By tile index: 32 autotile slots, then the base chips.
  std::vector<int32_t> flags;
  std::vector<uint8_t> tags;
};

struct MapGameMap {
  std::string name = "Map";
  // Below the data folder.
  std::string file = "MapData/Map000.mps";
  int32_t tileSetId = 0;
  // Row by row; the width is that of the longest row. A character outside
  // the legend (and a short row's missing cells) is empty on every layer.
  std::vector<std::string> rows;
  // Cells of layers 0, 1 and 2 per grid character.
  std::map<char, std::array<int32_t, 3>> legend;
  std::vector<MapEventDef> events;
  // System DB type 0 fields 1-7: BGM, BGS, loop, panorama, BGM file, BGS
  // file, panorama text (-2: leave the channel or panorama as it is).
  int32_t bgm = -2;
  int32_t bgs = -2;
  int32_t loop = 0;
  int32_t panorama = -2;
  std::string bgmFile;
  std::string bgsFile;
  std::string panoramaText;
};

// A row of System DB type 13: a panorama or fog image, its drift speeds
// and scroll-link divisor.
struct MapGameScrollImage {
  std::string file;
  int32_t speedX = 0;
  int32_t speedY = 0;
  int32_t link = 0;
};

struct MapGame {
  MapGameSettings settings;
  std::vector<MapGameTileSet> tileSets{MapGameTileSet{}};
  std::vector<MapGameMap> maps;
  // The start position: map number and tile.
  int startMap = 0;
  int startX = 0;
  int startY = 0;
  // Common events beyond the one empty default (start conditions and
  // names for the map's parallel slots and name index).
  std::vector<CommonEventEntry> commonEvents;
  // System DB type 8 (character graphics), 9 (shadow images) and 13
  // (panorama and fog images); types 8 and 13 stay out of the System DB
  // while their lists are empty, type 9 then has one empty row.
  std::vector<std::string> characterGraphics;
  std::vector<std::string> shadowImages;
  std::vector<MapGameScrollImage> scrollImages;
  // Pictures below the data folder, by path, written as PNG files. Every
  // name the game uses that is not listed here is generated
  // (MapGameImages).
  std::vector<std::pair<std::string, ImageRgba>> images;
};

// Cell size of the generated character sheets and shadow sheets for a
// tile size.
int GeneratedCharacterCellWidth(int chip);
int GeneratedCharacterCellHeight(int chip);

// Every picture the game's files name: the listed ones, then generated
// ones for the other names (base tileset images as numbered chips of the
// flag list's size, autotiles of 4 frames, character sheets in the layout
// their name marks, shadow sheets, screen-sized panorama and fog images).
std::vector<std::pair<std::string, ImageRgba>> MapGameImages(const MapGame& game);

// The tileset as the tileset file stores it (a tag for every flag).
TileSetRecord TileSetRecordOf(const MapGameTileSet& tileSet);

// The map definition the grid and events describe.
MapDef BuildMapDef(const MapGameMap& map);

// An event at a tile with one page showing the graphic (empty: none).
MapEventDef MakeMapEvent(int32_t id, const std::string& name, int x, int y, const std::string& graphic = {});

// One condition of a page: the left variable ID against a right operand by
// an operator (kCompare... of event_script.h).
struct PageCondition {
  int32_t left = 0;
  int32_t right = 0;
  int32_t op = 2;
};

// A page as the map events use it: the look, the start trigger (0 confirm,
// 1 auto, 2 parallel, 3 player touch, 4 event touch), up to four
// conditions, the route's settings and commands, the option bits of route
// byte 4, the touch ranges and the command lines (closed by the end line
// when they do not end with it).
struct PageOptions {
  // Every member has an initializer, so that a page may name only some.
  std::string graphic{};
  int32_t graphicIndex = -1;
  uint8_t direction = 2;
  uint8_t pattern = 1;
  uint8_t opacity = 255;
  uint8_t trigger = 0;
  std::vector<PageCondition> conditions{};
  uint8_t movementType = 0;
  uint8_t moveSpeed = 3;
  uint8_t frequency = 3;
  uint8_t animSpeed = 3;
  uint8_t options = 0;
  uint8_t routeFlags = 2;
  std::vector<MoveRouteCommand> route{};
  uint8_t touchRangeX = 0;
  uint8_t touchRangeY = 0;
  std::vector<EventLine> lines{};
};
EventPage MakePage(const PageOptions& from);
// A route command with its arguments.
MoveRouteCommand RouteCommand(uint8_t code, std::vector<int32_t> args = {});

// A common event with a start type (1 auto-run, 2 parallel while its
// condition holds, 3 always parallel), its condition (variable by operator
// against value) and its lines.
CommonEventEntry MakeCommonEvent(const std::string& name, uint8_t startType, std::vector<EventLine> lines,
                                 int32_t conditionVariable = 2000000, uint8_t op = 0, int32_t conditionValue = 0);

// The game's files: Game.dat, the tilesets, the common events, the maps
// and the three databases (the start position in System DB type 7).
GameFolderContent MapGameContent(const MapGame& game);

// Writes what the game's characters, shadows and panoramas need into a
// game's files: System DB types 8, 9 and 13 and every picture
// MapGameImages gives (for a game whose other files come from elsewhere,
// such as the demo).
void AddMapGameGraphics(GameFolderContent& content, const MapGame& game);
