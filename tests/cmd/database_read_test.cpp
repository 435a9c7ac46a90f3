// Command 250's read forms: names and the numbers behind them, the field
// names' number codes, counts, cells of every kind into targets of every
// kind, the order in which ints 2 and 3 choose the form, and text codes
// expanded on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "interpreter/variable_store.h"
#include "support/database_fixture.h"

namespace {

constexpr int32_t kNumber = V(5);
constexpr int32_t kText = S(5);

class cmd_database_read : public DatabaseCommandTest {
 protected:
  // Reads (type, data, field) of the database into target with the
  // operator and flags; names make strings 1-3.
  void Read(int32_t database, int32_t type, int32_t data, int32_t field, int32_t target, int32_t op = 0,
            int32_t flags = 0, const std::optional<DatabaseNames>& names = {}) {
    Run(EventScript().OperateDatabase(type, data, field, DatabaseWord(database, kDbRead, op, 0, flags), target, "",
                                      names));
  }

  std::string ReadText(int32_t database, int32_t type, int32_t data, int32_t field) {
    SetText(kText, "");
    Read(database, type, data, field, kText);
    return Text(kText);
  }

  int32_t ReadNumber(int32_t database, int32_t type, int32_t data, int32_t field) {
    Set(kNumber, -99);
    Read(database, type, data, field, kNumber);
    return Get(kNumber);
  }

