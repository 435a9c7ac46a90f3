// Any bytes as Game.dat.
#include <string>
#include <vector>

#include "builder/game_dat_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/records/game_info.h"
#include "fuzz_entry.h"

// Both are static, so one folder lives for the whole run and each input overwrites the same
// Game.dat.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-gamedat");
  static ReaderCapture capture;
  folder.WriteFile("Game.dat", std::vector<uint8_t>(data, data + size));
  // Game info is reset before every load, so nothing read from the previous input carries into
  // this one.
  ResetGameInfo();
  LoadGameInfo(folder.PathOf("Game.dat"), true);
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  GameDatContent content = DefaultGameDat();
  ScrambledFileOptions options;
  options.kind = ScrambledFileKind::kGameDat;
  options.scrambled = false;
  WriteSeed(dir, "plain", WriteGameDat(content, options));
  // After the plain seed, the same content is written scrambled with seeds 1, 2 and 3.
  options.seeds[0] = 1;
  options.seeds[1] = 2;
  options.seeds[2] = 3;
  options.scrambled = true;
  WriteSeed(dir, "scrambled", WriteGameDat(content, options));
  options.utf8 = false;
  content.settingBytes[17] = 0;
  content.settingValues[15] = 12000;
  WriteSeed(dir, "codepage", WriteGameDat(content, options));
  // The last seed keeps the codepage changes and adds an end marker of 0xC4 with the setting bytes
  // cut to 10.
  content.endMarker = 0xC4;
  content.settingBytes.resize(10);
  WriteSeed(dir, "badmarker", WriteGameDat(content, options));
}
