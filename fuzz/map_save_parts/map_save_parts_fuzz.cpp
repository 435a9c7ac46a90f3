// The map's save parts from any bytes: a save version (int16), a flag byte
// (bit 0: the strings are UTF-8), then a body read as the map part into a
// save record, again as the live map part (entering the saved map of a
// small builder game first), then the player part after it.
#include <iterator>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/save_part_writer.h"
#include "builder/seed_corpus_writer.h"
#include "data/records/game_info.h"
#include "data/records/map_def.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"
#include "map/map_state.h"
#include "map_fuzz_game.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kHeadBytes = 3;
// The first save version that holds the map's size and tiles, and where
// the body holds them: after the map number and the two scroll values.
constexpr int16_t kMapTilesVersion = 105;
constexpr size_t kSizeAt = 12;
constexpr int32_t kTilesNotSaved = -1;
constexpr int64_t kMostCellsWithoutTiles = int64_t{1} << 20;

int32_t IntAt(const std::vector<uint8_t>& body, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(body[at]) | (static_cast<uint32_t>(body[at + 1]) << 8) |
                              (static_cast<uint32_t>(body[at + 2]) << 16) |
                              (static_cast<uint32_t>(body[at + 3]) << 24));
}

// A save part without its tiles may declare a map of up to 16 million
// cells, which the reader makes as zeroed layers (three of them, for the
// record and again for the live map): correct and bounded, but seconds of
// work under the sanitizers that would hide the readers' findings behind
// time-outs. Such a body is taken up to a million cells; larger sizes are
// still read when they are refused (past the reader's own limit).
bool DeclaresHugeMapWithoutTiles(const std::vector<uint8_t>& body, int16_t version) {
  if (version < kMapTilesVersion || body.size() < kSizeAt + 12) return false;
  const int64_t cells = int64_t{IntAt(body, kSizeAt)} * IntAt(body, kSizeAt + 4);
  return IntAt(body, kSizeAt + 8) == kTilesNotSaved && cells > kMostCellsWithoutTiles &&
         cells <= kMaxMapCellsWithoutLayerData;
}

void LoadBody(const std::vector<uint8_t>& body, int16_t version, bool utf8) {
  gSaveStream.LoadBytes(body);
  gSaveStream.version = version;
  gSaveStream.utf8 = utf8 ? 1 : 0;
}

std::vector<uint8_t> Seed(int version) {
  MapPartFields map;
  map.width = 6;
  map.height = 4;
  for (auto& layer : map.layers) layer.assign(6, std::vector<int32_t>(4, 0));
  map.baseImageName = "base.png";
  map.tileFlags.assign(34, 0);
  map.tileFlags[33] = 0xF;
  CharacterPartFields walker;
  walker.id = 0;
  walker.x = 2;
  walker.y = 2;
  walker.graphicName = "w.png";
  walker.route.commands = {RouteCommand(2), RouteCommand(28, {1'100'000, 1})};
  walker.routeIndex = 1;
  walker.overlayNames = {"o.png", "", "p.png"};
  CharacterPartFields touch;
  touch.id = 5;
  touch.x = 8;
  touch.y = 4;
  touch.erased = 1;
  map.events = {walker, touch};
  map.reservedInts = {1, 2, 3};
  PlayerPartFields player;
  player.player.x = 4;
  player.player.subX = 3;
  player.stepHistory = {6, 6, 2, 0};
  player.pixelHistory = {{1, 2}, {-3, 0}};
  ByteWriter w;
  w.I16(static_cast<int16_t>(version));
  w.U8(1);
  WriteMapPart(w, map, version);
  WritePlayerPart(w, player, version);
  return w.Take();
}

// Found by fuzzing: a map part of save version 142 that declares a map of
// 6 x 2,097,156 cells without its tiles.
constexpr uint8_t kHugeMapWithoutTiles[] = {
    0x8E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x00, 0x20, 0x00, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF,
    0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xE8,
    0xAA, 0xAD, 0xE3, 0x81, 0xBF, 0xE8, 0xBE, 0xBC, 0xE3, 0x81, 0xBF, 0xE3,
    0x82, 0xA8, 0xE3, 0x83, 0xA9, 0xE3, 0x83, 0xBC, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x5E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x6E, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x40, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x64, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  MapFuzzGameFolder();
  if (size < kHeadBytes) return 0;
  const int16_t version = static_cast<int16_t>(data[0] | (data[1] << 8));
  const bool utf8 = (data[2] & 1) != 0;
  const std::vector<uint8_t> body(data + kHeadBytes, data + size);
  if (DeclaresHugeMapWithoutTiles(body, version)) return 0;
  ResetGameInfo();
  gSystemState = SystemState();
  gRuntimeState.scene = 1;
  gPlayer = Game_Player();

  MapState record;
  LoadBody(body, version, utf8);
  (void)MapState::ReadSaveData(record, false);
  // Written back, whatever was read.
  gSaveStream.BeginPass(true);
  MapState::WriteSaveData(record);

  gMapState = MapState();
  LoadBody(body, version, utf8);
  const bool mapRead = MapState::ReadSaveData(gMapState, true);
  gRuntimeState.scene = 1;
  if (!mapRead) LoadBody(body, version, utf8);
  if (Game_Player::ReadSaveData(gPlayer)) {
    // The loaded state runs a few frames.
    for (int i = 0; i < 4; ++i) {
      MapState::Update(gMapState);
      Game_Player::Update(gPlayer, 1, 1);
    }
  }
  gSaveStream.Release();
  gMapState = MapState();
  gPlayer = Game_Player();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  for (int version : {99, 104, 111, 114, 137, 142}) WriteSeed(dir, "parts-" + std::to_string(version), Seed(version));
  // A map part written without its tiles.
  MapPartFields bare;
  bare.width = 6;
  bare.height = 4;
  bare.tilesSaved = false;
  ByteWriter w;
  w.I16(142);
  w.U8(0);
  WriteMapPart(w, bare, 142);
  WriteSeed(dir, "no-tiles", w.Take());
  WriteSeed(dir, "found-huge-map-without-tiles",
            std::vector<uint8_t>(std::begin(kHugeMapWithoutTiles), std::end(kHugeMapWithoutTiles)));
}
