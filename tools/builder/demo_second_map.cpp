#include "builder/demo_second_map.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "builder/demo_art.h"
#include "builder/event_script.h"
#include "builder/image_gen.h"
#include "builder/movie_writer.h"
#include "builder/startup_game_builder.h"

namespace {

// The cave tileset's base chips (tile index = chip + 32) and autotiles.
constexpr int kFloor = 0;
constexpr int kRock = 1;
constexpr int kCrystal = 2;
constexpr int kPool = 1;  // autotile: still dark water
constexpr int kAutotileSlots = 32;
constexpr int kChipCount = 8;
constexpr int32_t kBlockedAll = 0xF;
constexpr int kAutotileFrames = 4;
constexpr int kAutotileShapes = 5;

// Variable ID of the event running: its self variable 0.
constexpr int32_t kOwnSelf0 = 1'100'000;
// Triggers of a page.
constexpr uint8_t kTriggerAuto = 1;
constexpr uint8_t kTriggerParallel = 2;
constexpr uint8_t kTriggerTouch = 3;
// Command words: the place move fades out and in; the party replaces a
// member or removes every member of a graphic; the scroll moves by tiles
// or back to the player at speed 3 and waits until it has arrived.
constexpr int32_t kRegisteredPlaceTarget = -10001;
constexpr int32_t kFadeOutAndIn = 2 << 4;
constexpr int32_t kReplaceMember = 2;
constexpr int32_t kRemoveByName = 3;
// The party members the cave's two become, behind the player (1) and the
// companion (2).
constexpr int32_t kCaveMemberA = 3;
constexpr int32_t kCaveMemberB = 4;
// The door's question: its choice may be cancelled; its first item is
// case 2; system values 3 and 4 place the choice window (-1 the default).
constexpr ChoiceWord kCancelAllowed{0, 0};
constexpr int32_t kEnterCase = 2;
constexpr int32_t kStayCase = 3;
constexpr int32_t kCancelCase = 0;
constexpr int32_t kChoiceXValue = 9'000'003;
constexpr int32_t kChoiceYValue = 9'000'004;
constexpr int32_t kDefaultPlace = -1;
// A key-input word: the eight-way direction held now, without a wait.
constexpr int32_t kEightWayNow = 2;
// The choice beside a question: at the message window's top right.
constexpr int32_t kBesideMessageX = 560;
constexpr int32_t kBesideMessageY = 214;
constexpr int32_t kScrollSpeed = 3 << 4;
constexpr int32_t kScrollWait = 1 << 8;
constexpr int32_t kScrollByTiles = 0;
constexpr int32_t kScrollToPlayer = 1;
// The sounds: SE row 1 (a low blop) on a door.
constexpr int32_t kBgmKind = 0;
constexpr int32_t kSeKind = 2;
constexpr int32_t kDoorSeRow = 1;
// Picture lines that show and erase.
constexpr int32_t kPictureShow = 0;
constexpr int32_t kPictureErase = 2;
// The cave settles before its show starts (the fade in ends), and the view
// rests at the far end of its pan.
constexpr int32_t kSettleTicks = 30;
constexpr int32_t kPanRestTicks = 40;
// The movie: three seconds at 25 frames a second, looped by its name,
// six tiles wide and three high.
constexpr int kMovieFrames = 75;
constexpr int kMovieWidth = kDemoCaveMovieWidth;
constexpr int kMovieHeight = kDemoCaveMovieHeight;
// The map list's field values: -1 no panorama, -2 leaves a channel.
constexpr int32_t kNoPanorama = -1;
constexpr int32_t kLeaveChannel = -2;
// The data folder's part of a path relative to the game folder.
constexpr size_t kDataFolderPrefixLength = 5;  // "Data/"

const char* const kDoorSheet = "CharaChip/Door$.png";

// The cave, 30 x 20: rock around, the movie's wall at the top, the way out
// in the west wall at the entry's row, a pool to the south-east and
// crystals here and there.
const std::vector<std::string> kCaveRows = {
    "##############################",
    "##############################",
    "##############################",
    "##############################",
    "##############################",
    "##############################",
    "###.....cc.................###",
    "##........................c.##",
    "#..........................c.#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#...................wwwwww...#",
    "#.........cc........wwwwww...#",
    "#...................wwwwww...#",
    "#..c................wwwwww...#",
    "##..................wwwwww..##",
    "###........................###",
    "#####..................#######",
    "##############################",
};

ColourRgba Scaled(ColourRgba c, int percent) {
  const auto scale = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

// The cave's base chips: a dusty floor with pebbles, rough rock with
// cracks, and a pale blue crystal standing on the floor.
ImageRgba CaveBaseImage(int chip) {
  const int c = std::max(2, chip);
  ImageRgba image = MakeSolidImage(c * kChipCount, c, {0, 0, 0, 0});
  const ColourRgba dust{95, 80, 65, 255};
  const ColourRgba rock{60, 55, 58, 255};
  const ColourRgba crystal{150, 210, 240, 255};
  for (int y = 0; y < c; ++y) {
    for (int x = 0; x < c; ++x) {
      const bool pebble = (x * 5 + y * 11) % 13 == 0;
      const ColourRgba floor = pebble ? Scaled(dust, 140) : dust;
      SetPixel(image, kFloor * c + x, y, floor);
      const bool crack = (x + 2 * y) % (c / 2 + 3) == 0 || (3 * x + y) % (c + 1) == 0;
      SetPixel(image, kRock * c + x, y, crack ? Scaled(rock, 55) : rock);
      // A diamond, lighter on its left half.
      const int dx = std::abs(2 * x - c + 1);
      const int dy = std::abs(2 * y - c + 1);
      const bool inside = dx * 2 + dy < c + c / 2;
      SetPixel(image, kCrystal * c + x, y, inside ? (x < c / 2 ? Scaled(crystal, 120) : crystal) : floor);
    }
  }
  return image;
}

// A cave autotile of four frames: dark water whose light rings widen from
// frame to frame, or a path of warm light whose glow brightens and fades.
ImageRgba CaveAutotileImage(int chip, bool water) {
  const int c = std::max(2, chip);
  const ColourRgba base = water ? ColourRgba{20, 45, 80, 255} : ColourRgba{210, 160, 70, 255};
  ImageRgba image = MakeSolidImage(c * kAutotileFrames, c * kAutotileShapes, base);
  constexpr std::array<int, kAutotileFrames> kGlow = {100, 115, 130, 115};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int frame = x / c;
      const int cx = x % c - c / 2;
      const int cy = y % c - c / 2;
      if (water) {
        const int ring = (cx * cx + cy * cy) / std::max(1, c / 2);
        if (ring % kAutotileFrames == frame) SetPixel(image, x, y, Scaled(base, 180));
      } else {
        const bool ember = (x % c * 3 + y % c * 7) % 11 == 0;
        SetPixel(image, x, y, Scaled(base, ember ? kGlow[static_cast<size_t>(frame)] + 20 : kGlow[static_cast<size_t>(frame)]));
      }
    }
  }
  return image;
}

