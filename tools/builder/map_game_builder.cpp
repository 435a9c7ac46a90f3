/*
 * Turns a MapGame description into a game's files. MapGameContent starts from the startup game's
 * content, overwrites Game.dat's settings, replaces the tilesets, appends common events, rebuilds
 * every map from its text grid and fills System DB type 0 and the start position.
 * AddMapGameGraphics then adds System DB types 8, 9 and 13 and writes every picture MapGameImages
 * gives as a PNG. MapGameImages keeps the game's own pictures and generates one for every other
 * name the game uses, keyed by path so each path appears once.
 */
#include "builder/map_game_builder.h"

#include <algorithm>
#include <utility>

#include "builder/png_writer.h"
#include "builder/presentation_assets.h"
#include "builder/startup_game_builder.h"

namespace {

// Indexes into Game.dat's settingBytes (kByte...), settingValues (kValue...) and strings
// (kString...), as MapGameContent writes them.
constexpr size_t kByteChipSize = 0;
constexpr size_t kByteDirections = 1;
constexpr size_t kByteMovementMode = 2;
constexpr size_t kByteFrameRate = 4;
constexpr size_t kByteShadows = 5;
constexpr size_t kBytePatternCount = 7;
constexpr size_t kByteStepSize = 8;
constexpr size_t kByteTall = 9;
constexpr size_t kByteScreenSizeStored = 21;
constexpr size_t kByteSimpleCycle = 34;
constexpr size_t kValueSpeedTables = 1;
constexpr size_t kValueDataVersion = 15;
constexpr size_t kValueScreenWidth = 16;
constexpr size_t kValueScreenHeight = 17;
constexpr size_t kStringPlayerGraphic = 7;
constexpr int32_t kAutotileUnit = 100000;
constexpr int kBaseChipOffset = 0;
// Condition flags: bit 0 on, the operator in the high four bits.
constexpr uint8_t kConditionOn = 0x01;
constexpr int kOperatorShift = 4;

// A line list as the readers give it: closed by the end line.
std::vector<EventLine> ClosedLines(std::vector<EventLine> lines) {
  // Appends an end line, whose args hold only the end code, when the list is empty, when its last
  // line has no args, or when that line's first arg is another code. A list that already ends with
  // it comes back as it was. Example: {} becomes a single end line.
  if (lines.empty() || lines.back().args.empty() || lines.back().args[0] != kEndCommandCode) {
    EventLine end;
    end.args = {kEndCommandCode};
    lines.push_back(end);
  }
  return lines;
}
// System DB types the map reads besides type 0.
constexpr int kCharacterGraphicsType = 8;
constexpr int kShadowImagesType = 9;
constexpr int kScrollImagesType = 13;
// Generated pictures: base tilesets 8 chips wide, autotiles of 4 frames.
constexpr int kBaseChipsPerRow = 8;
// Tile index of the first base chip: the flags hold 32 autotile slots before it, so the chip count
// is the flag count minus this.
constexpr int kFirstBaseChipIndex = 32;
constexpr int kGeneratedAutotileFrames = 4;
constexpr int kSheetRows = 4;
constexpr int kFallbackPatterns = 3;
constexpr int kEightDirections = 8;

}  // namespace

int32_t BaseChipCell(int chip) { return chip + kBaseChipOffset; }
// Slot s maps to (s + 1) * 100000: slot 1 gives 200000 and slot 2 gives 300000.
int32_t AutotileCell(int slot) { return (slot + 1) * kAutotileUnit; }

TileSetRecord TileSetRecordOf(const MapGameTileSet& tileSet) {
  TileSetRecord record;
  record.name = tileSet.name;
  record.imageNames = tileSet.imageNames;
  record.chipFlags = tileSet.flags;
  record.chipTags = tileSet.tags;
  // Pads the tags with 0, or cuts them, to the flag count, so the record holds one tag per flag.
  record.chipTags.resize(record.chipFlags.size(), 0);
  return record;
}

