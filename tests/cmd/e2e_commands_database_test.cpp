// The database commands in the real player, headless: an auto-run common
// event writes cells of the Variable DB and the User DB (by number and by
// name), reads cells, counts and names into a "Results" type and string
// variables, inserts, removes and copies Data, reads by a name whose Data
// moved, writes through a line the speed-up pass prepared before the Data
// moved, imports In/import.csv (quotes, commas, CR LF) into a type that
// grows to take it, exports three types into Out/ and tries two names
// outside the game folder, each refused with one report.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/csv_fixture.h"
#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kDumpName = "vars.bin";
constexpr int32_t kDone = 2'000'099;
const std::string kMark = "\xEF\xBB\xBF";
constexpr const char* kRefusal = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

// Variable DB types.
constexpr int32_t kItems = 0;
constexpr int32_t kResults = 1;
constexpr int32_t kImported = 2;
constexpr int32_t kMods = 3;
constexpr int32_t kResultFields = 8;

constexpr int32_t VariableCell(int32_t type, int32_t data, int32_t field) {
  return 1'100'000'000 + type * 1'000'000 + data * 100 + field;
}
constexpr int32_t Result(int32_t field) { return VariableCell(kResults, 0, field); }
constexpr int32_t S(int32_t n) { return 3'000'000 + n; }
// A normal variable the event leaves 0.
constexpr int32_t kZeroVariable = 2'000'050;

DatabaseDataEntry Entry(std::vector<int32_t> numbers, std::vector<std::string> strings) {
  DatabaseDataEntry entry;
  entry.numbers = std::move(numbers);
  entry.strings = std::move(strings);
  return entry;
}

void AddType(GameDatabaseFiles& db, const std::string& name, const std::vector<int32_t>& kinds,
             const std::vector<std::string>& fieldNames, const std::vector<std::string>& dataNames,
             const std::vector<DatabaseDataEntry>& entries) {
  DatabaseDatType type;
  type.content = MakeDatabaseContent(kinds, entries);
  db.dat.types.push_back(type);
  db.definitions.push_back(MakeDatabaseType(name, fieldNames, dataNames));
}

