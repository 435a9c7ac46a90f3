#include "builder/demo_game_builder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "builder/demo_second_map.h"
#include "builder/event_script.h"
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
    "                                        ",
    "#..TTT.......rrrr...........rrrr.......#",
    "#..TTT.......rrrr...........rrrr.......#",
    "#............#..#...........#..#.......#",
    "#..........CCC.........................#",
    "#........p.............................#",
    "#..ffffffp........................TTT..#",
    "#........p...bbb..................TTT..#",
    "#........p...bbb.......................#",
    "#........p.............................#",
    "~~~~~~~~~==~~~~~~~~~~~~~~~~~~~==~~~~~~~~",
    "#........ppppppp.......................#",
    "#........p.............................#",
    "#........p............TTT..............#",
    "#........p............TTT..............#",
    "#........p................bbb..........#",
    "#........p................bbb..........#",
    "#........p.............................#",
    "#........p................ffffffff.....#",
    "#........p.............................#",
    "#......................................#",
    "#......................................#",
    "#.............................rrrr.....#",
    "#.............................rrrr.....#",
    "#...TTT.......................#..#.....#",
    "#...TTT................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "########################################",
};

ColourRgba Shade(ColourRgba c, int percent) {
  const auto scale = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

// The demo's base chips, eight in a row: grass with darker blades, grey
// bricks, a fence of posts and a rail, a wooden counter, bridge planks, a
// round tree top on a transparent ground, a red tiled roof and a bush of
// leaves with gaps.
ImageRgba DemoBaseImage(int chip) {
  ImageRgba image = MakeSolidImage(chip * 8, chip, {0, 0, 0, 0});
  const ColourRgba grass{70, 150, 60, 255};
  const ColourRgba stone{140, 140, 150, 255};
  const ColourRgba wood{150, 100, 50, 255};
  const ColourRgba leaves{30, 110, 40, 255};
  const ColourRgba roof{180, 50, 40, 255};
  const int c = std::max(1, chip);
  for (int y = 0; y < chip; ++y) {
    for (int x = 0; x < chip; ++x) {
      const bool blade = (x * 7 + y * 3) % 11 == 0;
      const ColourRgba ground = blade ? Shade(grass, 75) : grass;
      SetPixel(image, kGrass * c + x, y, ground);
      const bool mortar = y % (c / 4 + 1) == 0 || (x + (y / (c / 4 + 1)) * (c / 4)) % (c / 2 + 1) == 0;
      SetPixel(image, kWall * c + x, y, mortar ? Shade(stone, 70) : stone);
      const bool post = x % (c / 2) < c / 8 || (y > c / 4 && y < c / 4 + c / 8);
      SetPixel(image, kFence * c + x, y, post ? wood : ground);
      SetPixel(image, kCounter * c + x, y, y < c / 3 ? Shade(wood, 120) : Shade(wood, 85));
      SetPixel(image, kBridge * c + x, y, y % (c / 4 + 1) == 0 ? Shade(wood, 60) : wood);
      const int dx = 2 * x - c + 1;
      const int dy = 2 * y - c + 1;
      if (dx * dx + dy * dy < c * c) SetPixel(image, kTreeTop * c + x, y, (x + y) % 5 == 0 ? Shade(leaves, 70) : leaves);
      SetPixel(image, kRoof * c + x, y, y % (c / 4 + 1) < 2 ? Shade(roof, 70) : roof);
      if ((x / 3 + y / 3) % 3 != 0) SetPixel(image, kBush * c + x, y, (x * y) % 7 == 0 ? Shade(leaves, 140) : leaves);
    }
  }
  return image;
}

// An autotile image of four frames in one colour, with light stripes that
// move by a quarter chip from frame to frame (still when ripple is false).
ImageRgba DemoAutotileImage(int chip, ColourRgba colour, bool ripple) {
  constexpr int kFrames = 4;
  constexpr int kShapes = 5;
  ImageRgba image = MakeSolidImage(chip * kFrames, chip * kShapes, colour);
  const int c = std::max(1, chip);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int frame = x / c;
      const int shift = ripple ? frame * c / 4 : 0;
      const bool light = ((x % c) + 2 * (y % c) + shift) % (c / 2 + 1) < 2;
      if (light) SetPixel(image, x, y, Shade(colour, 140));
    }
  }
  return image;
}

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

