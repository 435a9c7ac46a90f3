// Any bytes as a Variable DB save block, UTF-8 and not, of versions 124 and
// 142, read against a fixture project.
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-database-save");
  static ReaderCapture capture;
  // The folder is static, so the project file is written once and reused by every input.
  static bool written = false;
  if (!written) {
    folder.WriteFile("BasicData/CDataBase.project",
                     WriteDatabaseProject({MakeDatabaseType("T", {"n", "s"}, {"d"}),
                                           MakeDatabaseType("U", {"m"}, {"e"})}));
    written = true;
  }
  gPathPrefix = folder.Path() + "/";
  // Set again for every input, before any read.
  gVariableDbFieldClasses = {{1, 2, 1}, {1}};
  gVariableDbFieldDefaults = {{0, 0, 4}, {9}};
  const std::vector<uint8_t> bytes(data, data + size);
  // Bit 0 of the variant turns on UTF-8 and bit 1 picks version 142 over 124, so variant 3 reads
  // the bytes as UTF-8 of version 142.
  for (int variant = 0; variant < 4; ++variant) {
    // The bytes are loaded again for each variant so that every read starts from the start of the
    // input.
    gSaveStream.LoadBytes(bytes);
    gSaveStream.utf8 = variant & 1;
    gSaveStream.version = (variant & 2) ? 142 : 124;
    Database db;
    db.ReadSaveData();
  }
  gSaveStream.Release();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  Database db;
  DatabaseDataEntry entry;
  entry.numbers = {7};
  entry.strings = {"a"};
  db.contents.push_back(MakeDatabaseContent({1000, 2000}, {entry, entry}));
  // The block is written in two passes, the first begun with true and the second with false. Only
  // what stands written after the second pass becomes the seed.
  gSaveStream.BeginPass(true);
  db.WriteSaveData();
  gSaveStream.BeginPass(false);
  db.WriteSaveData();
  const std::string_view block = gSaveStream.Written();
  WriteSeedText(dir, "block", block);
  // The explicit length 5 keeps the four zero bytes, which a view made from the literal alone
  // would stop before.
  WriteSeedText(dir, "empty", std::string_view("o\0\0\0\0", 5));
}
