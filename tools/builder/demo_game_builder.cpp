#include "builder/demo_game_builder.h"

#include <string>
#include <utility>
#include <vector>

#include "builder/map_game_builder.h"

namespace {

// Base chips of the demo tileset (tile index = chip + 32) and its autotiles.
constexpr int kGrass = 0;
constexpr int kWall = 1;
constexpr int kFence = 2;
constexpr int kCounter = 3;
constexpr int kBridge = 4;
constexpr int kTreeTop = 5;
constexpr int kRoof = 6;
constexpr int kBush = 7;
constexpr int kRiver = 1;    // autotile: deep water
constexpr int kShallow = 2;  // autotile: the river bed under the bridge
constexpr int kPath = 3;     // autotile: a sandy path
constexpr int kAutotileSlots = 32;
constexpr int kChipCount = 8;
constexpr uint8_t kEightWay = 8;
constexpr uint8_t kPatterns = 3;
constexpr uint8_t kShadowsOn = 1;
// Tile index 0 decides a cell empty on every layer: nobody walks there.
constexpr int32_t kBlocked = 0xF;
constexpr int32_t kAbove = 0x10;
constexpr int32_t kLowerBodyTranslucent = 0x40;
// The sky: System DB type 13 row 0, drifting slowly to the left.
constexpr int32_t kSkyRow = 0;
constexpr int32_t kSkyDriftX = -2;

// Game.dat's bytes and string the demo's map game sets.
constexpr size_t kDirectionsByte = 1;
constexpr size_t kMovementModeByte = 2;
constexpr size_t kShadowsByte = 5;
constexpr size_t kPatternCountByte = 7;
constexpr size_t kPlayerGraphicString = 7;

// The top row is open: empty cells, where the sky panorama shows through.
const std::vector<std::string> kDemoRows = {
    "                    ",
    "#..TTT.......rrrr..#",
    "#..TTT.......rrrr..#",
    "#............#..#..#",
    "#..........CCC.....#",
    "#........p.........#",
    "#..ffffffp.........#",
    "#........p...bbb...#",
    "#........p...bbb...#",
    "#........p.........#",
    "~~~~~~~~~==~~~~~~~~~",
    "#.........pppppp...#",
    "#..................#",
    "#..................#",
    "####################",
};

MapGameTileSet DemoTileSet() {
  MapGameTileSet t;
  t.name = "Demo";
  t.imageNames = {"MapChip/demo_base.png", "MapChip/demo_river.png", "MapChip/demo_shallow.png",
                  "MapChip/demo_path.png"};
  t.flags.assign(kAutotileSlots + kChipCount, 0);
  t.tags.assign(t.flags.size(), 0);
  const auto chip = [&](int c) -> int32_t& { return t.flags[static_cast<size_t>(kAutotileSlots + c)]; };
  t.flags[0] = kBlocked;
  t.flags[kRiver] = 0xF;
  chip(kWall) = 0xF;
  // The fence lets no one cross its lower edge, from either side.
  chip(kFence) = 0x1;
  chip(kCounter) = 0x80 | 0xF;
  // Rails on both sides; the river bed below decides the rest.
  chip(kBridge) = 0x200 | 0x2 | 0x4;
  chip(kTreeTop) = kAbove;
  chip(kRoof) = 0x100 | 0xF;
  // The player's lower body shows through the bush.
  chip(kBush) = kLowerBodyTranslucent;
  t.tags[static_cast<size_t>(kAutotileSlots + kBridge)] = 1;
  return t;
}

MapGameMap DemoMap() {
  MapGameMap m;
  m.rows = kDemoRows;
  const int32_t empty = kEmptyCell;
  m.legend = {
      {'.', {BaseChipCell(kGrass), empty, empty}},
      {'#', {BaseChipCell(kWall), empty, empty}},
      {'f', {BaseChipCell(kGrass), BaseChipCell(kFence), empty}},
      {'C', {BaseChipCell(kGrass), BaseChipCell(kCounter), empty}},
      {'~', {AutotileCell(kRiver), empty, empty}},
      {'=', {AutotileCell(kShallow), BaseChipCell(kBridge), empty}},
      {'T', {BaseChipCell(kGrass), empty, BaseChipCell(kTreeTop)}},
      {'r', {BaseChipCell(kWall), BaseChipCell(kRoof), empty}},
      {'p', {BaseChipCell(kGrass), AutotileCell(kPath), empty}},
      {'b', {BaseChipCell(kGrass), BaseChipCell(kBush), empty}},
  };
  // A villager walking about at random and a guard standing by the
  // counter, each in a sheet of its own.
  PageSpec villager;
  villager.graphic = "CharaChip/Villager.png";
  villager.movementType = 2;
  villager.moveSpeed = 2;
  villager.frequency = 4;
  m.events.push_back(MakeMapEvent(1, "Villager", 5, 8));
  m.events.back().pages = {MakePage(villager)};
  PageSpec guard;
  guard.graphic = "CharaChip/Guard.png";
  guard.direction = 2;
  m.events.push_back(MakeMapEvent(2, "Guard", 12, 5));
  m.events.back().pages = {MakePage(guard)};
  m.panorama = kSkyRow;
  return m;
}

}  // namespace

