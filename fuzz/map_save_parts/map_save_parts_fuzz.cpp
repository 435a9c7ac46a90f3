// The map's save parts from any bytes: a save version (int16), a flag byte
// (bit 0: the strings are UTF-8), then a body read as the map part into a
// save record, again as the live map part (entering the saved map of a
// small builder game first), then the player part after it.
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/save_part_writer.h"
#include "builder/seed_corpus_writer.h"
#include "data/records/game_info.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"
#include "map/map_state.h"
#include "map_fuzz_game.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kHeadBytes = 3;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  MapFuzzGameFolder();
  if (size < kHeadBytes) return 0;
  const int16_t version = static_cast<int16_t>(data[0] | (data[1] << 8));
  const bool utf8 = (data[2] & 1) != 0;
  const std::vector<uint8_t> body(data + kHeadBytes, data + size);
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
}
