// Commands 251 and 252: CSV export and import with the counts cut to the
// Data and to the 10,000 limit, round trips, refused names and a failing
// write; inserting, removing and copying Data with the Data-name index; and
// prepared lines that, after every operation that moves or frees Data,
// reach the Data that now holds their number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/csv_fixture.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "interpreter/variable_store.h"
#include "platform/fs/plain_file.h"
#include "support/database_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kMark = "\xEF\xBB\xBF";

// Fails every write after the first 8 bytes.
std::atomic<size_t> gBytesWritten{0};
ssize_t FailingWrite(int fd, const void* data, size_t size) {
  if (gBytesWritten >= 8) {
    errno = EIO;
    return -1;
  }
  const size_t part = std::min<size_t>(size, 8 - gBytesWritten);
  gBytesWritten += part;
  return ::write(fd, data, part);
}

class cmd_database_rows : public DatabaseCommandTest {
 protected:
  void SetUp() override {
    DatabaseCommandTest::SetUp();
    fs::create_directories(sandbox_.PathOf("Game"));
    SwitchOnArchiveLayer(sandbox_.PathOf("Game"));
    gExeFolder = sandbox_.PathOf("Game") + "/";
    gGameInfo.stringsAreUtf8 = 1;
  }
  void TearDown() override {
    PlatformSetFileWriteFunction(nullptr);
    ArchiveLayerTerminate();
    gExeFolder.clear();
    gGameInfo.stringsAreUtf8 = -1;
    DatabaseCommandTest::TearDown();
  }

  void WriteGameFile(const std::string& name, std::string_view bytes) { sandbox_.WriteFile("Game/" + name, bytes); }
  std::string GameFile(const std::string& name) {
    if (!fs::exists(sandbox_.PathOf("Game/" + name))) return "<missing>";
    const std::vector<uint8_t> bytes = sandbox_.ReadFile("Game/" + name);
    return {bytes.begin(), bytes.end()};
  }

  void Export(int32_t database, int32_t type, int32_t first, int32_t count, const std::string& file) {
    Run(EventScript().TransferDatabaseCsv(type, first, DatabaseWord(database, kDbExport), count, file));
  }
  void Import(int32_t database, int32_t type, int32_t first, int32_t count, const std::string& file) {
    Run(EventScript().TransferDatabaseCsv(type, first, DatabaseWord(database, kDbImport), count, file));
  }
  void Rows(int32_t operation, int32_t type, int32_t data, int32_t value, int32_t database = kDbVariable) {
    Run(EventScript().InsertOrRemoveData(type, data, DatabaseWord(database, operation), value));
  }
  // Variable DB type 1's prices, Data by Data.
  static std::vector<int32_t> Prices() {
    std::vector<int32_t> prices;
    for (int d = 0; d < gVariableDb.CountData(kItems); ++d) prices.push_back(Get(VariableCell(kItems, d, kPrice)));
    return prices;
  }
  static void NumberPrices() {
    for (int d = 0; d < gVariableDb.CountData(kItems); ++d) Set(VariableCell(kItems, d, kPrice), 100 + d);
  }
  std::vector<std::string> Messages() { return TakeReportMessages(); }

  TempGameFolder sandbox_{"vesk-cmd-db-rows"};
};

// The rows Variable DB type 1 exports for prices p, the other cells at
// their fixture values.
std::string ItemRows(const std::vector<int32_t>& prices) {
  std::string text = kMark + "\"Price\",\"Stock\",\"Note\",\"Weight\",\"Lv\\d[1]\",\r\n";
  for (const int32_t price : prices) text += std::to_string(price) + ",5,\"\",0,0,\r\n";
  return text;
}

TEST_F(cmd_database_rows, ExportCutsTheCountToTheData) {
  NumberPrices();
  Export(kDbVariable, kItems, 3, 100, "Out/items.csv");
  EXPECT_EQ(GameFile("Out/items.csv"), ItemRows({103, 104, 105, 106, 107, 108, 109}));
  // The User DB, two rows, the folders made under the game folder.
  Set(UserCell(1, 2, 0), 30);
  Export(kDbUser, 1, 1, 2, "Out/deep/er/weapons.csv");
  EXPECT_EQ(GameFile("Out/deep/er/weapons.csv"),
            kMark + "\"Attack\",\"Weight\",\"Price\",\"Rank\",\r\n0,0,0,0,\r\n30,0,0,0,\r\n");
  // A first Data past the end: the mark and the header only.
  Export(kDbVariable, 0, 7, 5, "Out/none.csv");
  EXPECT_EQ(GameFile("Out/none.csv"), kMark + "\"Count\",\"Total\",\r\n");
  // A count below 1: nothing at all.
  Export(kDbVariable, 0, 0, 0, "Out/zero.csv");
  EXPECT_EQ(GameFile("Out/zero.csv"), "<missing>");
  EXPECT_TRUE(Messages().empty());
  // A missing type: its report, no file.
  Export(kDbUser, 9, 0, 5, "Out/missing.csv");
  EXPECT_EQ(GameFile("Out/missing.csv"), "<missing>");
  EXPECT_EQ(Messages(), std::vector<std::string>{"このDBにタイプ9は存在しません、対象DBを間違えていないかご確認下さい"});
}

