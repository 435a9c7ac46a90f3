// Any bytes as one of the map and input commands (123-126, 130, 242, 270,
// 281) run against one of four maps: none (0 x 0), 1 x 1, a looping 7 x 5
// and a 20 x 15 one with an autotile field, each with tile flag and tag
// lists shorter than its chips and a few events (a tall one, an erased one,
// one with a page). Afterwards every command has returned, and a map chip
// line with literal operands changed no cell outside its rectangle and the
// ring around it, nor any other layer.
//
// Layout: a byte choosing the command, a byte choosing the map, a byte with
// the count of ints (0-8), per int a selector byte (below 0xE0: a value from
// a table of boundaries and option words; 0xFF: four raw bytes, little-
// endian; else a small number), then the line's string 0 (a 16-bit little-
// endian length, at most 256, and its bytes).
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "fuzz_byte_reader.h"
#include "fuzz_command_game.h"
#include "fuzz_entry.h"
#include "fuzz_line_codec.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr std::array<int32_t, 8> kCodes = {123, 124, 125, 126, 130, 242, 270, 281};
constexpr int32_t kMapChipsCode = 242;
constexpr size_t kMostInts = 8;
constexpr size_t kMostText = 256;
constexpr uint8_t kRawValue = 0xFF;
constexpr uint8_t kFirstSmallValue = 0xE0;
constexpr int kFrames = 2;
constexpr int32_t kFieldCell = 204444;
constexpr int32_t kEmptyCell = 104444;
constexpr int32_t kFirstVariable = 1'000'000;

struct MapShape {
  int32_t width, height;
  bool loops;
};
constexpr std::array<MapShape, 4> kMaps = {{{0, 0, false}, {1, 1, false}, {7, 5, true}, {20, 15, false}}};

// Boundaries, character numbers and option words of these commands.
constexpr std::array<int32_t, 48> kValues = {
    0,          1,         -1,          2,          3,          -2,         -3,         -7,
    -8,         -1000,     -10001,      5,          7,          19,         20,         31,
    32,         40,        999'999,     1'000'000,  2'000'000,  2'000'001,  3'000'001,  INT32_MAX,
    INT32_MIN,  -2'000'000'000, 0x1000,  0x2000,     0x3000,     0x4000,     0x2020,     0x30000 | 0x2000,
    0x130000 | 0x2020, 0x80,  0x180,     0x1080,     0x10000000, 0x20000000, 0x2000001F, 0x1000'0100,
    0x100,      0x200,     0x300,       0x14,       0x74,       0x81,       0x281,      0x21};

int32_t ReadValue(FuzzByteReader& in) { return in.Value(kValues, kRawValue, kFirstSmallValue); }

struct FuzzCase {
  size_t map = 0;
  EventLine line;
};

FuzzCase Decode(const uint8_t* data, size_t size) {
  FuzzByteReader in{data, size};
  FuzzCase c;
  c.line.args = {kCodes[in.Byte() % kCodes.size()]};
  c.map = in.Byte() % kMaps.size();
  const size_t ints = std::min<size_t>(in.Byte(), kMostInts);
  for (size_t k = 0; k < ints; ++k) c.line.args.push_back(ReadValue(in));
  c.line.strings = {ReadFuzzText(in, kMostText)};
  return c;
}

std::vector<uint8_t> Encode(size_t map, const EventLine& line) {
  size_t code = 0;
  while (code < kCodes.size() && kCodes[code] != line.args[0]) ++code;
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(code), static_cast<uint8_t>(map),
                                static_cast<uint8_t>(line.args.size() - 1)};
  for (size_t k = 1; k < line.args.size(); ++k) AppendRawFuzzValue(bytes, kRawValue, line.args[k]);
  AppendFuzzText(bytes, line.strings.empty() ? "" : line.strings[0]);
  return bytes;
}

Game_Event MakeEvent(int32_t id, int32_t x, int32_t y) {
  Game_Event event;
  event.id = id;
  event.x = x;
  event.y = y;
  return event;
}

void SetUpGame(const FuzzCase& c) {
  StartHeadlessKitOnce();
  ResizeCommonEvents(gCommonEvents, 2);
  gGameInfo.stringsAreUtf8 = static_cast<int>(c.line.args.size() % 2);
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[14].entries.assign(50, DatabaseDataEntry());
  // Registered places: row 0 a good one, row 1 with a variable as its map.
  gSystemDb.contents[7].fieldKinds = {1000, 1001, 1002};
  DatabaseDataEntry place;
  place.numbers = {1, 2, 3};
  gSystemDb.contents[7].entries = {place, place};
  gSystemDb.contents[7].entries[1].numbers[0] = 2'000'001;
  ResetGameScene();
  gInput = InputState();
  gPlayer = Game_Player();
  gChipSize = 16;
  const MapShape shape = kMaps[c.map];
  gMapState.mapDef.properties.width = shape.width;
  gMapState.mapDef.properties.height = shape.height;
  gMapState.mapDef.ResizeLayers();
  for (auto& layer : gMapState.mapDef.layers) {
    for (auto& column : layer) column.assign(column.size(), kEmptyCell);
  }
  for (int32_t x = 0; x < std::min(shape.width, 10); ++x) {
    for (auto& cell : gMapState.mapDef.layers[0][static_cast<size_t>(x)]) cell = kFieldCell;
  }
  gMapState.loopX = gMapState.loopY = shape.loops ? 1 : 0;
  gMapState.tileFlags.assign(36, 0x10);
  gMapState.tileTags.assign(20, 3);
  Game_Event tall = MakeEvent(0, 2, 2);
  tall.tall = 1;
  Game_Event erased = MakeEvent(1, 4, 4);
  erased.erased = 1;
  Game_Event paged = MakeEvent(3, 6, 6);
  paged.pageIndex = 0;
  paged.page.pageOptions = {1};
  gMapState.events = {tall, erased, paged};
  gVariableStore.SetVariable(2'000'001, -1);
}