MapDef BuildMapDef(const MapGameMap& map) {
  MapDef def;
  size_t width = 1;
  // The width is the longest row and the height is the row count, each at least 1. Rows {"ab",
  // "abcd"} give a 4 x 2 map, and no rows give 1 x 1.
  for (const std::string& row : map.rows) width = std::max(width, row.size());
  def.properties.name = map.name;
  def.properties.tileSetId = map.tileSetId;
  def.properties.width = static_cast<int32_t>(width);
  def.properties.height = static_cast<int32_t>(std::max<size_t>(1, map.rows.size()));
  // Called after the width and height are set. The loop below then indexes the layers as
  // [layer][x][y].
  def.ResizeLayers();
  for (size_t y = 0; y < map.rows.size(); ++y) {
    for (size_t x = 0; x < map.rows[y].size(); ++x) {
      const auto cell = map.legend.find(map.rows[y][x]);
      // A character missing from the legend leaves its cell as ResizeLayers left it, and so do the
      // cells past the end of a short row.
      if (cell == map.legend.end()) continue;
      for (size_t layer = 0; layer < def.layers.size(); ++layer) def.layers[layer][x][y] = cell->second[layer];
    }
  }
  def.events = map.events;
  // The file holds as many pages as the event lists.
  for (MapEventDef& event : def.events) event.pageCount = static_cast<int32_t>(event.pages.size());
  def.properties.eventCount = static_cast<int32_t>(def.events.size());
  return def;
}

MapEventDef MakeMapEvent(int32_t id, const std::string& name, int x, int y, const std::string& graphic) {
  MapEventDef event;
  event.id = id;
  event.name = name;
  event.x = x;
  event.y = y;
  // Sets only page 0's graphic; every other field keeps its MapEventDef default.
  event.pages[0].graphicName = graphic;
  return event;
}

EventPage MakePage(const PageOptions& from) {
  EventPage page;
  page.graphicName = from.graphic;
  page.graphicIndex = from.graphicIndex;
  page.direction = from.direction;
  page.pattern = from.pattern;
  page.opacity = from.opacity;
  page.trigger = from.trigger;
  // Takes at most as many conditions as the page has flag slots and drops the rest. Each flag sets
  // bit 0 and puts the operator in the high four bits, so op 2 gives 0x21.
  for (size_t k = 0; k < from.conditions.size() && k < page.conditionFlags.size(); ++k) {
    page.conditionFlags[k] = static_cast<uint8_t>(kConditionOn | (from.conditions[k].op << kOperatorShift));
    page.conditionLeft[k] = from.conditions[k].left;
    page.conditionRight[k] = from.conditions[k].right;
  }
  page.route.movementType = from.movementType;
  page.route.moveSpeed = from.moveSpeed;
  page.route.frequency = from.frequency;
  page.route.animSpeed = from.animSpeed;
  page.route.options = from.options;
  page.route.routeFlags = from.routeFlags;
  page.route.commands = from.route;
  page.pageOptions = {0, from.touchRangeX, from.touchRangeY};
  page.lines = ClosedLines(from.lines);
  page.lineCount = static_cast<int32_t>(page.lines.size());
  return page;
}

MoveRouteCommand RouteCommand(uint8_t code, std::vector<int32_t> args) {
  MoveRouteCommand command;
  command.code = code;
  command.args = std::move(args);
  return command;
}