TEST_F(cmd_database_rows, ImportGrowsTheTypeToTheRows) {
  std::vector<std::string> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(std::to_string(500 + i) + ",1,\"r" + std::to_string(i) + "\",2,3,");
  WriteGameFile("In/twenty.csv", MakeCsvText("\"Price\",\"Stock\",\"Note\",\"Weight\",\"Lv\",", rows));
  NumberPrices();
  Import(kDbVariable, kItems, 5, 20, "In/twenty.csv");
  ASSERT_EQ(gVariableDb.CountData(kItems), 25);
  EXPECT_EQ(Get(VariableCell(kItems, 4, kPrice)), 104);
  for (int d = 5; d < 25; ++d) EXPECT_EQ(Get(VariableCell(kItems, d, kPrice)), 500 + d - 5) << d;
  EXPECT_EQ(Text(VariableCell(kItems, 24, kNote)), "r19");
  // A count below the rows: only that many, no growth needed.
  Import(kDbVariable, kItems, 0, 2, "in/TWENTY.CSV");
  EXPECT_EQ(gVariableDb.CountData(kItems), 25);
  EXPECT_EQ(Get(VariableCell(kItems, 1, kPrice)), 501);
  EXPECT_EQ(Get(VariableCell(kItems, 2, kPrice)), 102);
  // Near the limit: the type stops at 10,000 Data.
  Import(kDbVariable, kItems, 9'990, 20, "In/twenty.csv");
  ASSERT_EQ(gVariableDb.CountData(kItems), 10'000);
  EXPECT_EQ(Get(VariableCell(kItems, 9'999, kPrice)), 509);
  // At the limit or past it: nothing.
  Import(kDbVariable, kItems, 10'000, 20, "In/twenty.csv");
  Set(V(3), 2'000'000'000);
  Run(EventScript().TransferDatabaseCsv(kItems, V(3), DatabaseWord(kDbVariable, kDbImport), 20, "In/twenty.csv"));
  EXPECT_EQ(gVariableDb.CountData(kItems), 10'000);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(cmd_database_rows, RoundTripOfQuotesCommasAndLineBreaks) {
  const std::vector<std::string> notes = {"say \"hi\"", "a,b", "two\r\nlines", "", "日本"};
  for (size_t d = 0; d < notes.size(); ++d) {
    SetText(VariableCell(kItems, static_cast<int32_t>(d), kNote), notes[d]);
  }
  NumberPrices();
  Export(kDbVariable, kItems, 0, 5, "RoundTrip.csv");
  const std::string written = GameFile("RoundTrip.csv");
  EXPECT_NE(written.find("\"say \"\"hi\"\"\""), std::string::npos) << written;
  for (int d = 0; d < 5; ++d) {
    Set(VariableCell(kItems, d, kPrice), 0);
    SetText(VariableCell(kItems, d, kNote), "");
  }
  Import(kDbVariable, kItems, 0, 5, "RoundTrip.csv");
  for (size_t d = 0; d < notes.size(); ++d) {
    EXPECT_EQ(Text(VariableCell(kItems, static_cast<int32_t>(d), kNote)), notes[d]) << d;
    EXPECT_EQ(Get(VariableCell(kItems, static_cast<int32_t>(d), kPrice)), 100 + static_cast<int32_t>(d));
  }
  EXPECT_EQ(GameFile("RoundTrip.csv"), written);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(cmd_database_rows, FileNamesAreExpandedAndKeptInsideTheGame) {
  Set(V(1), 3);
  Export(kDbVariable, 0, 0, 3, "\\v[1].csv");
  EXPECT_NE(GameFile("3.csv"), "<missing>");
  const std::vector<std::string> before = Snapshot();
  for (const std::string name : {"../x.csv", "/x.csv", "C:x.csv"}) {
    Export(kDbVariable, 0, 0, 3, name);
    Import(kDbVariable, 0, 0, 3, name);
    const std::vector<CapturedReport> shown = TakeReports();
    ASSERT_EQ(shown.size(), 2u) << name;
    for (const CapturedReport& report : shown) {
      EXPECT_EQ(report.line1, "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
      EXPECT_EQ(report.line2, name);
      EXPECT_EQ(report.line3, Location());
    }
  }
  EXPECT_FALSE(fs::exists(sandbox_.PathOf("x.csv")));
  EXPECT_FALSE(fs::exists("/x.csv"));
  EXPECT_EQ(Snapshot(), before);
  // Only the Game folder and its one file.
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox_.Path()), fs::directory_iterator()), 1);
}

TEST_F(cmd_database_rows, AMissingFileIsReportedOnce) {
  Import(kDbVariable, kItems, 5, 20, "In/none.csv");
  const std::vector<CapturedReport> shown = TakeReports();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1, "読み込みエラー");
  EXPECT_EQ(shown[0].line2, "データファイル In/none.csv がありません");
  EXPECT_EQ(gVariableDb.CountData(kItems), 10);
}

TEST_F(cmd_database_rows, AFailedExportKeepsTheOldFile) {
  WriteGameFile("Out/keep.csv", "old rows");
  gBytesWritten = 0;
  PlatformSetFileWriteFunction(FailingWrite);
  Export(kDbVariable, kItems, 0, 10, "Out/keep.csv");
  PlatformSetFileWriteFunction(nullptr);
  EXPECT_EQ(GameFile("Out/keep.csv"), "old rows");
  const std::vector<CapturedReport> shown = TakeReports();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1, "Out/keep.csvに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
  EXPECT_EQ(shown[0].line2, Location());
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox_.PathOf("Game/Out")), fs::directory_iterator()), 1);
}

TEST_F(cmd_database_rows, DatabaseSelectionsAndNegativeNumbers) {
  WriteGameFile("In/one.csv", "h\r\n1,\r\n");
  const std::vector<std::string> before = Snapshot();
  Export(3, 0, 0, 3, "Out/bad.csv");
  Import(15, 0, 0, 3, "In/one.csv");
  for (const int32_t database : {kDbSystem, kDbUser}) {
    for (const int32_t operation : {kDbInsert, kDbRemove, kDbCopy}) Rows(operation, kItems, 0, 1, database);
  }
  Export(kDbVariable, -1, -2, 3, "Out/bad.csv");
  Rows(kDbInsert, -1, -2, 3);
  const std::string csv = "DB操作：CSV読み書き　データベース指定がおかしいです";
  const std::string cdb = "DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません";
  const std::string type = "DB操作：タイプ番号がマイナスです！";
  const std::string data = "DB操作：データ番号がマイナスです！ => データ -2";
  EXPECT_EQ(Messages(), (std::vector<std::string>{csv, csv, cdb, cdb, cdb, cdb, cdb, cdb, type, data, type, data}));
  EXPECT_EQ(GameFile("Out/bad.csv"), "<missing>");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(cmd_database_rows, Insert) {
  NumberPrices();
  Rows(kDbInsert, kItems, 2, 3);
  EXPECT_EQ(Prices(), (std::vector<int32_t>{100, 101, 0, 0, 0, 102, 103, 104, 105, 106, 107, 108, 109}));
  // Inserted Data start at their defaults.
  EXPECT_EQ(Get(VariableCell(kItems, 2, kStock)), kStockDefault);
  // Past the end: grown to the position first.
  Rows(kDbInsert, 0, 12, 3);
  EXPECT_EQ(gVariableDb.CountData(0), 15);
  // Cut to the limit: 2 of 5 fit into 9,998.
  gVariableDb.GrowType(0, 9'998);
  Rows(kDbInsert, 0, 0, 5);
  EXPECT_EQ(gVariableDb.CountData(0), 10'000);
  Rows(kDbInsert, 0, 0, 5);
  Rows(kDbInsert, kItems, 20, 0);
  Rows(kDbInsert, kItems, 20, -1);
  EXPECT_EQ(gVariableDb.CountData(0), 10'000);
  EXPECT_EQ(gVariableDb.CountData(kItems), 13);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(cmd_database_rows, RemoveAndTheNameIndex) {
  NumberPrices();
  Rows(kDbRemove, kItems, 8, 4);
  EXPECT_EQ(Prices(), (std::vector<int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));
  Rows(kDbRemove, kItems, 2, 0);
  Rows(kDbRemove, kItems, 2, -1);
  Rows(kDbRemove, kItems, 8, 1);
  EXPECT_EQ(gVariableDb.CountData(kItems), 8);

  // Two from position 1 of 5: old 3 and 4 move to 1 and 2; their names
  // follow, the removed ones are gone.
  gVariableDb.GrowType(kItems, 5);
  Rows(kDbRemove, kItems, 1, 2);
  EXPECT_EQ(Prices(), (std::vector<int32_t>{100, 103, 104}));
  const NameIndex& names = gDataNameIndex[kVariableDbSelector][kItems];
  EXPECT_EQ(names.at("Item0"), 0);
  EXPECT_EQ(names.at("Item1"), -1);
  EXPECT_EQ(names.at("Item2"), -1);
  EXPECT_EQ(names.at("Item3"), 1);
  EXPECT_EQ(names.at("Item4"), 2);
  // Inserting moves the names after the position up.
  Rows(kDbInsert, kItems, 1, 2);
  EXPECT_EQ(names.at("Item3"), 3);
  EXPECT_EQ(names.at("Item0"), 0);
  // By name: "Item3" is Data 3 now.
  Run(EventScript().InsertOrRemoveData(0, 0, DatabaseWord(kDbVariable, kDbRemove, 0, 0, kDbTypeName | kDbDataName),
                                       1, DatabaseNames{"Items", "Item3", ""}));
  EXPECT_EQ(Prices(), (std::vector<int32_t>{100, 0, 0, 104}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(cmd_database_rows, Copy) {
  NumberPrices();
  SetText(VariableCell(kItems, 1, kNote), "copied");
  Rows(kDbCopy, kItems, 12, 1);
  ASSERT_EQ(gVariableDb.CountData(kItems), 13);
  EXPECT_EQ(Get(VariableCell(kItems, 12, kPrice)), 101);
  EXPECT_EQ(Text(VariableCell(kItems, 12, kNote)), "copied");
  // A negative source is Data 0.
  Rows(kDbCopy, kItems, 3, -5);
  EXPECT_EQ(Get(VariableCell(kItems, 3, kPrice)), 100);
  EXPECT_TRUE(Messages().empty());
  // Refused: a source past the Data, a destination past 9,999, a missing
  // type.
  const std::vector<std::string> before = Snapshot();
  Rows(kDbCopy, kItems, 2, 13);
  Rows(kDbCopy, kItems, 10'000, 1);
  Rows(kDbCopy, 9, 0, 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "DB操作：データのコピーに失敗しました (タイプ1 コピー先2 コピー元13)",
                            "DB操作：データのコピーに失敗しました (タイプ1 コピー先10000 コピー元1)",
                            "DB操作：データのコピーに失敗しました (タイプ9 コピー先0 コピー元0)",
                        }));
  EXPECT_EQ(Snapshot(), before);
}

// The speed-up pass prepares a write and a read of Items Data n before a
// line moves, grows or frees the rows; run after it, both reach the Data
// that now holds number n (and AddressSanitizer sees no stale cell).
TEST_F(cmd_database_rows, PreparedLinesReachTheDataNowAtTheirNumber) {
  std::vector<std::string> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(std::to_string(500 + i) + ",1,\"\",2,3,");
  WriteGameFile("In/twelve.csv", MakeCsvText("\"Price\",\"Stock\",\"Note\",\"Weight\",\"Lv\",", rows));
  const auto rowsLine = [](int32_t operation, int32_t data, int32_t value) {
    return EventScript().InsertOrRemoveData(kItems, data, DatabaseWord(kDbVariable, operation), value);
  };
  const struct {
    const char* what;
    int32_t grownTo;  // the type's Data before the move (10 or more)
    EventScript move;
    int32_t data;
    int32_t price;  // the price of the Data now at that number
  } cases[] = {
      {"insert 3 at 2", 10, rowsLine(kDbInsert, 2, 3), 7, 104},
      {"remove 4 at 2", 10, rowsLine(kDbRemove, 2, 4), 3, 107},
      {"copy 1 onto 12", 10, rowsLine(kDbCopy, 12, 1), 12, 101},
      {"an import that grows the type", 10,
       EventScript().TransferDatabaseCsv(kItems, 0, DatabaseWord(kDbVariable, kDbImport), 12, "In/twelve.csv"), 11,
       511},
      {"a re-initialise from 30 Data", 30,
       EventScript().OperateDatabase(kItems, kDbReinitialise, 0, DatabaseWord(kDbVariable, kDbWrite), 0), 25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetVariableDb();
    gVariableDb.GrowType(kItems, c.grownTo);
    NumberPrices();
    EventScript script = c.move;
    script.OperateDatabase(kItems, c.data, kPrice, DatabaseWord(kDbVariable, kDbWrite, 1), 1000);
    script.OperateDatabase(kItems, c.data, kPrice, DatabaseWord(kDbVariable, kDbRead), V(5));
    RunPrepared(script);
    EXPECT_EQ(gCommonEvents[0].lines[1].args[0], 250100);
    EXPECT_EQ(gCommonEvents[0].lines[2].args[0], 250101);
    EXPECT_EQ(Get(VariableCell(kItems, c.data, kPrice)), c.price + 1000);
    EXPECT_EQ(Get(V(5)), c.price + 1000);
    EXPECT_TRUE(Messages().empty());
  }
}

}  // namespace