using Layers = std::array<std::vector<std::vector<int32_t>>, kMapLayerCount>;

// A map chip line whose operands are all written as numbers changes only
// its layer, inside its rectangle grown by one cell.
void CheckMapChips(const EventLine& line, const Layers& before) {
  std::array<int64_t, 6> ints{};
  for (size_t k = 0; k < ints.size(); ++k) {
    ints[k] = k + 1 < line.args.size() ? line.args[k + 1] : 0;
    if (ints[k] >= kFirstVariable) return;
  }
  const int64_t layer = ints[0] - 1;
  const int64_t x = ints[1];
  const int64_t y = ints[2];
  for (size_t l = 0; l < before.size(); ++l) {
    for (size_t cx = 0; cx < before[l].size(); ++cx) {
      for (size_t cy = 0; cy < before[l][cx].size(); ++cy) {
        const int64_t px = static_cast<int64_t>(cx);
        const int64_t py = static_cast<int64_t>(cy);
        const bool inRing = static_cast<int64_t>(l) == layer && px >= x - 1 && px <= x + ints[3] && py >= y - 1 &&
                            py <= y + ints[4];
        if (!inRing && gMapState.mapDef.layers[l][cx][cy] != before[l][cx][cy]) std::abort();
      }
    }
  }
}

void Seed(const std::string& dir, const std::string& name, size_t map, const EventScript& script) {
  WriteSeed(dir, name, Encode(map, script.Body()[0]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  const FuzzCase c = Decode(data, size);
  SetUpGame(c);
  const Layers before = gMapState.mapDef.layers;
  {
    EventInterpreter interpreter;
    interpreter.StartOwnLines({c.line});
    interpreter.commonEventId = 0;
    interpreter.mapEventId = 3;
    RunGameFrames(interpreter, kFrames);
  }
  if (c.line.args[0] == kMapChipsCode) CheckMapChips(c.line, before);
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  int n = 0;
  const auto name = [&n](const char* what) { return std::string(what) + "-" + std::to_string(n++); };
  for (size_t map = 0; map < kMaps.size(); ++map) {
    // The golden chip writes: the empty chip into the field, slot 1 into
    // the empty cells, slot 2 over 3 x 2, a corner, width 0 and a base chip.
    Seed(dir, name("chips"), map, EventScript().MapChips(1, 2, 2, 1, 1, 0));
    Seed(dir, name("chips"), map, EventScript().MapChips(1, 12, 2, 1, 1, 1));
    Seed(dir, name("chips"), map, EventScript().MapChips(3, 1, 1, 3, 2, 2));
    Seed(dir, name("chips"), map, EventScript().MapChips(1, 0, 0, 1, 1, 1));
    Seed(dir, name("chips"), map, EventScript().MapChips(1, 2, 2, 0, 1, 1));
    Seed(dir, name("chips"), map, EventScript().MapChips(2, 4, 2, 100, 100, 8));
    // Every kind of the variable operation+ over its items.
    for (int32_t item = 0; item <= 28; ++item) {
      Seed(dir, name("plus"), map, EventScript().VariablePlus(2'000'002, 0x1000 | (item % 8) << 8, -2, item));
      Seed(dir, name("plus"), map, EventScript().VariablePlus(2'000'002, 0x2020 | item << 16, -1, 9));
      Seed(dir, name("plus"), map, EventScript().VariablePlus(2'000'002, 0x2000 | item << 16, 3, 2));
      Seed(dir, name("plus"), map, EventScript().VariablePlus(2'000'002, 0x3000, item));
    }
    Seed(dir, name("plus"), map, EventScript().VariablePlus(2'000'002, 0x1000, 0, 12));
    Seed(dir, name("plus"), map, EventScript().VariablePlus(2'000'002, 0x4000, 5, 9));
    Seed(dir, name("place"), map, EventScript().PlaceMove(-1, 5, 7, -1, 0x21));
    Seed(dir, name("place"), map, EventScript().PlaceMove(-10001, 1, 0, 0, 0x10));
    Seed(dir, name("place"), map, EventScript().PlaceMove(2'000'001, 50, -9, 0));
    Seed(dir, name("scroll"), map, EventScript().Scroll(0x181, 0, 0));
    Seed(dir, name("scroll"), map, EventScript().Scroll(0x280, 3, -3));
    Seed(dir, name("party"), map, EventScript().Party(1, 3, "a\\\\b"));
    Seed(dir, name("party"), map, EventScript().Party(4 | 7 << 4));
  }
  Seed(dir, name("inject"), 0, EventScript().InjectInput(0x2000001F, {400, -400}));
  Seed(dir, name("permit"), 0, EventScript().InputPermission(0x10000100, {-1}));
  Seed(dir, name("key"), 0, EventScript().KeyInput(2'000'002, 0x1180, 130));
  WriteSeed(dir, "empty", {});
}
