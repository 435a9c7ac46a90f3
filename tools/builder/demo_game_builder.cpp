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
constexpr int kRiver = 1;    // autotile: deep water
constexpr int kShallow = 2;  // autotile: the river bed under the bridge
constexpr int kAutotileSlots = 32;
constexpr int kChipCount = 7;
constexpr size_t kPlayerGraphicString = 7;
constexpr size_t kDirectionsByte = 1;
constexpr size_t kMovementModeByte = 2;
constexpr uint8_t kEightWay = 8;

const std::vector<std::string> kDemoRows = {
    "####################",
    "#..TTT.......rrrr..#",
    "#..TTT.......rrrr..#",
    "#............#..#..#",
    "#..........CCC.....#",
    "#..................#",
    "#..ffffff..........#",
    "#..................#",
    "#..................#",
    "#..................#",
    "~~~~~~~~~==~~~~~~~~~",
    "#..................#",
    "#..................#",
    "#..................#",
    "####################",
};

MapGameTileSet DemoTileSet() {
  MapGameTileSet t;
  t.name = "Demo";
  t.imageNames = {"MapChip/demo_base.png", "MapChip/demo_river.png", "MapChip/demo_shallow.png"};
  t.flags.assign(kAutotileSlots + kChipCount, 0);
  t.tags.assign(t.flags.size(), 0);
  const auto chip = [&](int c) -> int32_t& { return t.flags[static_cast<size_t>(kAutotileSlots + c)]; };
  t.flags[kRiver] = 0xF;
  chip(kWall) = 0xF;
  // The fence lets no one cross its lower edge, from either side.
  chip(kFence) = 0x1;
  chip(kCounter) = 0x80 | 0xF;
  // Rails on both sides; the river bed below decides the rest.
  chip(kBridge) = 0x200 | 0x2 | 0x4;
  chip(kTreeTop) = 0x10;
  chip(kRoof) = 0x100 | 0xF;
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
  };
  return m;
}

}  // namespace

GameFolderContent DemoGameContent(const StartupGameOptions& options) {
  GameFolderContent content = StartupGameContent(options);
  content.gameDat.strings[kPlayerGraphicString] = "CharaChip/Hero.png";
  content.gameDat.settingBytes[kDirectionsByte] = kEightWay;
  content.gameDat.settingBytes[kMovementModeByte] = kEightWay;
  // The start map takes the demo's layers; its events stay.
  MapDef walked = BuildMapDef(DemoMap());
  MapDef& start = content.maps.at(0).map;
  start.properties.width = walked.properties.width;
  start.properties.height = walked.properties.height;
  start.properties.tileSetId = 0;
  start.layers = std::move(walked.layers);
  content.tileSets->tileSets = {TileSetRecordOf(DemoTileSet())};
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
