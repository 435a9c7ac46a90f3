// Loading speed of the game-data readers on generated files: a large map
// with many events, the common events of a big game and the tilesets, each
// scrambled as the editor ships them. Figures are file bytes read per
// second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/map_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "builder/tileset_writer.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/map_def.h"
#include "data/records/tileset_def.h"

namespace {

// Sizes of a large game in optimised builds; a sanitizer Debug build (which
// CI runs once to see that it works) gets a tenth of the events.
#ifdef NDEBUG
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

ScrambledFileOptions Scrambled() {
  ScrambledFileOptions options;
  options.seeds[0] = 0x5A;
  options.seeds[1] = 0x17;
  options.seeds[2] = 0xC3;
  return options;
}

// A command list as events hold them: messages with text codes, variable
// operations, branches and a move route now and then.
std::vector<EventLine> Lines(int count) {
  std::vector<EventLine> lines;
  for (int i = 0; i < count; ++i) {
    EventLine line;
    line.indent = static_cast<uint8_t>(i % 4);
    switch (i % 5) {
      case 0:
        line.args = {101};
        line.strings = {"Hello, \\self[1] here: \\cdb[3:1:2] gold\x01\x04\x0C" "ab"};
        break;
      case 1:
        line.args = {121, 1000000 + i, 0, 5, 0x1000};
        break;
      case 2:
        line.args = {111, 1, 2000000, 3, 0x11};
        break;
      case 3: {
        line.args = {201, 0, 2};
        MoveRoute route;
        route.movementType = 1;
        route.commands.resize(6);
        for (MoveRouteCommand& command : route.commands) command.args = {1, 2};
        line.routes = {route};
        break;
      }
      default:
        line.args = {150, i, 0};
        line.strings = {"picture.png", ""};
    }
    lines.push_back(line);
  }
  lines.push_back(EventLine{});
  return lines;
}

MapDef LargeMap() {
  MapDef map;
  map.properties.name = "Town";
  map.properties.width = 200;
  map.properties.height = 150;
  map.ResizeLayers();
  for (int32_t x = 0; x < 200; ++x) {
    for (int32_t y = 0; y < 150; ++y) {
      map.layers[0][x][y] = (x * 7 + y) % 400;
      if ((x + y) % 9 == 0) map.layers[1][x][y] = 1000 + x;
    }
  }
  for (int i = 0; i < 20 * kScale; ++i) {
    MapEventDef event;
    event.id = i;
    event.name = "Event" + std::to_string(i);
    event.x = i % 200;
    event.y = i % 150;
    event.pageCount = 2;
    event.pages.resize(2);
    for (EventPage& page : event.pages) page.lines = Lines(20);
    map.events.push_back(event);
  }
  return map;
}

CommonEventFileContent CommonEvents() {
  CommonEventFileContent content;
  for (int i = 0; i < 50 * kScale; ++i) {
    CommonEventEntry entry;
    entry.record.name = "Common" + std::to_string(i);
    entry.record.lines = Lines(40);
    entry.form.level = 4;
    content.events.push_back(entry);
  }
  return content;
}

TileSetFileContent TileSets() {
  TileSetFileContent content;
  content.format = 2;
  for (int i = 0; i < 2 * kScale; ++i) {
    TileSetRecord record;
    record.name = "Tiles" + std::to_string(i);
    record.imageNames = {"base.png", "water.png", "lava.png"};
    for (int chip = 0; chip < 8 + 2000; ++chip) {
      record.chipTags.push_back(static_cast<uint8_t>(chip % 7));
      record.chipFlags.push_back(chip % 3 == 0 ? 0x10 : 0x1);
    }
    content.tileSets.push_back(record);
  }
  return content;
}

// A temporary data folder that the readers' path prefix points at.
struct DataFolder {
  explicit DataFolder(const char* name) : folder(name) { gPathPrefix = folder.Path() + "/"; }
  TempGameFolder folder;
  ReaderCapture capture;
};

void BM_LoadMapFile(benchmark::State& state) {
  DataFolder data("vesk-bench-map");
  const std::vector<uint8_t> bytes = WriteMapFile(LargeMap(), Scrambled());
  data.folder.WriteFile("Map.mps", bytes);
  for (auto _ : state) {
    MapDef map;
    if (!LoadMapFile(map, "Map.mps")) state.SkipWithError("the map did not load");
    benchmark::DoNotOptimize(map.events.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadMapFile)->Unit(benchmark::kMillisecond);

void BM_LoadCommonEvents(benchmark::State& state) {
  DataFolder data("vesk-bench-common");
  const std::vector<uint8_t> bytes = WriteCommonEventFile(CommonEvents(), Scrambled());
  data.folder.WriteFile(kCommonEventFileName, bytes);
  for (auto _ : state) {
    gCommonEvents = InitCommonEventList();
    if (!LoadCommonEvents(kCommonEventFileName)) state.SkipWithError("the common events did not load");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  gCommonEvents = InitCommonEventList();
}
BENCHMARK(BM_LoadCommonEvents)->Unit(benchmark::kMillisecond);

void BM_LoadTileSets(benchmark::State& state) {
  DataFolder data("vesk-bench-tilesets");
  const std::vector<uint8_t> bytes = WriteTileSetFile(TileSets(), Scrambled());
  data.folder.WriteFile(kTileSetFileName, bytes);
  for (auto _ : state) {
    if (LoadTileSets() != 1) state.SkipWithError("the tilesets did not load");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  gTileSets = InitTileSetList();
}
BENCHMARK(BM_LoadTileSets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