std::vector<EventLine> EventLines() {
  EventScript script;
  const auto read = [&](int32_t db, int32_t type, int32_t data, int32_t field, int32_t target, int32_t flags = 0,
                        const std::optional<DatabaseNames>& names = {}) {
    script.OperateDatabase(type, data, field, DatabaseWord(db, kDbRead, 0, 0, flags), target, "", names);
  };
  // Writes: Items' Potion price + 5, the hero's level = 30, Tent's stock
  // x 10 by names; a mod by 0 unprepared (the operand named through a
  // variable, which the speed-up pass leaves alone: 0) and prepared (1).
  script.OperateDatabase(kItems, 0, 0, DatabaseWord(kDbVariable, kDbWrite, 1), 5);
  script.OperateDatabase(0, 0, 1, DatabaseWord(kDbUser, kDbWrite), 30);
  script.OperateDatabase(0, 0, 0, DatabaseWord(kDbVariable, kDbWrite, 3, 0, kDbTypeName | kDbDataName | kDbFieldName),
                         10, "", DatabaseNames{"Items", "Tent", "Stock"});
  script.OperateDatabase(kMods, 0, 0, DatabaseWord(kDbVariable, kDbWrite, 5, 1), kZeroVariable);
  script.OperateDatabase(kMods, 1, 0, DatabaseWord(kDbVariable, kDbWrite, 5), 0);
  // Reads: a User DB cell, counts, a type number by name, names.
  read(kDbUser, 0, 0, 1, Result(0));
  read(kDbVariable, kItems, kDbCount, 0, Result(1));
  read(kDbVariable, kItems, 0, kDbCount, Result(2));
  read(kDbSystem, 1, kDbCount, 0, Result(3));
  read(kDbVariable, 0, kDbName, kDbName, Result(4), kDbTypeName, DatabaseNames{"Imported", "", ""});
  read(kDbVariable, kItems, kDbName, kDbName, S(1));
  read(kDbVariable, kItems, 2, kDbName, S(2));
  read(kDbVariable, kItems, kDbName, 2, S(3));
  // Rows: two inserted at 1, one removed at 0, Data 2 copied onto 9; then
  // Tent's price read by its name, which moved with it.
  script.InsertOrRemoveData(kItems, 1, DatabaseWord(kDbVariable, kDbInsert), 2);
  script.InsertOrRemoveData(kItems, 0, DatabaseWord(kDbVariable, kDbRemove), 1);
  script.InsertOrRemoveData(kItems, 9, DatabaseWord(kDbVariable, kDbCopy), 2);
  // A prepared write after the rows moved: Data 3 is Elixir now.
  script.OperateDatabase(kItems, 3, 0, DatabaseWord(kDbVariable, kDbWrite, 1), 1000);
  read(kDbVariable, 0, 0, 0, Result(5), kDbTypeName | kDbDataName, DatabaseNames{"Items", "Tent", ""});
  // CSV: the import grows Imported to 4 Data; three exports; two names
  // outside the game folder.
  script.TransferDatabaseCsv(kImported, 1, DatabaseWord(kDbVariable, kDbImport), 10, "In/import.csv");
  script.TransferDatabaseCsv(kItems, 0, DatabaseWord(kDbVariable, kDbExport), 100, "Out/items.csv");
  script.TransferDatabaseCsv(kImported, 0, DatabaseWord(kDbVariable, kDbExport), 100, "Out/imported.csv");
  script.TransferDatabaseCsv(0, 0, DatabaseWord(kDbUser, kDbExport), 100, "Out/actors.csv");
  script.TransferDatabaseCsv(kItems, 0, DatabaseWord(kDbVariable, kDbExport), 100, "../escape.csv");
  script.TransferDatabaseCsv(kItems, 0, DatabaseWord(kDbVariable, kDbImport), 100, "/x.csv");
  script.OperateVariable(kDone, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  return script.Lines();
}

void BuildGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  options.variableSetSizes = {100, 0};
  GameFolderContent game = StartupGameContent(options);
  GameDatabaseFiles& variableDb = game.databases->variableDb;
  variableDb = GameDatabaseFiles();
  const std::vector<std::string> items = {"Potion", "Ether", "Elixir", "Herb", "Tent", "Bomb"};
  std::vector<DatabaseDataEntry> itemRows;
  for (int32_t i = 0; i < 6; ++i) {
    itemRows.push_back(Entry({10 * (i + 1), i + 1}, {std::string(1, static_cast<char>('a' + i))}));
  }
  AddType(variableDb, "Items", {1000, 1001, 2000}, {"Price", "Stock", "Note"}, items, itemRows);
  std::vector<int32_t> resultKinds;
  std::vector<std::string> resultNames;
  for (int32_t f = 0; f < kResultFields; ++f) {
    resultKinds.push_back(1000 + f);
    resultNames.push_back("R" + std::to_string(f));
  }
  AddType(variableDb, "Results", resultKinds, resultNames, {"Run"},
          {Entry(std::vector<int32_t>(kResultFields, -1), {})});
  AddType(variableDb, "Imported", {2000, 1000}, {"Name", "Qty"}, {"Old"}, {Entry({0}, {"old"})});
  AddType(variableDb, "Mods", {1000}, {"Value"}, {"Unprepared", "Prepared"}, {Entry({10}, {}), Entry({10}, {})});

  SetOnlyAutoRunCommonEvent(game, EventLines(), kDone);
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  folder.WriteFile("In/import.csv",
                   MakeCsvText("\"Name\",\"Qty\",", {"\"say \"\"hi\"\"\",3,", "\"two\r\nlines\",4,", "\"a,b\",5,"}));
}

// The Variable DB's number cells and the string variables the dump lists.
std::map<std::string, std::string> DumpItems(const std::string& dump) {
  std::map<std::string, std::string> items;
  size_t at = 0;
  while (at < dump.size()) {
    const size_t end = dump.find('\n', at);
    const std::string line = dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? dump.size() : end + 1;
    const size_t value = line.find(" value=");
    const size_t quote = line.find(" \"");
    if (line.rfind("cell ", 0) == 0 && value != std::string::npos) {
      items[line.substr(0, value)] = line.substr(value + 7);
    } else if (line.rfind("string ", 0) == 0 && quote != std::string::npos) {
      items[line.substr(0, quote)] = line.substr(quote + 1);
    }
  }
  return items;
}