// The demo map's people and things, in the order their ids follow the
// start map's own event. The villager wanders. The guard walks a square of
// two steps a side once and then sets its own self variable 0, which
// selects its second page: another look, standing guard. The chest erases
// itself when the player walks into it; the sign turns to face the player
// on Confirm while it is read.
std::vector<MapEventDef> DemoMapEvents() {
  constexpr int32_t kOwnSelf0 = 1'100'000;
  constexpr uint8_t kOptionDirectionFix = 0x04;
  constexpr int kEraseFrames = 10;
  constexpr int kSignReadTicks = 240;
  PageOptions villager;
  villager.graphic = "CharaChip/Villager.png";
  villager.movementType = 2;
  villager.moveSpeed = 2;
  villager.frequency = 4;
  PageOptions walking;
  walking.graphic = "CharaChip/Guard.png";
  walking.movementType = 1;
  walking.frequency = 1;
  walking.routeFlags = 0;
  walking.route = {RouteCommand(2), RouteCommand(2), RouteCommand(0), RouteCommand(0), RouteCommand(1),
                   RouteCommand(1), RouteCommand(3), RouteCommand(3), RouteCommand(28, {kOwnSelf0, 1})};
  PageOptions onDuty;
  onDuty.graphic = "CharaChip/GuardOnDuty.png";
  onDuty.conditions = {{kOwnSelf0, 1}};
  onDuty.options = kOptionDirectionFix;
  PageOptions chest;
  chest.graphic = "CharaChip/Chest.png";
  chest.trigger = 3;
  chest.lines = EventScript().EraseEvent(-1, kEraseFrames).Lines();
  PageOptions sign;
  sign.graphic = "CharaChip/Sign.png";
  sign.lines = EventScript().DebugText("The sign reads: Bridge to the river town.").Wait(kSignReadTicks).Lines();
  std::vector<MapEventDef> events = {MakeMapEvent(kDemoVillagerId, "Villager", kDemoVillagerX, kDemoVillagerY),
                                     MakeMapEvent(kDemoGuardId, "Guard", kDemoGuardX, kDemoGuardY),
                                     MakeMapEvent(kDemoChestId, "Chest", kDemoChestX, kDemoChestY),
                                     MakeMapEvent(kDemoSignId, "Sign", kDemoSignX, kDemoSignY)};
  events[0].pages = {MakePage(villager)};
  events[1].pages = {MakePage(walking), MakePage(onDuty)};
  events[2].pages = {MakePage(chest)};
  events[3].pages = {MakePage(sign)};
  return events;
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
  m.events = DemoMapEvents();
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
  const int chip = options.chipSize;
  const MapGameTileSet& tiles = game.tileSets.front();
  game.images = {{tiles.imageNames[0], DemoBaseImage(chip)},
                 {tiles.imageNames[kRiver], DemoAutotileImage(chip, {30, 70, 200, 255}, true)},
                 {tiles.imageNames[kShallow], DemoAutotileImage(chip, {70, 130, 210, 255}, true)},
                 {tiles.imageNames[kPath], DemoAutotileImage(chip, {200, 170, 110, 255}, false)}};
  game.shadowImages = {"CharaChip/Shadow.png"};
  game.scrollImages = {{"Picture/Sky.png", kSkyDriftX, 0, 0}};
  AddDemoSecondMap(game);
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
  // The opening runs once: an auto-run page runs again whenever it ends,
  // so it erases itself before its end, and the player may then walk.
  for (MapEventDef& event : start.events) {
    if (event.name != "Opening" || event.pages.empty()) continue;
    std::vector<EventLine>& lines = event.pages.front().lines;
    const std::vector<EventLine> erase = EventScript().EraseEvent(-1).Body();
    lines.insert(lines.empty() ? lines.end() : lines.end() - 1, erase.begin(), erase.end());
    event.pages.front().lineCount = static_cast<int32_t>(lines.size());
  }
  // The map's panorama: the sky row.
  MapListRow row;
  row.file = kStartupGameMapPath;
  row.panorama = game.maps.front().panorama;
  SetMapListType(content.databases->systemDb, {row});
  content.tileSets->tileSets = {TileSetRecordOf(DemoTileSet())};
  AddDemoSecondMapContent(content, game);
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
  demo.greeting = true;
  demo.startUpCommonEvents = true;
  demo.shop = true;
  demo.variableSetSizes = {kNormalVariables, kSpareVariables};
  return demo;
}

StartupGameOptions DemoTownOnlyOptions() {
  StartupGameOptions town = DemoGameOptions();
  town.openingEvent = false;
  town.openingPictures = false;
  town.openingMedia = false;
  town.startUpCommonEvents = false;
  town.shop = false;
  town.greeting = false;
  return town;
}
