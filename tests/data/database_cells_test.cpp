// Cell access, names and the shape operations, with every report seen.
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_services.h"
#include "data/runtime_services.h"

namespace {

// Holds the three lines passed to the runtime error handler; the defaulted == lets whole report
// lists be compared.
struct Report {
  std::string line1, line2, line3;
  bool operator==(const Report&) const = default;
};

DatabaseDataEntry Entry(std::vector<int32_t> numbers, std::vector<std::string> strings) {
  DatabaseDataEntry entry;
  entry.numbers = std::move(numbers);
  entry.strings = std::move(strings);
  return entry;
}

// One type: field 0 number (default 5), field 1 string, field 2 kind 3000;
// three Data.
Database MakeDb(int kind) {
  Database db;
  db.kind = kind;
  db.contents.push_back(MakeDatabaseContent({1000, 2000, 3000}, {Entry({1}, {"a"}), Entry({2}, {"b"}),
                                                                  Entry({3}, {"c"})}));
  DatabaseType type = MakeDatabaseType("T", {"num", "str", "odd"}, {"d0", "d1", "d2"});
  type.fieldDefaults = {5, 0, 0};
  db.types.push_back(type);
  return db;
}

// Language 0 selects the report texts checked below. Each report gets "PLACE" as its place, and
// the handler records every report and requires the flush flag. TearDown clears both hooks,
// gVariableDb and the name indexes, so no state reaches the next test.
class data_database_cells : public ::testing::Test {
 protected:
  void SetUp() override {
    gMessageLanguage = 0;
    gDatabaseReadError = 0;
    SetDatabaseErrorPlaceSource([] { return std::string("PLACE"); });
    SetRuntimeErrorHandler([this](bool flush, std::string_view a, std::string_view b, std::string_view c) {
      EXPECT_TRUE(flush);
      reports.push_back({std::string(a), std::string(b), std::string(c)});
    });
  }
  void TearDown() override {
    gMessageLanguage = 1;
    SetDatabaseErrorPlaceSource(nullptr);
    SetRuntimeErrorHandler(nullptr);
    gVariableDb = Database();
    for (auto& maps : gDataNameIndex) maps.clear();
  }
  std::vector<Report> reports;
};

// Missing Data in the User DB returns the field's default 5, reports it and sets
// gDatabaseReadError. The type is checked first, then the Data, then the field, and only the first
// failure is reported. Type 1 with Data 99 names the type, and Data -1 with field 99 names the
// Data.
TEST_F(data_database_cells, ReadChecksInOrderWithTheirReports) {
  Database user = MakeDb(kUserDbKind);
  EXPECT_EQ(user.ReadInt(0, 1, 0), 2);
  EXPECT_EQ(user.ReadString(0, 2, 1), "c");
  EXPECT_TRUE(reports.empty());
  // Missing Data of the User DB: reported, the field's default.
  EXPECT_EQ(user.ReadInt(0, 5, 0), 5);
  EXPECT_EQ(gDatabaseReadError, 1);
  // A bad type wins over a bad Data; a bad Data over a bad field.
  EXPECT_EQ(user.ReadInt(1, 99, 99), 0);
  EXPECT_EQ(user.ReadString(0, -1, 99), "<<ERROR>>");
  EXPECT_EQ(user.ReadInt(0, 0, 3), 0);
  const std::vector<Report> expected = {
      {"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 5 を読みに行っています", "PLACE", ""},
      {"【ユーザDB】エラー：存在しないタイプ番号 1 を読みに行っています", "PLACE", ""},
      {"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 -1 を読みに行っています", "PLACE", ""},
      {"エラー：存在しない内容番号を読みに行っています", "【ユーザDB】タイプ 0 データ番号0 項目3(Max3種)", "PLACE"}};
  EXPECT_EQ(reports, expected);
  // Wrong classes are silent.
  reports.clear();
  gDatabaseReadError = 0;
  EXPECT_EQ(user.ReadInt(0, 0, 1), 0);
  EXPECT_EQ(user.ReadString(0, 0, 0), "<<ERROR>>");
  EXPECT_EQ(user.ReadString(0, 0, 2), "<<ERROR>>");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(gDatabaseReadError, 0);
  std::string filled;
  // The optional out string receives the same value that is returned.
  EXPECT_EQ(user.ReadString(0, 1, 1, &filled), "b");
  EXPECT_EQ(filled, "b");
}

// The database's name in brackets at the start of the first line follows its kind; an unknown kind
// such as 7 is named "Error DB".
TEST_F(data_database_cells, ReportsNameTheDatabaseByKind) {
  const std::vector<std::pair<int, std::string>> cases = {
      {kUserDbKind, "ユーザDB"}, {kVariableDbKind, "可変DB"}, {kSystemDbKind, "システムDB"}, {7, "Error DB"}};
  for (const auto& [kind, name] : cases) {
    Database db = MakeDb(kind);
    db.ReadInt(4, 0, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().line1, "【" + name + "】エラー：存在しないタイプ番号 4 を読みに行っています");
  }
}

// Past the Variable DB's end, reads are silent: a number field gives its default 5, a string field
// "", and a wrong class or field "<<ERROR>>".
TEST_F(data_database_cells, VariableDbPastTheEndIsSilentAndWithoutTypesReports) {
  Database variable = MakeDb(kVariableDbKind);
  EXPECT_EQ(variable.ReadInt(0, 7, 0), 5);
  EXPECT_EQ(variable.ReadString(0, 7, 1), "");
  EXPECT_EQ(variable.ReadString(0, 7, 0), "<<ERROR>>");
  EXPECT_EQ(variable.ReadString(0, 7, 9), "<<ERROR>>");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(gDatabaseReadError, 0);

  // With no types at all, each of the four reads and writes gives the same three-line report and
  // sets the error flag. The writes still return true but store nothing.
  Database empty;  // a save that held no Variable DB
  EXPECT_EQ(empty.ReadInt(0, 0, 0), 0);
  EXPECT_EQ(empty.ReadString(0, 0, 0), "<<ERROR>>");
  EXPECT_TRUE(empty.WriteInt(0, 0, 0, 1));
  EXPECT_TRUE(empty.WriteString(0, 0, 0, "x"));
  ASSERT_EQ(reports.size(), 4u);
  for (const Report& report : reports) {
    EXPECT_EQ(report, (Report{"【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！",
                              "※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには可変DBが保存されません",
                              "PLACE"}));
  }
  EXPECT_EQ(gDatabaseReadError, 1);
  EXPECT_TRUE(empty.contents.empty());
}

// Writes store only within range and into a field of their own class; every refusal returns false
// without a report. CountData gives -1 for a missing type, CountFields 0, and name lookups give
// "×NoData" past the end.
TEST_F(data_database_cells, WritesStoreOnlyInsideAndByClass) {
  Database system = MakeDb(kSystemDbKind);
  EXPECT_TRUE(system.WriteInt(0, 0, 0, -9));
  EXPECT_TRUE(system.WriteString(0, 0, 1, "new"));
  EXPECT_EQ(system.ReadInt(0, 0, 0), -9);
  EXPECT_EQ(system.ReadString(0, 0, 1), "new");
  EXPECT_FALSE(system.WriteInt(0, 0, 1, 3));
  EXPECT_FALSE(system.WriteString(0, 0, 0, "x"));
  EXPECT_FALSE(system.WriteInt(0, 3, 0, 3));
  EXPECT_FALSE(system.WriteInt(1, 0, 0, 3));
  EXPECT_FALSE(system.WriteInt(0, 0, -1, 3));
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(gDatabaseReadError, 0);
  EXPECT_EQ(system.CountData(0), 3);
  EXPECT_EQ(system.CountData(1), -1);
  EXPECT_EQ(system.CountFields(0), 3);
  EXPECT_EQ(system.CountFields(-1), 0);
  ASSERT_NE(system.GetNumberFieldPtr(0, 1, 0), nullptr);
  EXPECT_EQ(*system.GetNumberFieldPtr(0, 1, 0), 2);
  EXPECT_EQ(system.GetNumberFieldPtr(0, 1, 1), nullptr);
  EXPECT_EQ(system.GetNumberFieldPtr(0, 3, 0), nullptr);
  EXPECT_EQ(system.GetDataName(0, 1, 0), "d1");
  EXPECT_EQ(system.GetTypeName(0), "T");
  EXPECT_EQ(system.GetTypeName(1), "×NoData");
  EXPECT_EQ(system.GetFieldName(0, 2), "odd");
  EXPECT_EQ(system.GetFieldName(0, 3), "×NoData");
}

// As the cases show, source 1 names Data by their first string and 2 takes the names of the type
// before. 10000 + n uses System DB type n, 20000 + n the User DB's, and 30000 + n the Variable
// DB's. A type naming itself gives "×NoData", an unknown source such as 99 gives "", and a missing
// link gives "".
TEST_F(data_database_cells, DataNamesThroughEverySource) {
  Database system = MakeDb(kSystemDbKind);
  Database user = MakeDb(kUserDbKind);
  Database variable = MakeDb(kVariableDbKind);
  for (Database* db : {&system, &user, &variable}) {
    db->systemDb = &system;
    db->userDb = &user;
    db->variableDb = &variable;
  }
  user.types[0].dataNames = {"u0", "u1", "u2"};
  variable.types[0].dataNames = {"v0", "v1", "v2"};
  // Type 1 names from the first string, type 2 from the type before it
  // (through another source-2 type), type 3 from the User DB.
  system.contents.push_back(system.contents[0]);
  system.contents[1].nameSource = 1;
  system.types.push_back(system.types[0]);
  system.contents.push_back(system.contents[0]);
  system.contents[2].nameSource = 2;
  system.types.push_back(system.types[0]);
  system.contents.push_back(system.contents[0]);
  system.contents[3].nameSource = 2;
  system.types.push_back(system.types[0]);
  system.contents.push_back(system.contents[0]);
  system.contents[4].nameSource = 20000;
  system.types.push_back(system.types[0]);
  system.contents.push_back(system.contents[0]);
  system.contents[5].nameSource = 30000;
  system.types.push_back(system.types[0]);
  system.contents.push_back(system.contents[0]);
  system.contents[6].nameSource = 10006;  // its own source: no name
  system.types.push_back(system.types[0]);
  system.contents.push_back(system.contents[0]);
  system.contents[7].nameSource = 99;
  system.types.push_back(system.types[0]);
  EXPECT_EQ(system.GetDataName(1, 2, 0), "c");
  EXPECT_EQ(system.GetDataName(3, 1, 0), "b");  // type 3 -> 2 -> 1 (first strings)
  EXPECT_EQ(system.GetDataName(4, 0, 0), "u0");
  EXPECT_EQ(system.GetDataName(5, 2, 0), "v2");
  EXPECT_EQ(system.GetDataName(6, 0, 0), "×NoData");
  EXPECT_EQ(system.GetDataName(7, 0, 0), "");
  EXPECT_EQ(system.GetDataName(0, 3, 0), "×NoData");
  // Source 2 on type 0: nothing before it.
  system.contents[0].nameSource = 2;
  EXPECT_EQ(system.GetDataName(0, 0, 0), "×NoData");
  system.contents[0].nameSource = 0;
  // A save record's database has no links.
  Database record = system;
  record.userDb = nullptr;
  EXPECT_EQ(record.GetDataName(4, 0, 0), "");
  // Two databases pointing at each other loop until the depth limit.
  user.contents[0].nameSource = 10004;
  EXPECT_EQ(system.GetDataName(4, 0, 0), "×LoopError");
  EXPECT_EQ(system.GetDataName(0, 0, 51), "×LoopError");
  EXPECT_TRUE(reports.empty());
}

// Reads and writes leave shapeVersion alone; any GrowType changes it. Growing to 5 fills new Data
// with the field defaults (5 and "") and extends the names. Shrinking to 2 cuts both.
TEST_F(data_database_cells, GrowTypeSetsTheCountExactly) {
  Database db = MakeDb(kUserDbKind);
  // Pointers into cells stay valid until the shape changes.
  const uint32_t shape = db.shapeVersion;
  db.WriteInt(0, 0, 0, 3);
  db.ReadInt(0, 0, 0);
  EXPECT_EQ(db.shapeVersion, shape);
  db.GrowType(0, 5);
  EXPECT_NE(db.shapeVersion, shape);
  ASSERT_EQ(db.CountData(0), 5);
  EXPECT_EQ(db.contents[0].entries[4].numbers, std::vector<int32_t>{5});
  EXPECT_EQ(db.contents[0].entries[4].strings, std::vector<std::string>{""});
  EXPECT_EQ(db.types[0].dataNames.size(), 5u);
  db.GrowType(0, 2);
  EXPECT_EQ(db.CountData(0), 2);
  EXPECT_EQ(db.types[0].dataNames, (std::vector<std::string>{"d0", "d1"}));
  db.types[0].dataNames.resize(4);
  db.contents[0].entries[1].numbers.clear();
  // Regrowing to the same count still trims the names back to 2 and refills the cleared number
  // with 0, not with the field default.
  db.GrowType(0, 2);
  EXPECT_EQ(db.types[0].dataNames.size(), 2u);
  EXPECT_EQ(db.contents[0].entries[1].numbers, std::vector<int32_t>{0});
  // A negative count is ignored, while a missing type is reported but does not set the read error
  // flag.
  db.GrowType(0, -4);
  EXPECT_EQ(db.CountData(0), 2);
  EXPECT_TRUE(reports.empty());
  db.GrowType(3, 1);
  EXPECT_EQ(reports, (std::vector<Report>{
                         {"このDBにタイプ3は存在しません、対象DBを間違えていないかご確認下さい", "PLACE", ""}}));
  EXPECT_EQ(gDatabaseReadError, 0);
}

TEST_F(data_database_cells, VariableDbDataOperations) {
  gVariableDb = MakeDb(kVariableDbKind);
  Database other = MakeDb(kUserDbKind);
  // Insert works on the Variable DB whatever it is called on.
  EXPECT_TRUE(other.InsertData(0, 1, 2));
  EXPECT_EQ(other.CountData(0), 3);
  ASSERT_EQ(gVariableDb.CountData(0), 5);
  EXPECT_EQ(gVariableDb.ReadInt(0, 1, 0), 5);
  EXPECT_EQ(gVariableDb.ReadString(0, 2, 1), "");
  EXPECT_EQ(gVariableDb.ReadInt(0, 3, 0), 2);
  // From 5 Data, inserting 9996 would make 10001, so it is refused, and so is position 10000, even
  // though a past-the-end position first grows the type. A type of -1 is refused silently.
  EXPECT_FALSE(gVariableDb.InsertData(0, 0, INT_MAX));
  EXPECT_FALSE(gVariableDb.InsertData(0, 0, 9996));
  EXPECT_FALSE(gVariableDb.InsertData(-1, 0, 1));
  // A position past the end grows the type first: the limit holds for it too.
  EXPECT_FALSE(gVariableDb.InsertData(0, INT_MAX, 1));
  EXPECT_FALSE(gVariableDb.InsertData(0, 10000, 1));
  EXPECT_EQ(gVariableDb.CountData(0), 5);
  EXPECT_TRUE(gVariableDb.InsertData(0, 7, 0));  // grows to 7 Data
  EXPECT_EQ(gVariableDb.CountData(0), 7);
  EXPECT_FALSE(gVariableDb.InsertData(4, 0, 1));
  ASSERT_EQ(reports.size(), 1u);  // the missing type 4

  reports.clear();
  // Copying Data 0 to position 9 grows the type from 7 to 10. Destination 10000, source 10 (past
  // the end) and the missing type 1 are all refused without a report.
  EXPECT_TRUE(gVariableDb.CopyData(0, 9, 0));
  EXPECT_EQ(gVariableDb.CountData(0), 10);
  EXPECT_EQ(gVariableDb.ReadInt(0, 9, 0), 1);
  EXPECT_EQ(gVariableDb.ReadString(0, 9, 1), "a");
  EXPECT_FALSE(gVariableDb.CopyData(0, 10000, 0));
  EXPECT_FALSE(gVariableDb.CopyData(0, 1, 10));
  EXPECT_FALSE(gVariableDb.CopyData(1, 1, 0));

  gVariableDb.WriteInt(0, 0, 0, 77);
  // InitData puts the field defaults back. A missing type and negative Data numbers are reported,
  // while 50, past the end, is silently ignored.
  gVariableDb.InitData(0, 0);
  EXPECT_EQ(gVariableDb.ReadInt(0, 0, 0), 5);
  EXPECT_EQ(gVariableDb.ReadString(0, 0, 1), "");
  EXPECT_TRUE(reports.empty());
  gVariableDb.InitData(3, -2);
  gVariableDb.InitData(0, -1);
  gVariableDb.InitData(0, 50);
  EXPECT_EQ(reports, (std::vector<Report>{
                         {"DB初期化:初期化しようとしたタイプ番号3がありません", "PLACE", ""},
                         {"DB初期化:初期化しようとしたデータ番号 -2 はマイナスです", "PLACE", ""},
                         {"DB初期化:初期化しようとしたデータ番号 -1 はマイナスです", "PLACE", ""}}));
}

TEST_F(data_database_cells, SetFieldKindsAddsFieldsToEveryData) {
  Database db = MakeDb(kVariableDbKind);
  // The existing fields keep codes 1000, 2000 and 3000. The new number field becomes 1001 and the
  // new string field 2001. Every Data gets one more number, filled from default 3 (42), and one
  // more string. Names and defaults are resized to 5.
  db.SetFieldKinds(0, {1, 2, 0, 1, 2}, 5, {5, 0, 0, 42, 0});
  EXPECT_EQ(db.contents[0].fieldKinds, (std::vector<int32_t>{1000, 2000, 3000, 1001, 2001}));
  for (const DatabaseDataEntry& entry : db.contents[0].entries) {
    EXPECT_EQ(entry.numbers.size(), 2u);
    EXPECT_EQ(entry.numbers[1], 42);
    EXPECT_EQ(entry.strings.size(), 2u);
  }
  EXPECT_EQ(db.types[0].fieldNames.size(), 5u);
  EXPECT_EQ(db.types[0].fieldDefaults.size(), 5u);
}

TEST_F(data_database_cells, AdjustDataIndexesBothWays) {
  gDataNameIndex[0] = {NameIndex{{"a", 2}, {"b", 4}, {"c", 5}, {"d", 6}, {"e", 9}}};
  // Removing 2 at 4 marks the names at 4 and 5 as -1 and moves those at 6 and beyond down by 2 (6
  // to 4, 9 to 7), leaving 2 as it was.
  AdjustDataIndexes(0, 0, 4, -2);
  EXPECT_EQ(gDataNameIndex[0][0], (NameIndex{{"a", 2}, {"b", -1}, {"c", -1}, {"d", 4}, {"e", 7}}));
  // Inserting 3 at 3 moves every index from 3 up by 3 (4 to 7, 7 to 10); names already at -1 stay
  // -1.
  AdjustDataIndexes(0, 0, 3, 3);
  EXPECT_EQ(gDataNameIndex[0][0], (NameIndex{{"a", 2}, {"b", -1}, {"c", -1}, {"d", 7}, {"e", 10}}));
  // A zero change and indexes naming no map leave the map untouched.
  AdjustDataIndexes(0, 0, 0, 0);
  AdjustDataIndexes(0, 5, 0, 1);  // no such map
  AdjustDataIndexes(7, 0, 0, 1);
  EXPECT_EQ(gDataNameIndex[0][0].at("e"), 10);
}

}  // namespace
