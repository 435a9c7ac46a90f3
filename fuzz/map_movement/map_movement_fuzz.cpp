// A map, its tile flags, a few setting bytes and a script of character
// operations (steps, jumps, pixel moves, placements, frame steps, map
// entry) from any bytes. Layout: width, height, loop bits, event count,
// setting bytes, frame step and chip size; the flag list; one palette
// index per cell and layer; the events; then operations to the end.
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "builder/map_game_builder.h"
#include "builder/map_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/records/tileset_def.h"
#include "fuzz_entry.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// Width and height are each a byte modulo 24 plus one, so a side is 1 to 24 cells; a byte of 5
// gives 6.
constexpr int kMaxSide = 24;
// The event count is a byte modulo 9, so an input makes 0 to 8 events.
constexpr int kMaxEvents = 8;
// The flag count and the tag count are each a byte modulo 49, so 0 to 48 entries each.
constexpr int kMaxFlags = 48;
// The script stops after 400 operations even when bytes remain.
constexpr int kMaxOperations = 400;
// The frame-step operation counts down from byte modulo 8 to 0 inclusive, so it runs 1 to 8
// frames.
constexpr int kMaxFramesPerStep = 8;
// A byte modulo 4 picks the chip size, so only these four values reach gChipSize.
constexpr int kChipSizes[] = {16, 32, 40, 48};
// Cell values the palette picks from: empty, chips, autotiles, and the
// hostile ones (negative, huge, past every autotile).
constexpr int32_t kCellPalette[] = {100000, 0, 1, 2, 3, 15, 200000, 300000, 3200000, 3300000,
                                    -5,     -1, 99999, 2147483647, -2147483647 - 1, 1234567};

// Reads little-endian values from the input and yields zero past its end, so any length is usable
// and a cut-off operation gets zero arguments.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // True once every byte is used; the operation loop stops on it.
  bool Empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t I16() { return static_cast<int16_t>(U8() | (U8() << 8)); }
  // Bytes are shifted in by a loop, so the first byte is the lowest: FF FF FF 7F gives 2147483647,
  // and 00 00 00 80 gives -2147483648.
  int32_t I32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The game folder map entry reads: a System DB whose map 0 is the file the
// operations rewrite, its tilesets and common events.
const TempGameFolder& GameFolder() {
  // The folder and the loaded databases are built once per process; map entry in operation 16
  // reads map 0 and its tileset from here.
  static const TempGameFolder folder("vesk-fuzz-movement");
  static const bool built = [] {
    MapGame game;
    // Tileset 0 gets 34 zero flags and the map is one row of four cells, enough for the databases
    // to load.
    game.tileSets[0].flags.assign(34, 0);
    MapGameMap map;
    map.rows = {"...."};
    game.maps = {map};
    BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
    // The data path is set before the database loads that follow.
    gPathPrefix = folder.Path() + "/Data/";
    LoadAllDatabases(false);
    LinkDatabases();
    LoadTileSets();
    return true;
  }();
  (void)built;
  return folder;
}

// Maps a byte to a character: 0 is the player, 1 to kFollowerCount are followers, the next values
// are events, and the last value falls through to the player. With two events, value
// kFollowerCount + 3 fails the event test (2 < 2) and returns the player.
Game_Character& Pick(uint8_t k) {
  const size_t count = gMapState.events.size();
  const int which = k % (2 + kFollowerCount + static_cast<int>(count));
  if (which == 0) return gPlayer;
  if (which <= kFollowerCount) return gPlayer.followers[static_cast<size_t>(which - 1)];
  if (static_cast<size_t>(which - 1 - kFollowerCount) < count) {
    return gMapState.events[static_cast<size_t>(which - 1 - kFollowerCount)];
  }
  return gPlayer;
}

