// Any bytes as a map file.
#include <string>
#include <vector>

#include "builder/map_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/map_def.h"
#include "fuzz_entry.h"

namespace {

// A 3 x 2 map with one filled cell and three events. Each event has two pages, and only the second
// is filled: a route command, and a talk, a move and an empty line.
MapDef SampleMap() {
  MapDef map;
  map.properties.name = "Town";
  map.properties.width = 3;
  map.properties.height = 2;
  map.ResizeLayers();
  map.layers[0][1][1] = 7;
  // Ids 4, 1, 4: unsorted, with a duplicate.
  for (int32_t id : {4, 1, 4}) {
    MapEventDef event;
    event.id = id;
    event.name = "Ev";
    event.pageCount = 2;
    event.pages.resize(2);
    EventPage& page = event.pages[1];
    page.conditionFlags[0] = 0x21;
    page.route.commands.resize(1);
    page.route.commands[0].args = {1, 2};
    page.route.commands[0].text = "go";
    EventLine talk;
    talk.args = {101, 0};
    // The literal is split so that "ab" is not read as more hex digits of the \x0C escape.
    talk.strings = {"Hello\x01\x04\x0C" "ab"};
    EventLine move;
    move.args = {201, 1};
    move.routes.resize(1);
    EventLine end;
    page.lines = {talk, move, end};
    map.events.push_back(event);
  }
  return map;
}

}  // namespace

// Each run writes the input over Map.mps in a folder made once per process, points gPathPrefix at
// it, and loads the file into a fresh MapDef.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-mapfile");
  static ReaderCapture capture;
  folder.WriteFile("Map.mps", std::vector<uint8_t>(data, data + size));
  gPathPrefix = folder.Path() + "/";
  MapDef map;
  LoadMapFile(map, "Map.mps");
  capture.Clear();
  return 0;
}

// Three seeds: plain; one written with version letter 'f' and no layers; and one scrambled with
// seeds 9, 8 and 7.
void VeskWriteSeedCorpus(const std::string& dir) {
  const MapDef map = SampleMap();
  ScrambledFileOptions options;
  options.scrambled = false;
  WriteSeed(dir, "plain", WriteMapFile(map, options));
  WriteSeed(dir, "nolayers", WriteMapFile(map, options, {.versionLetter = 'f', .writeLayers = false, .eventCount = {}}));
  options.scrambled = true;
  options.seeds[0] = 9;
  options.seeds[1] = 8;
  options.seeds[2] = 7;
  WriteSeed(dir, "scrambled", WriteMapFile(map, options));
}
