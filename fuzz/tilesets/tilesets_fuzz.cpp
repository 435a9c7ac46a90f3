// Any bytes as BasicData/TileSetData.dat.
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/tileset_writer.h"
#include "data/files/start_paths.h"
#include "data/records/tileset_def.h"
#include "fuzz_entry.h"

// Folder and capture are static, so they are made once per process and reused by every input. Each
// run overwrites the tileset file, points gPathPrefix at the folder with a trailing slash, and
// resets gTileSets from InitTileSetList before LoadTileSets reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-tilesets");
  static ReaderCapture capture;
  folder.WriteFile(kTileSetFileName, std::vector<uint8_t>(data, data + size));
  gPathPrefix = folder.Path() + "/";
  gTileSets = InitTileSetList();
  LoadTileSets();
  // The capture is cleared after every input, so nothing it holds carries into the next run.
  capture.Clear();
  return 0;
}

// Writes eight seeds: one plain and one scrambled file for each format from 1 to 4, each holding
// two identical records.
void VeskWriteSeedCorpus(const std::string& dir) {
  for (int format = 1; format <= 4; ++format) {
    TileSetFileContent content;
    content.format = format;
    TileSetRecord record;
    record.name = "Field";
    record.imageNames = {"base.png", "auto1.png"};
    // Formats 1 and 2 get 8, format 3 gets 16 and format 4 gets 32. The chip lists hold that many
    // plus 6, so format 3 gives 22 tags and 22 flags.
    const size_t autotiles = format <= 2 ? 8 : format == 3 ? 16 : 32;
    for (size_t i = 0; i < autotiles + 6; ++i) {
      record.chipTags.push_back(static_cast<uint8_t>(i));
      // Flags alternate by index: i = 0, 3, 6 and so on get 0x10, and every other index gets
      // 0x100.
      record.chipFlags.push_back(static_cast<int32_t>(i % 3 == 0 ? 0x10 : 0x100));
    }
    content.tileSets = {record, record};
    ScrambledFileOptions options;
    options.scrambled = false;
    WriteSeed(dir, "plain" + std::to_string(format), WriteTileSetFile(content, options));
    options.scrambled = true;
    // The first seed byte follows the format number, so each format's scrambled seed is keyed
    // differently.
    options.seeds[0] = static_cast<uint8_t>(format);
    options.seeds[1] = 9;
    WriteSeed(dir, "scrambled" + std::to_string(format), WriteTileSetFile(content, options));
  }
}