// Each operation reads an opcode byte and a character byte first, then only the arguments its case
// needs.
void RunOperation(Reader& in) {
  const uint8_t op = in.U8();
  Game_Character& c = Pick(in.U8());
  // Opcodes wrap modulo 20; 19 lands in the default case.
  switch (op % 20) {
    case 0:
      // The direction is a byte modulo 10, so 0 to 9.
      Game_Character::MoveInDirection(c, in.U8() % 10, (in.U8() & 1) != 0);
      break;
    case 1:
      Game_Character::MoveRandom(c);
      break;
    case 2:
      Game_Character::MoveTowardPlayer(c);
      break;
    case 3:
      Game_Character::MoveAwayFromPlayer(c);
      break;
    case 4: {
      const bool byId = (in.U8() & 1) != 0;
      // The first value is held in a local so the two reads happen in byte order, since call
      // arguments are evaluated in no set order; cases 6, 9, 10 and 11 do the same.
      const int32_t a = in.I32();
      Game_Character::MoveTowardTarget(c, byId, a, in.I32());
      break;
    }
    case 5:
      Game_Character::MoveBackward(c);
      break;
    case 6: {
      const int32_t jx = in.I32();
      Game_Character::Jump(c, jx, in.I32());
      break;
    }
    case 7:
      if ((in.U8() & 1) != 0) {
        Game_Character::TurnClockwise(c);
      } else {
        Game_Character::TurnCounterclockwise(c);
      }
      break;
    case 8:
      Game_Character::FaceTowardPlayer(c);
      // Both facing calls run on the same character, one after the other.
      Game_Character::FaceAwayFromPlayer(c);
      break;
    case 9: {
      const int32_t dx = in.I16();
      Game_Character::FaceVector(c, dx, in.I16());
      break;
    }
    case 10: {
      const int32_t dx = in.I32();
      Game_Character::MoveByPixels(c, dx, in.I32());
      break;
    }
    case 11: {
      const int32_t px = in.I32();
      const int32_t py = in.I32();
      Game_Character::MoveTo(c, px, py, in.U8() & 1);
      break;
    }
    case 12:
      // A byte of 0 runs one frame and a byte of 7 runs eight, each updating the map and then the
      // player.
      for (int i = in.U8() % kMaxFramesPerStep; i >= 0; --i) {
        MapState::Update(gMapState);
        Game_Player::Update(gPlayer, 1, 1);
      }
      break;
    case 13:
      (void)Game_Character::ScreenX(c, (in.U8() & 1) != 0);
      (void)Game_Character::ScreenY(c, true);
      (void)Game_Character::ScreenBaseY(c);
      break;
    case 14:
      // Raw values with no clamping, so later moves and screen math see any int32.
      c.subX = in.I32();
      c.subY = in.I32();
      c.drawX = in.I32();
      c.drawY = in.I32();
      break;
    case 15:
      c.moveSpeed = in.I16();
      c.animSpeed = in.I16();
      c.jumpFrames = in.I32();
      c.jumpPeak = in.I32();
      c.shakeCount = in.I32();
      c.shakePeriod = in.I32();
      // Step size is held to 0 to 2 and tall to 0 or 1; the other fields take raw values.
      c.stepSize = in.U8() % 3;
      c.tall = in.U8() & 1;
      break;
    case 16: {
      ScrambledFileOptions options;
      options.scrambled = false;
      // The map as edited so far, events included, is written unscrambled over map 0 in the shared
      // folder, then the scene is set to 1 and map 0 is entered, so entry reloads what this input
      // built.
      GameFolder().WriteFile("Data/MapData/Map000.mps", WriteMapFile(gMapState.mapDef, options));
      gRuntimeState.scene = 1;
      MapState::SetupMap(gMapState, 0);
      MapState::PlayMapSound(gMapState);
      break;
    }
    case 17: {
      // Queries only: every result is dropped, so these calls only read the map at any
      // coordinates.
      const int32_t x = in.I32();
      const int32_t y = in.I32();
      (void)MapState::IsPointPassable(gMapState, x, y);
      (void)MapState::IsCounterAt(gMapState, x, y);
      (void)MapState::TileTagAt(gMapState, x, y);
      (void)IsPointFreeOfEvents(x, y);
      (void)Game_Player::CanStep(gPlayer, x, y, in.U8() % 10);
      (void)Game_Character::IsPassableByOthers(c);
      break;
    }
    case 18:
      // View zoom, shake, frame and scroll fields take raw values.
      gMapState.viewZoomFramesLeft = in.I32();
      gMapState.viewZoomDuration = in.I32();
      gMapState.viewZoomTarget = in.I32();
      gMapState.shakeValueX = in.I32();
      gMapState.animationFrame = in.I32();
      gMapState.scrollX = in.I32();
      gMapState.scrollY = in.I32();
      break;
    default:
      // Opcode 19: an overlay with a raw number, then a graphic that is either a name or empty.
      Game_Character::SetOverlayChip(c, "o.png", in.I32());
      Game_Character::SetGraphic(c, (in.U8() & 1) != 0 ? "aT.png" : "");
      break;
  }
}