  std::vector<std::vector<std::string>> Reports() {
    std::vector<std::vector<std::string>> lines;
    for (const CapturedReport& report : TakeReports()) lines.push_back({report.line1, report.line2, report.line3});
    return lines;
  }
};

TEST_F(cmd_database_read, NamesAndTheNumbersBehindThem) {
  EXPECT_EQ(ReadText(kDbVariable, kItems, kDbName, kDbName), "Items");
  EXPECT_EQ(ReadText(kDbVariable, kItems, 2, kDbName), "Item2");
  EXPECT_EQ(ReadText(kDbUser, 1, kDbName, 2), "Price");
  EXPECT_EQ(ReadText(kDbSystem, 2, kDbName, kDbName), "BGS");
  // Past the tables: the database's own text.
  EXPECT_EQ(ReadText(kDbVariable, 7, kDbName, kDbName), "×NoData");

  // By name: the number the name gives goes into a number target.
  Set(kNumber, 0);
  Read(kDbVariable, 0, kDbName, kDbName, kNumber, 0, kDbTypeName, DatabaseNames{"Items", "", ""});
  EXPECT_EQ(Get(kNumber), kItems);
  Read(kDbVariable, 0, 0, kDbName, kNumber, 1, kDbTypeName | kDbDataName, DatabaseNames{"Items", "Item7", ""});
  EXPECT_EQ(Get(kNumber), kItems + 7);
  Read(kDbUser, 0, kDbName, 0, kNumber, 0, kDbTypeName | kDbFieldName, DatabaseNames{"Weapons", "", "Rank"});
  EXPECT_EQ(Get(kNumber), 3);
  EXPECT_TRUE(Reports().empty());

  // A name into a number, a number into a text: refused with the target.
  Set(kNumber, 4);
  Read(kDbVariable, kItems, kDbName, kDbName, kNumber);
  Read(kDbVariable, kItems, 0, kDbName, kNumber);
  Read(kDbVariable, kItems, kDbName, 0, kNumber);
  Read(kDbVariable, 0, kDbName, kDbName, kText, 0, kDbTypeName, DatabaseNames{"Items", "", ""});
  EXPECT_EQ(Get(kNumber), 4);
  const std::string into = "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました ";
  const std::vector<std::vector<std::string>> expected = {
      {into + "(タイプ名を2000005に)", Location(), ""},
      {into + "(データ名を2000005に)", Location(), ""},
      {into + "(項目名を2000005に)", Location(), ""},
      {"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました", Location(), ""},
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(cmd_database_read, FieldNumberCodes) {
  const struct {
    const char* name;
    int32_t field;
    const char* read;
  } cases[] = {
      {"Lv\\d[1]", 4, "Lv5"},
      {"\\d[2]\\d[3]", 4, "67"},
      {"a\\d[", 4, "a"},
      // A backslash that starts no code: the expansion keeps it as its
      // escaped form.
      {"\\d[x]", 4, "\x01\x02\x01" "d[x]"},
      {"\\d[]", 4, "\x01\x02\x01" "d[]"},
      {"\\d[12", 4, "12"},
      // The new digits complete the code that opened before them.
      {"\\d[\\d[1]]", 4, "9"},
      // The code after an opening takes the only "]": the opening is then
      // dropped.
      {"\\d[a\\d[1]", 4, "a5"},
      {"\\d[99999999999]", 4, "2147483651"},
      {"\\d[1]", 0, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gVariableDb.types[kItems].fieldNames[static_cast<size_t>(c.field)] = c.name;
    EXPECT_EQ(ReadText(kDbVariable, kItems, kDbName, c.field), c.read);
  }
}

TEST_F(cmd_database_read, Counts) {
  // System DB type 2 of 25 Data: the sound types keep ten spare rows.
  EXPECT_EQ(ReadNumber(kDbSystem, 2, kDbCount, 0), 15);
  EXPECT_EQ(ReadNumber(kDbSystem, 1, kDbCount, 0), 2);
  EXPECT_EQ(ReadNumber(kDbSystem, 14, kDbCount, 0), 50);
  EXPECT_EQ(ReadNumber(kDbVariable, kItems, kDbCount, 0), 10);
  EXPECT_EQ(ReadNumber(kDbVariable, kItems, 0, kDbCount), 5);
  // Both -1: the field count.
  EXPECT_EQ(ReadNumber(kDbUser, 1, kDbCount, kDbCount), 4);
  // The count with an operator: 10 + 10.
  Set(kNumber, 10);
  Read(kDbVariable, kItems, kDbCount, 0, kNumber, 1);
  EXPECT_EQ(Get(kNumber), 20);
  // A missing type has no fields, and its Data count is reported.
  EXPECT_EQ(ReadNumber(kDbUser, 7, 0, kDbCount), 0);
  EXPECT_EQ(ReadNumber(kDbUser, 7, kDbCount, 0), -99);
  EXPECT_EQ(ReadNumber(kDbVariable, 7, kDbCount, 0), -99);
  EXPECT_EQ(ReadNumber(kDbSystem, 70, kDbCount, 0), -99);
  const std::string missing = "DB読込 ERROR：読み込もうとしたタイプ番号が存在しません ";
  const std::vector<std::vector<std::string>> expected = {
      {missing, "ユーザDB タイプ7", Location()},
      {missing, "可変DB タイプ7", Location()},
      {missing, "ｼｽﾃﾑDB タイプ70", Location()},
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(cmd_database_read, FormOrder) {
  // Int 3 written as -3 wins over int 2 written as -1: a Data name.
  EXPECT_EQ(ReadText(kDbVariable, kItems, kDbCount, kDbName), "×NoData");
  // Int 2 written as -3 wins over int 3 written as -1: a field name.
  EXPECT_EQ(ReadText(kDbVariable, kItems, kDbName, kDbCount), "×NoData");
  // -3 only as written: a variable holding -3 reads a cell (and is refused
  // as a negative Data number).
  Set(V(3), -3);
  EXPECT_EQ(ReadNumber(kDbVariable, kItems, V(3), 0), -99);
  const std::vector<std::vector<std::string>> expected = {
      {"DB操作：データ番号がマイナスです！ => データ -3", Location(), ""},
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(cmd_database_read, Cells) {
  Set(VariableCell(kItems, 3, kPrice), 40);
  Set(UserCell(1, 4, 3), 12);
  Set(SystemCell(1, 11, 2), 7);
  EXPECT_EQ(ReadNumber(kDbVariable, kItems, 3, kPrice), 40);
  EXPECT_EQ(ReadNumber(kDbUser, 1, 4, 3), 12);
  EXPECT_EQ(ReadNumber(kDbSystem, 1, 11, 2), 7);
  // With operators: 40 - 12, then operator 8 nothing.
  Set(kNumber, 40);
  Read(kDbUser, 1, 4, 3, kNumber, 2);
  EXPECT_EQ(Get(kNumber), 28);
  Read(kDbUser, 1, 4, 3, kNumber, 8);
  EXPECT_EQ(Get(kNumber), 28);
  // The target through a variable (operand form 1).
  Set(V(6), kNumber);
  Run(EventScript().OperateDatabase(kItems, 3, kPrice, DatabaseWord(kDbVariable, kDbRead, 0, 1), V(6)));
  EXPECT_EQ(Get(kNumber), 40);
  EXPECT_TRUE(Reports().empty());

  // A number cell into a text, a text cell into a number.
  SetText(kText, "keep");
  Read(kDbVariable, kItems, 3, kPrice, kText);
  Read(kDbVariable, kItems, 3, kNote, kNumber);
  EXPECT_EQ(Text(kText), "keep");
  EXPECT_EQ(Get(kNumber), 40);
  const std::vector<std::vector<std::string>> expected = {
      {"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました", "代入先 3000005 代入元 1101000300",
       Location()},
      {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (1101000302を2000005に)", Location(), ""},
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(cmd_database_read, TextsAreExpandedThenStoredOrAppended) {
  const int32_t note = VariableCell(kItems, 3, kNote);
  Set(V(4), 77);
  SetText(note, "n=\\v[4]");
  EXPECT_EQ(ReadText(kDbVariable, kItems, 3, kNote), "n=77");
  SetText(kText, "ab");
  Read(kDbVariable, kItems, 3, kNote, kText, 1);
  EXPECT_EQ(Text(kText), "abn=77");
  Read(kDbVariable, kItems, 3, kNote, kText, 3);
  EXPECT_EQ(Text(kText), "abn=77");
  // Names are expanded too.
  gVariableDb.types[kItems].name = "Shop\\v[4]";
  EXPECT_EQ(ReadText(kDbVariable, kItems, kDbName, kDbName), "Shop77");
  Read(kDbVariable, kItems, kDbName, kDbName, kText, 1);
  EXPECT_EQ(Text(kText), "Shop77Shop77");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(cmd_database_read, NegativeAndOutOfRangeCells) {
  Read(kDbVariable, -1, -2, -4, kNumber);
  Read(kDbUser, 100, 10'000, 100, kNumber);
  const std::vector<std::vector<std::string>> expected = {
      {"DB操作：タイプ番号がマイナスです！", Location(), ""},
      {"DB操作：データ番号がマイナスです！ => データ -2", Location(), ""},
      {"DB操作：内容番号がマイナスです！", Location(), ""},
      {"DB操作：タイプ番号が範囲外です！(0～99)", Location(), ""},
      {"DB操作：データ番号が範囲外です！(0～9999) => データ 10000", Location(), ""},
      {"DB操作：内容番号が範囲外です！(0～99)", Location(), ""},
  };
  EXPECT_EQ(Reports(), expected);
  // Selections 3-15: nothing, without a word.
  EXPECT_EQ(ReadNumber(3, kItems, 0, 0), -99);
  EXPECT_EQ(ReadNumber(3, kItems, kDbCount, 0), -99);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