// A wooden door in a dark frame, with a brass knob: one cell of a character
// sheet (the "$" sheets hold a single look).
ImageRgba DoorImage(int chip) {
  const int w = GeneratedCharacterCellWidth(chip);
  const int h = GeneratedCharacterCellHeight(chip);
  ImageRgba image = MakeSolidImage(w, h, {0, 0, 0, 0});
  const ColourRgba frame{50, 35, 25, 255};
  const ColourRgba wood{140, 90, 45, 255};
  const ColourRgba knob{230, 190, 60, 255};
  const int top = h - chip;
  for (int y = top; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool border = x < 3 || x >= w - 3 || y < top + 3;
      const bool plank = x % (w / 4 + 1) == 0;
      SetPixel(image, x, y, border ? frame : plank ? Scaled(wood, 75) : wood);
    }
  }
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) {
      if (x * x + y * y <= 4) SetPixel(image, w * 3 / 4 + x, top + chip / 2 + y, knob);
    }
  }
  return image;
}

MapGameTileSet CaveTileSet() {
  MapGameTileSet t;
  t.name = "Cave";
  t.imageNames = {"MapChip/cave_base.png", "MapChip/cave_pool.png", "MapChip/cave_path.png"};
  t.flags.assign(kAutotileSlots + kChipCount, 0);
  t.tags.assign(t.flags.size(), 0);
  t.flags[0] = kBlockedAll;
  t.flags[kPool] = kBlockedAll;
  t.flags[static_cast<size_t>(kAutotileSlots + kRock)] = kBlockedAll;
  t.flags[static_cast<size_t>(kAutotileSlots + kCrystal)] = kBlockedAll;
  return t;
}