// Found by fuzzing: jump frames and peak near the int32 limits, whose
// squares overflowed the jump arc of the screen position.
constexpr uint8_t kJumpArcOverflow[] = {
      0x05, 0x03, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0xE3, 0x81, 0x9D, 0xE3, 0x82, 0x93, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xFC, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x0F, 0x00, 0x22, 0x02, 0x01, 0x01, 0x01, 0x01, 0x02,
      0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01,
      0x01, 0x01, 0x02, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
      0x10, 0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
      0x00, 0x00, 0x03, 0x01, 0x04, 0x00, 0x00, 0x40, 0x6D, 0x6D, 0x6D, 0x6D,
      0x6D, 0x6D, 0x6D, 0xFD, 0xFF, 0xFF, 0xFF, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D,
      0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x6D, 0x2A, 0x8C, 0x2E, 0x00,
      0x10, 0x51, 0x00, 0x00, 0x6D, 0x6D, 0x6D, 0x5D, 0x00, 0x03, 0x01, 0x00,
      0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x04, 0x04,
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01, 0x01, 0x04,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x0D, 0x01, 0x00, 0x00, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01,
      0x01, 0x01, 0x01, 0x02, 0x01, 0x02, 0x01, 0x01, 0x09, 0x01, 0x02, 0x01,
      0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x0C, 0x00, 0x07,
};

}  // namespace

// Reads the input in layout order: header and settings, system values, random seed, flags, tags,
// cells, events, player start, then operations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept for the whole process and cleared at the end of each run.
  static ReaderCapture capture;
  // Makes sure the folder and databases exist before any state is reset.
  GameFolder();
  Reader in(data, size);
  ResetGameInfo();
  auto& bytes = gGameInfo.settingBytes;
  const int width = in.U8() % kMaxSide + 1;
  const int height = in.U8() % kMaxSide + 1;
  const uint8_t loops = in.U8();
  const int eventCount = in.U8() % (kMaxEvents + 1);
  bytes[kSettingByteStepSize] = in.U8() & 1;
  bytes[kSettingByteTall] = in.U8() & 1;
  bytes[kSettingBytePatternCount] = in.U8();
  bytes[kSettingByteMovementMode] = in.U8();
  bytes[kSettingByteEightDirections] = in.U8();
  bytes[kSettingByteSimpleCycle] = in.U8();
  bytes[kSettingByteChipSize] = in.U8();
  // The frame step is 1 to 4.
  gFrameStep = in.U8() % 4 + 1;
  gChipSize = kChipSizes[in.U8() % 4];
  gGameInfo.settingValues[kSettingValueDataVersion] = in.I16();

  // These globals are reset for each input before it fills them.
  gSystemState = SystemState();
  gSystemState.systemValue129 = in.I32();
  gSystemState.systemValue130 = in.I32();
  gRuntimeState.scene = 1;
  gMapState = MapState();
  gPlayer = Game_Player();
  // The random seed is 1 plus a byte, so 1 to 256.
  GameRandom(kGameRandomSet, 1 + in.U8());

  MapDef& def = gMapState.mapDef;
  def.properties.width = width;
  def.properties.height = height;
  // Layers are resized after the size is set, so the loops below take one byte per cell in each
  // layer.
  def.ResizeLayers();
  const int flagCount = in.U8() % (kMaxFlags + 1);
  // Each flag keeps the low 10 bits of an int16, so 0 to 1023.
  for (int i = 0; i < flagCount; ++i) gMapState.tileFlags.push_back(in.I16() & 0x3FF);
  // Every tag is 3; only their count comes from the input.
  gMapState.tileTags.assign(static_cast<size_t>(in.U8() % (kMaxFlags + 1)), 3);
  for (auto& layer : def.layers) {
    for (auto& column : layer) {
      // A byte modulo 16 picks a palette entry: byte 1 gives cell 0, and byte 17 also gives cell
      // 0.
      for (int32_t& cell : column) cell = kCellPalette[in.U8() % std::size(kCellPalette)];
    }
  }
  // Bit 0 turns on horizontal looping and bit 1 vertical looping; 3 sets both.
  gMapState.loopX = loops & 1;
  gMapState.loopY = (loops >> 1) & 1;
  gMapState.mapNumber = 0;
  // Each event reads 13 bytes: id, two int32 coordinates, route options, graphic bit, pass-through
  // bit and tall bit.
  for (int i = 0; i < eventCount; ++i) {
    MapEventDef event;
    // Ids run 0 to 15 and may repeat.
    event.id = in.U8() % 16;
    event.x = in.I32();
    event.y = in.I32();
    event.pages[0].route.options = in.U8();
    event.pages[0].graphicName = (in.U8() & 1) != 0 ? "e$.png" : "";
    // The event goes both into the map definition, which operation 16 writes out, and into the
    // live list that Pick chooses from.
    def.events.push_back(event);
    Game_Event live(0, event);
    live.passThrough = in.U8() & 1;
    live.tall = in.U8() & 1;
    gMapState.events.push_back(live);
  }
  // The next eight bytes give the player's starting point.
  Game_Character::MoveTo(gPlayer, in.I32(), in.I32(), 1);
  for (int i = 0; i < kMaxOperations && !in.Empty(); ++i) RunOperation(in);
  capture.Clear();
  return 0;
}

