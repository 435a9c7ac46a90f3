// Database speed over a game-sized User DB: loading the ".dat" and
// ".project" pair (plain and scrambled, strings in UTF-8 and in the data
// code page), linking the name indexes, and one type's CSV export and
// import. Figures are Data rows per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "data/data_encoding.h"
#include "data/database/database.h"
#include "data/database/database_csv.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/text_conversion.h"

namespace {

// 40 types of 500 Data in optimised builds; a sanitizer Debug build (which CI
// runs once to see that it works) gets a tenth so its set-up stays short.
#ifdef NDEBUG
constexpr int kDataPerType = 500;
#else
constexpr int kDataPerType = 50;
#endif
constexpr int kTypeCount = 40;
// Field f is a string field when f % 4 == 3, so these 16 fields give 12 numbers and 4 strings, the
// same counts the entry loops in MakeDatabase push; changing one count alone breaks that match.
constexpr int kNumberFields = 12;
constexpr int kStringFields = 4;

struct GameDatabase {
  DatabaseDatContent dat;
  std::vector<DatabaseType> types;
  // Total Data over all types, e.g. 40 x 500 = 20,000 in optimised builds; the load benchmark
  // counts this many items per iteration.
  int rows = 0;
};

// Numbers and short texts as an item or actor table holds them; codePage
// stores the texts as the editor does for games without the UTF-8 mark.
GameDatabase MakeDatabase(bool codePage) {
  GameDatabase db;
  const std::string words[] = {"ポーション", "Hero", "説明文のテキスト、少し長め", "Attack", "剣"};
  for (int t = 0; t < kTypeCount; ++t) {
    std::vector<int32_t> kinds;
    std::vector<std::string> fieldNames;
    for (int f = 0; f < kNumberFields + kStringFields; ++f) {
      const bool number = f % 4 != 3;
      // A number field gets 1000 plus its index among number fields, a string field 2000 plus its
      // index among strings: f = 5 gives 1000 + 5 - 1 = 1004, and f = 7 gives 2000 + 1 = 2001.
      kinds.push_back(number ? 1000 + f - f / 4 : 2000 + f / 4);
      fieldNames.push_back("field" + std::to_string(f));
    }
    std::vector<DatabaseDataEntry> entries(static_cast<size_t>(kDataPerType));
    std::vector<std::string> dataNames;
    for (int d = 0; d < kDataPerType; ++d) {
      DatabaseDataEntry& entry = entries[static_cast<size_t>(d)];
      entry.numbers.clear();
      entry.strings.clear();
      // Values stay within 0..999; d = 2, i = 1 gives (74 + 11) % 1000 = 85.
      for (int i = 0; i < kNumberFields; ++i) entry.numbers.push_back((d * 37 + i * 11) % 1000);
      for (int i = 0; i < kStringFields; ++i) {
        // The word turns with d + i and carries d, so every text in a type differs: d = 7, i = 1
        // gives "Attack7".
        std::string text = words[static_cast<size_t>((d + i) % 5)] + std::to_string(d);
        entry.strings.push_back(codePage ? ConvertUtf8ToCodePage(text, gLocaleNames[kDefaultDataEncoding]) : text);
      }
      dataNames.push_back(words[static_cast<size_t>(d % 5)] + std::to_string(d));
    }
    DatabaseDatType type;
    type.content = MakeDatabaseContent(kinds, entries);
    db.dat.types.push_back(type);
    DatabaseType definition = MakeDatabaseType("Type" + std::to_string(t), fieldNames, dataNames);
    // Data names are converted like the cell texts, so the .project and the .dat use the same
    // encoding.
    if (codePage) {
      for (std::string& name : definition.dataNames) {
        name = ConvertUtf8ToCodePage(name, gLocaleNames[kDefaultDataEncoding]);
      }
    }
    db.types.push_back(definition);
    db.rows += kDataPerType;
  }
  return db;
}

void LoadDatabase(benchmark::State& state, bool scrambled, bool codePage) {
  TempGameFolder folder("vesk-bench-database");
  ReaderCapture capture;
  const GameDatabase source = MakeDatabase(codePage);
  ScrambledFileOptions options;
  options.scrambled = scrambled;
  options.utf8 = !codePage;
  // A seed is set only for the scrambled form; plain files keep the default options.
  if (scrambled) options.seeds[0] = 7;
  folder.WriteFile("BasicData/DataBase.dat", WriteDatabaseDat(source.dat, options));
  folder.WriteFile("BasicData/DataBase.project", WriteDatabaseProject(source.types));
  // Set after the files are written and before the timed loop, so each Load in the loop reads this
  // folder.
  gPathPrefix = folder.Path() + "/";
  for (auto _ : state) {
    Database db;
    db.kind = kUserDbKind;
    if (!db.Load(kUserDbName)) state.SkipWithError("the database did not load");
    // Keeps the loaded contents alive so the load is not optimised away.
    benchmark::DoNotOptimize(db.contents.data());
  }
  state.SetItemsProcessed(state.iterations() * source.rows);
}

void LinkNameIndexes(benchmark::State& state) {
  TempGameFolder folder("vesk-bench-database-link");
  ReaderCapture capture;
  const GameDatabase source = MakeDatabase(false);
  ScrambledFileOptions options;
  options.scrambled = false;
  // The same tables are written as three databases, so one link pass covers three times the rows.
  for (const char* name : {"BasicData/DataBase", "BasicData/SysDataBase", "BasicData/CDataBase"}) {
    folder.WriteFile(std::string(name) + ".dat", WriteDatabaseDat(source.dat, options));
    folder.WriteFile(std::string(name) + ".project", WriteDatabaseProject(source.types));
  }
  gPathPrefix = folder.Path() + "/";
  // Loading happens once, untimed; each iteration times only LinkDatabases over the same loaded
  // data.
  LoadAllDatabases(false);
  for (auto _ : state) LinkDatabases();
  state.SetItemsProcessed(state.iterations() * source.rows * 3);
}

void CsvTransfer(benchmark::State& state, bool import) {
  ReaderCapture capture;
  const GameDatabase source = MakeDatabase(false);
  Database db;
  db.kind = kUserDbKind;
  // The Database is filled in memory, with no files, so only the CSV work is timed.
  for (const DatabaseDatType& type : source.dat.types) db.contents.push_back(type.content);
  db.types = source.types;
  std::string text;
  // One export before timing gives the text that the import form parses again in each iteration.
  WriteCsvRows(db, text, 0, 0, kDataPerType);
  for (auto _ : state) {
    if (import) {
      benchmark::DoNotOptimize(ParseCsvType(db, text, 0, 0, kDataPerType, true));
    } else {
      std::string out;
      WriteCsvRows(db, out, 0, 0, kDataPerType);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Only one type is exported or imported, so each iteration counts kDataPerType rows, not
  // db.rows.
  state.SetItemsProcessed(state.iterations() * kDataPerType);
}

BENCHMARK_CAPTURE(LoadDatabase, plain_utf8, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadDatabase, scrambled_utf8, true, false)->Unit(benchmark::kMillisecond);
// The code-page strings are measured in the scrambled form only.
BENCHMARK_CAPTURE(LoadDatabase, scrambled_code_page, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK(LinkNameIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CsvTransfer, export, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CsvTransfer, import, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