// The view's top-left corner (pixels) along one axis when the player
// arrives at tile `at`: the player's tile centred, within the map.
int ArrivalView(int at, int chip, int screen, int tiles) {
  return std::clamp(at * chip - (screen - chip) / 2, 0, std::max(0, tiles * chip - screen));
}

// What the cave shows whenever it is entered: the glowing path, and the
// looping movie on the wall, tied to the map so that it stays in its place
// while the view moves. A picture tied to the map is placed on the screen
// as the view stands when it is shown, which is at the player's arrival.
EventScript& DressCave(EventScript& s, const MapGameSettings& settings) {
  const int chip = settings.chipSize;
  const int pathLength = kDemoCavePathLastX - kDemoCavePathFirstX + 1;
  s.MapChips(kDemoCavePathLayer, kDemoCavePathFirstX, kDemoCavePathY, pathLength, 1, kDemoCavePathSlot);
  s.MapChips(kDemoCavePathLayer, kDemoCavePathLastX, kDemoCavePathTopY, 1, kDemoCavePathY - kDemoCavePathTopY,
             kDemoCavePathSlot);
  PictureLine movie;
  movie.operation = kPictureShow;
  movie.number = kDemoCaveMoviePicture;
  movie.scrollLinked = true;
  movie.text = std::string(kDemoCaveMoviePath).substr(kDataFolderPrefixLength);
  movie.x = kDemoCaveMovieTileX * chip -
            ArrivalView(kDemoSecondMapEntryX, chip, settings.screenWidth, kDemoSecondMapWidth);
  movie.y = kDemoCaveMovieTileY * chip -
            ArrivalView(kDemoSecondMapEntryY, chip, settings.screenHeight, kDemoSecondMapHeight);
  return s.Picture(movie);
}

// The miner and the lamplighter join behind the companion.
EventScript& JoinCave(EventScript& s) {
  return s.Party(kReplaceMember, kCaveMemberA, kDemoCaveFollowerA).Party(kReplaceMember, kCaveMemberB, kDemoCaveFollowerB);
}

