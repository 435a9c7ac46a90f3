// Any bytes as a CSV text, counted and stored into a type of a number, a
// string and a field without a value.
#include <string>
#include <vector>

#include "builder/csv_fixture.h"
#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/database/database_csv.h"
#include "fuzz_entry.h"

// A fresh database is built for every input, so one input's parse never sees another's. The same
// text goes through ParseCsvType twice, the two calls differing only in their fourth and last
// arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept for the whole run and cleared after each input.
  static ReaderCapture capture;
  Database db;
  db.kind = kUserDbKind;
  DatabaseDataEntry entry;
  entry.numbers = {0};
  entry.strings = {""};
  // Four entries of one number and one string each, under three field kinds, beside a type T with
  // three field names and four data names.
  db.contents.push_back(MakeDatabaseContent({1000, 2000, 3000}, std::vector<DatabaseDataEntry>(4, entry)));
  db.types.push_back(MakeDatabaseType("T", {"n", "s", "x"}, {"0", "1", "2", "3"}));
  // Views the fuzzer's bytes without copying them, so the view is valid only during this call.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseCsvType(db, text, 0, 0, 100, false);
  ParseCsvType(db, text, 0, 1, 100, true);
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  CsvFixtureOptions noFinal;
  noFinal.finalLineBreak = false;
  // The seeds hold a quoted comma, a doubled quote, an empty line, a line break inside quotes,
  // control bytes, text without a final line break and code-page text.
  const std::vector<std::string> seeds = {
      MakeCsvText("\"n\",\"s\",\"x\",", {"7,\"a,b\",-3,", "1,\"x\"\"y\",2,", "", "4,\"l\ni\",5"}),
      MakeCsvText("h", {"1,a", std::string("2,\"r\x01\x04\x09,\",3")}, noFinal),
      MakeCodePageCsvText("h", {"1,\"あ\",2,"}),
  };
  for (size_t i = 0; i < seeds.size(); ++i) WriteSeedText(dir, "csv" + std::to_string(i), seeds[i]);
}
