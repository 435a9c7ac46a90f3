// Any bytes as a database pair: the first two bytes give the length of the
// ".dat" part, the rest is the ".project". Loaded, linked, every name looked up.
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-database-files");
  static ReaderCapture capture;
  // Inputs shorter than two bytes have no length prefix to read.
  if (size < 2) return 0;
  // The first two bytes are a little-endian length, cut to what follows them. With size 10 and
  // bytes 0x10 0x00, the length 16 becomes 8: all of the rest goes to the .dat part and the
  // .project is empty.
  const size_t datSize = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)));
  folder.WriteFile("BasicData/DataBase.dat", std::vector<uint8_t>(data + 2, data + 2 + datSize));
  folder.WriteFile("BasicData/DataBase.project", std::vector<uint8_t>(data + 2 + datSize, data + size));
  // Points file lookups at the temporary folder; the trailing slash joins it to the relative
  // BasicData paths.
  gPathPrefix = folder.Path() + "/";
  // The three databases are reset before loading, so LinkDatabases sees only this input's user
  // database, with empty system and variable databases.
  gUserDb = Database();
  gUserDb.kind = kUserDbKind;
  gUserDb.Load(kUserDbName);
  gSystemDb = Database();
  gVariableDb = Database();
  LinkDatabases();
  // The caps of 50 types, 50 data and 20 fields bound the time an input with huge counts can take.
  for (int t = 0; t < static_cast<int>(gUserDb.contents.size()) && t < 50; ++t) {
    gUserDb.GetTypeName(t);
    for (int d = 0; d < gUserDb.CountData(t) && d < 50; ++d) {
      for (int f = 0; f < gUserDb.CountFields(t) && f < 20; ++f) {
        gUserDb.ReadInt(t, d, f);
        gUserDb.ReadString(t, d, f);
      }
    }
  }
  // Reset again so the loaded data is not kept until the next input.
  gUserDb = Database();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  DatabaseDatContent dat;
  DatabaseDatType type;
  DatabaseDataEntry entry;
  entry.numbers = {7};
  entry.strings = {"a"};
  // The three types are copies of this one object taken as it changes, so changes add up: the
  // second has formatMarker -1 and the third has both that and fieldCountFirst.
  type.content = MakeDatabaseContent({1000, 2000, 3000}, {entry, entry});
  type.content.nameSource = 1;
  dat.types.push_back(type);
  type.content.formatMarker = -1;
  dat.types.push_back(type);
  type.fieldCountFirst = true;
  dat.types.push_back(type);
  const std::vector<DatabaseType> types(3, MakeDatabaseType("T", {"n", "s", "x"}, {"d0", "d1"}));
  for (int form = 0; form < 2; ++form) {
    ScrambledFileOptions options;
    // Form 0 is written plainly with seed byte 0, and form 1 is scrambled with seed byte 5.
    options.scrambled = form == 1;
    options.seeds[0] = static_cast<uint8_t>(form * 5);
    const std::vector<uint8_t> datBytes = WriteDatabaseDat(dat, options);
    const std::vector<uint8_t> project = WriteDatabaseProject(types);
    // The same two-byte little-endian length prefix that the entry point reads back.
    std::vector<uint8_t> seed = {static_cast<uint8_t>(datBytes.size() & 0xFF),
                                 static_cast<uint8_t>(datBytes.size() >> 8)};
    seed.insert(seed.end(), datBytes.begin(), datBytes.end());
    seed.insert(seed.end(), project.begin(), project.end());
    WriteSeed(dir, "pair" + std::to_string(form), seed);
  }
}