std::string Cell(int32_t type, int32_t data, int32_t field) {
  return "cell type=" + std::to_string(type) + " data=" + std::to_string(data) + " field=" + std::to_string(field);
}

TEST(cmd_e2e_commands_database, CellsNamesCountsRowsAndCsvFiles) {
  TempGameFolder folder("vesk-e2e-database");
  BuildGame(folder);
  const std::filesystem::path parent = std::filesystem::path(folder.Path()).parent_path();
  const bool escapeExisted = std::filesystem::exists(parent / "escape.csv");
  InputScriptWriter input;
  // Confirm held: every report is dismissed.
  input.KeyDown(0, "Z");
  folder.WriteFile("input.txt", input.Script());
  const SubprocessResult run = RunSubprocess(
      VESK_PLAYER, {}, folder.Path(), HeadlessPlayerEnvironment(60, folder.PathOf("input.txt"), kDumpName), 120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;

  std::string out;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  const std::map<std::string, std::string> items = DumpItems(out);
  const auto at = [&](const std::string& key) {
    const auto found = items.find(key);
    return found != items.end() ? found->second : "<none>";
  };
  // Reads: the hero's level, 6 Data, 3 fields, 2 BGM rows, type 2.
  const std::vector<std::string> results = {"30", "6", "3", "2", "2", "50", "-1", "-1"};
  for (int32_t f = 0; f < kResultFields; ++f) EXPECT_EQ(at(Cell(kResults, 0, f)), results[f]) << f;
  EXPECT_EQ(at("string 1"), "\"Items\"");
  EXPECT_EQ(at("string 2"), "\"Elixir\"");
  EXPECT_EQ(at("string 3"), "\"Note\"");
  // Mod by 0: 0 in the general form, 1 in the prepared one.
  EXPECT_EQ(at(Cell(kMods, 0, 0)), "0");
  EXPECT_EQ(at(Cell(kMods, 1, 0)), "1");

  // Items after the rows moved: two new Data, Potion removed, Ether copied
  // onto Data 9.
  const std::string empty = "0,0,\"\",\r\n";
  const std::string ether = "20,2,\"b\",\r\n";
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/items.csv")),
            kMark + "\"Price\",\"Stock\",\"Note\",\r\n" + empty + empty + ether + "1030,3,\"c\",\r\n" +
                "40,4,\"d\",\r\n" + "50,50,\"e\",\r\n" + "60,6,\"f\",\r\n" + empty + empty + ether);
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/imported.csv")),
            kMark + "\"Name\",\"Qty\",\r\n\"old\",0,\r\n\"say \"\"hi\"\"\",3,\r\n\"two\r\nlines\",4,\r\n\"a,b\",5,\r\n");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Out/actors.csv")), kMark + "\"Name\",\"Level\",\r\n\"Hero\",30,\r\n");
  EXPECT_EQ(at(Cell(kImported, 3, 1)), "5");

  EXPECT_EQ(std::filesystem::exists(parent / "escape.csv"), escapeExisted);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("escape.csv")));
  const std::string log = ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  EXPECT_EQ(CountOccurrences(log, kRefusal), 2u) << log;
  EXPECT_EQ(CountOccurrences(log, "DB"), 0u) << log;
}

TEST(cmd_e2e_commands_database, TheDemoShopWritesItsInventory) {
  TempGameFolder folder("vesk-e2e-demo-shop");
  StartupGameOptions options;
  options.startUpCommonEvents = true;
  options.shop = true;
  options.variableSetSizes = {100, 20};
  BuildGameFolder(folder, StartupGameContent(options), GameFolderForm::kPlain);
  folder.WriteFile(kDemoShopCsv, DemoShopCsvText());
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {}, folder.Path(), HeadlessPlayerEnvironment(10, "", ""), 120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(ReadWholeFile(folder.PathOf(kDemoInventoryCsv)),
            kMark + "\"Item\",\"Price\",\"Stock\",\r\n\"Potion\",50,10,\r\n\"Ether\",120,5,\r\n"
                    "\"Tent, large\",300,2,\r\n\"Elixir\",500,1,\r\n\"Potion\",50,15,\r\n");
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Game_ErrorLog.txt")), "");
}

}  // namespace