// The header is 24 bytes: 5 and 3 give a 6 x 4 map, loops byte, 2 events, seven setting bytes,
// frame step 0 (1), chip index 1 (32), data version 0x2710 (10000), two system values of 100, and
// random byte 7 (seed 8).
void VeskWriteSeedCorpus(const std::string& dir) {
  // A 6 x 4 map (3 x 4 x 6 cells of grass and walls) with two events, the
  // player walking into walls, jumping, sliding by pixels and re-entering.
  std::vector<uint8_t> head = {5, 3, 0, 2, 0, 0, 3, 8, 8, 0, 32, 0, 1, 0x10, 0x27, 100, 0, 0, 0, 100, 0, 0, 0, 7};
  // A count of 34, then 34 two-byte flags, all zero but the last, which is 0x0F.
  std::vector<uint8_t> flags = {34};
  for (int i = 0; i < 34; ++i) {
    flags.push_back(i == 33 ? 0x0F : 0);
    flags.push_back(0);
  }
  // Tag count 34.
  flags.push_back(34);
  std::vector<uint8_t> cells;
  for (int layer = 0; layer < 3; ++layer) {
    // Layer 0 takes byte 2 (cell 1) at every fifth cell and byte 1 (cell 0) elsewhere; the two
    // upper layers take byte 0, cell 100000.
    for (int i = 0; i < 24; ++i) cells.push_back(layer == 0 ? ((i % 5 == 0) ? 2 : 1) : 0);
  }
  const std::vector<uint8_t> events = {3, 1, 0, 0, 0, 2, 0, 0, 0, 0x40, 1, 0, 0,
                                       4, 4, 0, 0, 0, 1, 0, 0, 0, 0x80, 0, 1, 1};
  // Two int32 values, 4 and 2, for the player's start.
  const std::vector<uint8_t> player = {4, 0, 0, 0, 2, 0, 0, 0};
  // Starts with opcode 0 on character 0 (the player), direction 6, bit 1, then opcode 12 with byte
  // 7 for eight frames; the same pair repeats with directions 3 and 2.
  const std::vector<uint8_t> walk = {0, 0, 6, 1, 12, 0, 7, 0, 0, 3, 1, 12, 0, 7, 0, 0, 2, 1, 12, 0, 7,
                                     1, 3, 2, 3, 4, 3, 6, 0, 2, 0, 0, 0, 0, 0, 0, 0, 12, 0, 7,
                                     10, 0, 40, 0, 0, 0, 0, 0, 0, 0, 10, 3, 246, 255, 255, 255, 10, 0, 0, 0,
                                     13, 0, 1, 17, 0, 3, 0, 0, 0, 2, 0, 0, 0, 8, 16, 0, 12, 0, 7};
  // Copies the header, replaces its loops byte and appends the parts in the order the entry reads
  // them.
  const auto seed = [&](const std::vector<uint8_t>& script, uint8_t loops) {
    std::vector<uint8_t> bytes = head;
    bytes[2] = loops;
    for (const std::vector<uint8_t>& part : {flags, cells, events, player, script}) {
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
  };
  WriteSeed(dir, "walk", seed(walk, 0));
  // Loops byte 3 loops the same walk on both axes.
  WriteSeed(dir, "walk-looping", seed(walk, 3));
  // Opens with opcode 11 on the player, moving to 2147483647 and -2147483648, then jumps and
  // writes raw limits into sub-positions and speeds.
  const std::vector<uint8_t> hostile = {11, 0, 255, 255, 255, 127, 0, 0, 0, 128, 1, 6, 0, 255, 255, 255, 127, 0, 0, 0, 0,
                                        14, 1, 255, 255, 255, 127, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 128,
                                        15, 2, 255, 127, 255, 127, 255, 255, 255, 127, 1, 0, 0, 0, 160, 134, 1, 0,
                                        0, 0, 0, 0, 2, 1, 12, 0, 7, 18, 0, 4, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0,
                                        12, 0, 3};
  // Loops byte 1 loops the hostile script horizontally only.
  WriteSeed(dir, "hostile", seed(hostile, 1));
  // The found input is written as it stands.
  WriteSeed(dir, "jump-arc-overflow",
            std::vector<uint8_t>(std::begin(kJumpArcOverflow), std::end(kJumpArcOverflow)));
}