MapGame DemoMapGame(const StartupGameOptions& options) {
  MapGame game;
  MapGameSettings& s = game.settings;
  s.chipSize = options.chipSize;
  s.frameRate = options.frameRate;
  s.screenWidth = options.screenWidth;
  s.screenHeight = options.screenHeight;
  s.directions = kEightWay;
  s.movementMode = kEightWay;
  s.shadows = kShadowsOn;
  s.patternCount = kPatterns;
  s.playerGraphic = "CharaChip/Hero.png";
  s.dataVersion = options.dataVersion;
  game.tileSets = {DemoTileSet()};
  game.maps = {DemoMap()};
  game.maps.front().file = kStartupGameMapPath;
  game.startX = options.startX;
  game.startY = options.startY;
  game.shadowImages = {"CharaChip/Shadow.png"};
  game.scrollImages = {{"Picture/Sky.png", kSkyDriftX, 0, 0}};
  return game;
}

GameFolderContent DemoGameContent(const StartupGameOptions& options) {
  GameFolderContent content = StartupGameContent(options);
  const MapGame game = DemoMapGame(options);
  const MapGameSettings& s = game.settings;
  content.gameDat.strings[kPlayerGraphicString] = s.playerGraphic;
  content.gameDat.settingBytes[kDirectionsByte] = s.directions;
  content.gameDat.settingBytes[kMovementModeByte] = s.movementMode;
  content.gameDat.settingBytes[kShadowsByte] = s.shadows;
  content.gameDat.settingBytes[kPatternCountByte] = s.patternCount;
  // The start map takes the demo's layers and events after its own.
  MapDef walked = BuildMapDef(game.maps.front());
  MapDef& start = content.maps.at(0).map;
  start.properties.width = walked.properties.width;
  start.properties.height = walked.properties.height;
  start.properties.tileSetId = 0;
  start.layers = std::move(walked.layers);
  for (MapEventDef& event : walked.events) {
    event.id = static_cast<int32_t>(start.events.size());
    start.events.push_back(std::move(event));
  }
  start.properties.eventCount = static_cast<int32_t>(start.events.size());
  // The map's panorama: the sky row.
  MapListRow row;
  row.file = kStartupGameMapPath;
  row.panorama = game.maps.front().panorama;
  SetMapListType(content.databases->systemDb, {row});
  content.tileSets->tileSets = {TileSetRecordOf(DemoTileSet())};
  AddMapGameGraphics(content, game);
  return content;
}

StartupGameOptions DemoGameOptions() {
  constexpr int kNormalVariables = 100;
  constexpr int kSpareVariables = 20;
  StartupGameOptions demo;
  demo.openingEvent = true;
  demo.openingPictures = true;
  demo.openingMedia = true;
  demo.presentationAssets = true;
  demo.startUpCommonEvents = true;
  demo.shop = true;
  demo.variableSetSizes = {kNormalVariables, kSpareVariables};
  return demo;
}