CommonEventEntry MakeCommonEvent(const std::string& name, uint8_t startType, std::vector<EventLine> lines,
                                 int32_t conditionVariable, uint8_t op, int32_t conditionValue) {
  CommonEventEntry entry;
  entry.record.name = name;
  // The operator goes in the high nibble and the start type's low four bits below it: op 1 with
  // start type 2 gives 0x12.
  entry.record.startCondition = static_cast<uint8_t>((op << kOperatorShift) | (startType & 0x0F));
  entry.record.conditionVariable = conditionVariable;
  entry.record.conditionValue = conditionValue;
  entry.record.lines = ClosedLines(std::move(lines));
  return entry;
}
// Cells are one chip wide and one and a half chips tall, rounded down: chip 32 gives 32 x 48, and
// chip 15 gives 15 x 22.
int GeneratedCharacterCellWidth(int chip) { return chip; }
int GeneratedCharacterCellHeight(int chip) { return chip * 3 / 2; }

namespace {

// Whether a file name carries a sheet mark the way the runtime looks for
// it: anywhere in the name, in this spelling or in capitals ("T.png" or
// "T.PNG"), never in lower case, so "Cat.png" and "Chest.png" carry none.
bool HasSheetMark(const std::string& name, const std::string& mark) {
  // Upper-cases only the ASCII letters of the mark, so "$.png" is its own upper form and "T.png"
  // becomes "T.PNG".
  std::string upper = mark;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name.find(mark) != std::string::npos || name.find(upper) != std::string::npos;
}

// A character sheet in the layout its name marks, tested in the runtime's
// order with a later mark winning: "T.png" 2P + 2 columns, "TX.png" 4P,
// "$.png" one cell, else 2P; halved for a game of four directions.
ImageRgba GeneratedCharacterSheet(const MapGameSettings& s, const std::string& name) {
  const int chip = s.chipSize;
  const int cellWidth = GeneratedCharacterCellWidth(chip);
  const int cellHeight = GeneratedCharacterCellHeight(chip);
  // A "$.png" mark returns before any column count is worked out, so it wins over T and TX and
  // gives one cell in one row.
  if (HasSheetMark(name, "$.png")) return MakeCharacterSheet(cellWidth, cellHeight, 1, 1);
  const int p = s.patternCount < 1 ? kFallbackPatterns : s.patternCount;
  // TX is tested before T, and a name ending in "TX.png" does not match "T.png". With 3 patterns,
  // TX gives 12 columns, T gives 8 and no mark gives 6.
  int columns = HasSheetMark(name, "TX.png") ? 4 * p : HasSheetMark(name, "T.png") ? 2 * p + 2 : 2 * p;
  // Games without eight directions halve the count, so 12 becomes 6 and 8 becomes 4.
  if (s.directions != kEightDirections) columns /= 2;
  return MakeCharacterSheet(cellWidth, cellHeight, columns, kSheetRows);
}

ImageRgba GeneratedShadowSheet(const MapGameSettings& s) {
  const int p = s.patternCount < 1 ? kFallbackPatterns : s.patternCount;
  // Shadow cells are a chip wide and half a chip tall. Eight directions give 2p columns and any
  // other count gives p, so 3 patterns give 6 or 3.
  const int columns = s.directions == kEightDirections ? 2 * p : p;
  return MakeShadowSheet(GeneratedCharacterCellWidth(s.chipSize), s.chipSize / 2, columns, kSheetRows);
}

ImageRgba GeneratedBaseTileset(const MapGameSettings& s, const MapGameTileSet& tileSet) {
  // The base chips are the flags past the 32 autotile slots, at least 1, and the rows round up. 50
  // flags give 18 chips in 3 rows of 8; no flags give 1 row.
  const int chips = std::max<int>(1, static_cast<int>(tileSet.flags.size()) - kFirstBaseChipIndex);
  const int rows = (chips + kBaseChipsPerRow - 1) / kBaseChipsPerRow;
  return MakeNumberedTiles(s.chipSize, s.chipSize, kBaseChipsPerRow, rows);
}

// A sky: blue at the top to pale at the bottom, the size of the screen.
ImageRgba GeneratedScrollImage(const MapGameSettings& s) {
  return MakeVerticalGradient(s.screenWidth, s.screenHeight, ColourRgba{40, 80, 200, 255},
                              ColourRgba{200, 220, 255, 255});
}

// Type `type` as rows of a file name and the numbers of fieldNames[1...].
void SetNamedRows(GameDatabaseFiles& system, int type, const std::string& name,
                  const std::vector<std::string>& fieldNames, const std::vector<std::string>& files,
                  const std::vector<std::vector<int32_t>>& numbers = {}) {
  // An empty file list leaves the type untouched, so no rows and no definition are added.
  if (files.empty()) return;
  EnsureSystemDbType(system, type);
  std::vector<std::string> dataNames;
  for (size_t i = 0; i < files.size(); ++i) dataNames.push_back(name + std::to_string(i));
  system.dat.types[static_cast<size_t>(type)].content = MakeNamedRowsContent(files, numbers);
  system.definitions[static_cast<size_t>(type)] = MakeDatabaseType(name, fieldNames, dataNames);
}

void SetScrollImages(GameDatabaseFiles& system, const std::vector<MapGameScrollImage>& images) {
  std::vector<std::string> files;
  std::vector<std::vector<int32_t>> numbers;
  for (const MapGameScrollImage& image : images) {
    files.push_back(image.file);
    numbers.push_back({image.speedX, image.speedY, image.link});
  }
  SetNamedRows(system, kScrollImagesType, "ScrollImages", {"File", "SpeedX", "SpeedY", "Link"}, files, numbers);
}

std::vector<MapListRow> MapListRows(const MapGame& game) {
  std::vector<MapListRow> rows;
  for (const MapGameMap& map : game.maps) {
    MapListRow row;
    row.file = map.file;
    row.bgm = map.bgm;
    row.bgs = map.bgs;
    row.loop = map.loop;
    row.panorama = map.panorama;
    row.bgmFile = map.bgmFile;
    row.bgsFile = map.bgsFile;
    row.panoramaText = map.panoramaText;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

GameFolderContent MapGameContent(const MapGame& game) {
  StartupGameOptions options;
  const MapGameSettings& s = game.settings;
  options.screenWidth = s.screenWidth;
  options.screenHeight = s.screenHeight;
  options.frameRate = s.frameRate;
  options.chipSize = s.chipSize;
  options.startX = game.startX;
  options.startY = game.startY;
  options.dataVersion = s.dataVersion;
  GameFolderContent content = StartupGameContent(options);

  GameDatContent& dat = content.gameDat;
  dat.settingBytes[kByteChipSize] = s.chipSize;
  dat.settingBytes[kByteDirections] = s.directions;
  dat.settingBytes[kByteMovementMode] = s.movementMode;
  dat.settingBytes[kByteFrameRate] = s.frameRate;
  dat.settingBytes[kByteShadows] = s.shadows;
  dat.settingBytes[kBytePatternCount] = s.patternCount;
  dat.settingBytes[kByteStepSize] = s.twoHalfTileSteps;
  dat.settingBytes[kByteTall] = s.tall;
  dat.settingBytes[kByteScreenSizeStored] = 1;
  dat.settingBytes[kByteSimpleCycle] = s.simpleCycle;
  // The speed tables interleave player and event speeds from value 1: speed 0 goes to values 1 and
  // 2, and speed 6 to values 13 and 14, just before the data version at 15.
  for (size_t speed = 0; speed < s.playerSpeeds.size(); ++speed) {
    dat.settingValues[kValueSpeedTables + 2 * speed] = s.playerSpeeds[speed];
    dat.settingValues[kValueSpeedTables + 2 * speed + 1] = s.eventSpeeds[speed];
  }
  dat.settingValues[kValueDataVersion] = s.dataVersion;
  dat.settingValues[kValueScreenWidth] = static_cast<int16_t>(s.screenWidth);
  dat.settingValues[kValueScreenHeight] = static_cast<int16_t>(s.screenHeight);
  dat.strings[kStringPlayerGraphic] = s.playerGraphic;

  TileSetFileContent tileSets;
  for (const MapGameTileSet& t : game.tileSets) tileSets.tileSets.push_back(TileSetRecordOf(t));
  content.tileSets = tileSets;

  for (const CommonEventEntry& entry : game.commonEvents) content.commonEvents->events.push_back(entry);
  // IDs follow list position. Any events the startup content already holds keep the first IDs, and
  // the game's common events follow them.
  for (size_t id = 0; id < content.commonEvents->events.size(); ++id) {
    content.commonEvents->events[id].record.id = static_cast<int32_t>(id);
  }

  // The startup maps are dropped, and each of the game's maps replaces them, built from its grid.
  content.maps.clear();
  for (const MapGameMap& map : game.maps) content.maps.push_back({map.file, BuildMapDef(map), {}});
  SetMapListType(content.databases->systemDb, MapListRows(game));
  SetStartPosition(content.databases->systemDb, game.startMap, game.startX, game.startY);
  AddMapGameGraphics(content, game);
  return content;
}

void AddMapGameGraphics(GameFolderContent& content, const MapGame& game) {
  GameDatabaseFiles& system = content.databases->systemDb;
  SetNamedRows(system, kCharacterGraphicsType, "CharacterGraphics", {"File"}, game.characterGraphics);
  // Characters read their shadow's row (0 unless they say otherwise): a
  // game without shadow images still has the type, with an empty row 0.
  SetNamedRows(system, kShadowImagesType, "Shadows", {"File"},
               game.shadowImages.empty() ? std::vector<std::string>{""} : game.shadowImages);
  SetScrollImages(system, game.scrollImages);
  // Each picture, listed or generated, is encoded as a PNG and appended to extraFiles under its
  // path.
  for (const auto& [path, image] : MapGameImages(game)) content.extraFiles.emplace_back(path, PngWriter().Write(image));
}

std::vector<std::pair<std::string, ImageRgba>> MapGameImages(const MapGame& game) {
  // The game's own pictures come first, so add finds their paths and generates nothing for them.
  std::vector<std::pair<std::string, ImageRgba>> images = game.images;
  const auto add = [&](const std::string& path, auto make) {
    // Empty names and paths already present are skipped, so the first picture for a path wins.
    // make runs only when a picture is actually added.
    if (path.empty()) return;
    for (const auto& [listed, image] : images) {
      if (listed == path) return;
    }
    images.emplace_back(path, make());
  };
  const MapGameSettings& s = game.settings;
  for (const MapGameTileSet& tileSet : game.tileSets) {
    for (size_t i = 0; i < tileSet.imageNames.size(); ++i) {
      // Image 0 is the base tileset; images 1 onward are autotiles of 4 frames at the chip size.
      if (i == 0) {
        add(tileSet.imageNames[i], [&] { return GeneratedBaseTileset(s, tileSet); });
      } else {
        add(tileSet.imageNames[i], [&] { return MakeAutotileImage(s.chipSize, kGeneratedAutotileFrames); });
      }
    }
  }
  const auto sheet = [&](const std::string& name) { add(name, [&] { return GeneratedCharacterSheet(s, name); }); };
  // Character sheets are added for the player, then each event page, then the type 8 list, each
  // laid out by the mark in its name.
  sheet(s.playerGraphic);
  for (const MapGameMap& map : game.maps) {
    for (const MapEventDef& event : map.events) {
      for (const EventPage& page : event.pages) sheet(page.graphicName);
    }
  }
  for (const std::string& name : game.characterGraphics) sheet(name);
  // Every shadow image gets the same generated sheet, and every scroll image gets a screen-sized
  // sky.
  for (const std::string& name : game.shadowImages) add(name, [&] { return GeneratedShadowSheet(s); });
  for (const MapGameScrollImage& image : game.scrollImages) add(image.file, [&] { return GeneratedScrollImage(s); });
  return images;
}