EventScript& Set(EventScript& s, int32_t variable, int32_t value) {
  return s.OperateVariable(variable, value, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
}

EventScript& ErasePicture(EventScript& s, int32_t number) {
  PictureLine erase;
  erase.operation = kPictureErase;
  erase.number = number;
  erase.divisionsX = 0;
  return s.Picture(erase);
}

// The cave's show, on its first visit: the path is painted, two followers
// join, the view pans three tiles east and comes back to the player; its
// self variable 0 then keeps it from running again, and on a later visit
// the second page only dresses the cave again and the two join again.
MapEventDef CaveShowEvent(int32_t id, const MapGameSettings& settings) {
  EventScript show;
  show.Wait(kSettleTicks);
  DressCave(show, settings);
  JoinCave(show);
  show.Scroll(kScrollByTiles | kScrollSpeed | kScrollWait, kDemoCavePanTiles, 0).Wait(kPanRestTicks);
  show.Scroll(kScrollToPlayer | kScrollSpeed | kScrollWait);
  show.OperateVariable(kOwnSelf0, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  show.EraseEvent(-1);
  PageOptions first;
  first.trigger = kTriggerAuto;
  first.lines = show.Lines();
  EventScript again;
  DressCave(again, settings);
  JoinCave(again).EraseEvent(-1);
  PageOptions later;
  later.trigger = kTriggerParallel;
  later.conditions = {{kOwnSelf0, 1}};
  later.lines = again.Lines();
  MapEventDef event = MakeMapEvent(id, "CaveShow", kDemoSecondMapEntryX + 2, kDemoSecondMapEntryY - 6);
  event.pages = {MakePage(first), MakePage(later)};
  return event;
}

// A door touched by the player: its sound, then the lines that follow.
MapEventDef DoorEvent(int32_t id, const std::string& name, int x, int y, const std::vector<EventLine>& lines) {
  PageOptions door;
  door.graphic = kDoorSheet;
  door.trigger = kTriggerTouch;
  door.lines = lines;
  MapEventDef event = MakeMapEvent(id, name, x, y);
  event.pages = {MakePage(door)};
  return event;
}

// The town's door: a sound, the question in the message window with its
// choice beside it (Enter, or Stay, which X picks too), and on Enter a
// fade to the cave's registered place. The question waits until the arrow
// that walked the player into the door is up: an arrow held on would move
// the choice's cursor at the arrow's repeat, and Z would stay.
MapEventDef TownDoorEvent(int32_t id) {
  EventScript s;
  s.PlaySound(kSeKind, kDoorSeRow);
  s.Loop().KeyInput(kOwnSelf0, kEightWayNow).BranchOnNumbers({{kOwnSelf0, 0}}).Case(1).Break().EndBranch();
  s.Wait(1).EndLoop();
  AskBesideTheMessage(s, kDemoDoorPrompt, {kDemoDoorEnter, kDemoDoorStay}, kCancelAllowed).ChoiceCase(kEnterCase);
  s.PlaceMove(kRegisteredPlaceTarget, kDemoSecondMapPlace, 0, 0, kFadeOutAndIn);
  s.ChoiceCase(kStayCase).CancelCase(kCancelCase).EndBranch();
  return DoorEvent(id, "CaveDoor", kDemoDoorX, kDemoDoorY, s.Lines());
}

// The way out: a sound, the movie put away, the miner and the lamplighter
// stay behind, the town's music again and a fade to the tile below the
// town's door.
MapEventDef CaveExitEvent(int32_t id) {
  EventScript s;
  s.PlaySound(kSeKind, kDoorSeRow);
  ErasePicture(s, kDemoCaveMoviePicture);
  s.Party(kRemoveByName, 0, kDemoCaveFollowerA).Party(kRemoveByName, 0, kDemoCaveFollowerB);
  s.PlaySound(kBgmKind, kDemoTownBgmRow);
  s.PlaceMove(kRegisteredPlaceTarget, kDemoTownPlace, 0, 0, kFadeOutAndIn);
  return DoorEvent(id, "WayOut", kDemoCaveExitX, kDemoCaveExitY, s.Lines());
}

MapGameMap CaveMap(const MapGameSettings& settings) {
  MapGameMap m;
  m.name = "Cave";
  m.file = kDemoSecondMapPath;
  m.tileSetId = 1;
  m.rows = kCaveRows;
  const int32_t empty = kEmptyCell;
  m.legend = {
      {'.', {BaseChipCell(kFloor), empty, empty}},
      {'#', {BaseChipCell(kRock), empty, empty}},
      {'c', {BaseChipCell(kFloor), BaseChipCell(kCrystal), empty}},
      {'w', {AutotileCell(kPool), empty, empty}},
  };
  m.events = {CaveShowEvent(0, settings), CaveExitEvent(1)};
  m.bgm = kDemoCaveBgmRow;
  m.bgs = kLeaveChannel;
  m.panorama = kNoPanorama;
  return m;
}

// Adds a row to a System DB type, named; the row must get the number the
// events use for it.
void AppendRow(GameDatabaseFiles& system, int type, int32_t number, DatabaseDataEntry entry,
               const std::string& name) {
  std::vector<DatabaseDataEntry>& entries = system.dat.types.at(static_cast<size_t>(type)).content.entries;
  if (entries.size() != static_cast<size_t>(number)) {
    throw std::logic_error("demo: System DB type " + std::to_string(type) + " would get " + name + " as row " +
                           std::to_string(entries.size()) + ", not " + std::to_string(number));
  }
  entries.push_back(std::move(entry));
  system.definitions.at(static_cast<size_t>(type)).dataNames.push_back(name);
}

}  // namespace

EventScript& AskBesideTheMessage(EventScript& script, const std::string& text, const std::vector<std::string>& items,
                                 ChoiceWord word) {
  Set(script, kChoiceXValue, kBesideMessageX);
  Set(script, kChoiceYValue, kBesideMessageY).ShowMessage(text).ShowChoice(items, word);
  Set(script, kChoiceXValue, kDefaultPlace);
  return Set(script, kChoiceYValue, kDefaultPlace);
}

void AddDemoSecondMap(MapGame& game) {
  MapGameMap& town = game.maps.front();
  town.events.push_back(TownDoorEvent(static_cast<int32_t>(town.events.size()) + 1));
  game.tileSets.push_back(CaveTileSet());
  game.maps.push_back(CaveMap(game.settings));
  const int chip = game.settings.chipSize;
  const MapGameTileSet& cave = game.tileSets.back();
  game.images.emplace_back(cave.imageNames[0], CaveBaseImage(chip));
  game.images.emplace_back(cave.imageNames[kPool], CaveAutotileImage(chip, true));
  game.images.emplace_back(cave.imageNames[kDemoCavePathSlot], CaveAutotileImage(chip, false));
  game.images.emplace_back(kDoorSheet, DoorImage(chip));
  game.characterGraphics.push_back(kDemoCaveFollowerA);
  game.characterGraphics.push_back(kDemoCaveFollowerB);
}

void AddDemoSecondMapContent(GameFolderContent& content, const MapGame& game) {
  const MapGameMap& cave = game.maps.at(static_cast<size_t>(kDemoSecondMapId));
  content.tileSets->tileSets.push_back(TileSetRecordOf(game.tileSets.at(static_cast<size_t>(cave.tileSetId))));
  content.maps.push_back({cave.file, BuildMapDef(cave), {}});
  GameDatabaseFiles& system = content.databases->systemDb;
  DatabaseDataEntry row;
  row.strings = {cave.file, cave.bgmFile, cave.bgsFile, cave.panoramaText};
  row.numbers = {cave.bgm, cave.bgs, cave.loop, cave.panorama};
  AppendRow(system, 0, kDemoSecondMapId, row, cave.name);
  // The places follow the start position of Data 0, in their numbers' order.
  DatabaseDataEntry entry;
  entry.numbers = {kDemoSecondMapId, kDemoSecondMapEntryX, kDemoSecondMapEntryY};
  AppendRow(system, kStartPositionType, kDemoSecondMapPlace, entry, "CaveEntry");
  entry.numbers = {0, kDemoDoorX, kDemoDoorY + 1};
  AppendRow(system, kStartPositionType, kDemoTownPlace, entry, "TownDoor");
}

bool WriteDemoSecondMapMedia(const std::string& folder, std::string* error) {
  const std::filesystem::path path = std::filesystem::path(folder) / kDemoCaveMoviePath;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  MovieOptions movie;
  movie.kind = MovieKind::kMp4;
  movie.width = kMovieWidth;
  movie.height = kMovieHeight;
  movie.frames = kMovieFrames;
  movie.picture = [](int frame) { return DemoCaveMovieFrame(kMovieWidth, kMovieHeight, frame, kMovieFrames); };
  // Quiet: the cave's music plays over it.
  movie.toneHz = 0.0;
  return WriteMovie(path.string(), movie, error);
}
