// Command 250's write forms: the operators on number cells of the three
// databases, the operand forms and their errors, string cells, the name
// lookups and their reports, the negative and out-of-range numbers, and the
// re-initialise forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "interpreter/variable_store.h"
#include "support/database_fixture.h"

namespace {

class cmd_database_write : public DatabaseCommandTest {
 protected:
  // Runs one write of Variable DB type 1 ("Items"), Data 0, field 0, as
  // its own list or, prepared, as a common event after the speed-up pass.
  int32_t WritePrice(int32_t word, int32_t value, int32_t before, bool prepared = false) {
    Set(VariableCell(kItems, 0, kPrice), before);
    const EventScript script = EventScript().OperateDatabase(kItems, 0, kPrice, word, value);
    if (prepared) {
      EXPECT_EQ(RunPrepared(script), kPreparedWrite);
    } else {
      Run(script);
    }
    return Get(VariableCell(kItems, 0, kPrice));
  }

  // How many values of the databases differ from before.
  static size_t Changes(const std::vector<std::string>& before) {
    const std::vector<std::string> after = Snapshot();
    EXPECT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < std::min(after.size(), before.size()); ++i) changed += after[i] != before[i] ? 1 : 0;
    return changed;
  }

  static constexpr int32_t kPreparedWrite = 250100;

  // The reports since the last call, whole.
  std::vector<std::vector<std::string>> Reports() {
    std::vector<std::vector<std::string>> lines;
    for (const CapturedReport& report : TakeReports()) {
      EXPECT_TRUE(report.flushSaves);
      lines.push_back({report.line1, report.line2, report.line3});
    }
    return lines;
  }
};

TEST_F(cmd_database_write, EachDatabaseGetsItsOwnCell) {
  const struct {
    int32_t database;
    int32_t id;
  } cases[] = {{kDbVariable, VariableCell(1, 2, 3)}, {kDbUser, UserCell(1, 2, 3)}, {kDbSystem, SystemCell(1, 2, 3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database);
    const std::vector<std::string> before = Snapshot();
    Run(EventScript().OperateDatabase(1, 2, 3, DatabaseWord(c.database, kDbWrite), 7));
    EXPECT_EQ(Get(c.id), 7);
    // Exactly one value changed: the cell's.
    EXPECT_EQ(Changes(before), 1u);
    Set(c.id, 0);
  }
  EXPECT_EQ(DatabaseWord(kDbUser, kDbWrite), 0x0200);
  EXPECT_EQ(DatabaseWord(kDbSystem, kDbWrite), 0x0100);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(cmd_database_write, Operators) {
  const struct {
    int32_t op;
    int32_t before;
    int32_t value;
    int32_t after;
  } cases[] = {
      {0, 10, 7, 7},
      {1, 10, 5, 15},
      {2, 10, 5, 5},
      {3, 10, 5, 50},
      {4, 10, 3, 3},
      {4, -7, 2, -3},
      {4, 10, 0, 10},  // a zero divisor counts as 1
      {5, 10, 3, 1},
      {5, -7, 2, -1},  // the sign of the value changed
      {5, 10, 0, 0},   // mod 1
      {6, 10, 4, 10},
      {6, 10, 40, 40},
      {7, 10, 4, 4},
      {8, 10, 4, 10},  // operators 8-15 do nothing
      {15, 10, 4, 10},
      // 32-bit wrap, and the two quotients the machine traps on.
      {1, INT_MAX, 1, INT_MIN},
      {2, INT_MIN, 1, INT_MAX},
      {3, 65536, 65536, 0},
      {4, INT_MIN, -1, INT_MIN},
      {5, INT_MIN, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " " << c.before << " with " << c.value);
    EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, c.op), c.value, c.before), c.after);
    // The prepared line agrees but for mod by 0, which leaves 1 there.
    const int32_t prepared = c.op == 5 && c.value == 0 ? 1 : c.after;
    EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, c.op), c.value, c.before, true), prepared);
  }
  EXPECT_TRUE(Reports().empty());
}

// One line, unprepared (as a map event runs it) and as the speed-up pass
// prepares it in a common event, changes the same cell of the same
// database and nothing else, on each of the three databases.
TEST_F(cmd_database_write, PreparedAndUnpreparedLinesChangeTheSameCell) {
  const struct {
    int32_t database, type, data, field, id;
  } cells[] = {{kDbVariable, kItems, 3, kWeight, VariableCell(kItems, 3, kWeight)},
               {kDbUser, 1, 4, 2, UserCell(1, 4, 2)},
               {kDbSystem, 1, 11, 3, SystemCell(1, 11, 3)}};
  for (const auto& c : cells) {
    for (const bool prepared : {false, true}) {
      SCOPED_TRACE(testing::Message() << "database " << c.database << (prepared ? " prepared" : " unprepared"));
      Set(c.id, 10);
      const std::vector<std::string> before = Snapshot();
      const EventScript script =
          EventScript().OperateDatabase(c.type, c.data, c.field, DatabaseWord(c.database, kDbWrite, 1), 7);
      if (prepared) {
        EXPECT_EQ(RunPrepared(script), kPreparedWrite);
      } else {
        Run(script);
      }
      EXPECT_EQ(Get(c.id), 17);
      EXPECT_EQ(Changes(before), 1u);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(cmd_database_write, OperandForms) {
  // Direct: a variable's value; indirect: the variable a variable names.
  Set(V(1), V(2));
  Set(V(2), 9);
  EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, 0, 0), V(2), 10), 9);
  EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, 0, 1), V(1), 10), 9);
  // Forms 3-15 write nothing.
  EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, 0, 3), 5, 10), 10);
  EXPECT_TRUE(Reports().empty());

  // A number cell from a text: ERROR1 (direct), ERROR3.5 (indirect, naming
  // the cell), ERROR5 (string 0); the cell stays.
  Set(V(1), S(1));
  EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, 0, 0), S(1), 10), 10);
  EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, 0, 1), V(1), 10), 10);
  EXPECT_EQ(WritePrice(DatabaseWord(kDbVariable, kDbWrite, 0, 2), 0, 10), 10);
  const std::vector<std::vector<std::string>> expected = {
      {"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました", Location(), ""},
      {"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました", "代入先 1101000000", Location()},
      {"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました", Location(), ""},
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(cmd_database_write, StringCells) {
  const int32_t note = VariableCell(kItems, 0, kNote);
  const auto write = [&](int32_t op, int32_t form, int32_t value, const std::string& text = "") {
    SetText(note, "ab");
    Run(EventScript().OperateDatabase(kItems, 0, kNote, DatabaseWord(kDbVariable, kDbWrite, op, form), value, text));
    return Text(note);
  };
  SetText(S(3), "cd");
  Set(V(1), S(3));
  Set(V(4), 4);
  EXPECT_EQ(write(0, 0, S(3)), "cd");
  EXPECT_EQ(write(1, 0, S(3)), "abcd");
  EXPECT_EQ(write(1, 1, V(1)), "abcd");
  EXPECT_EQ(write(1, 2, 0, "cd"), "abcd");
  // String 0 is expanded: its codes become their values.
  EXPECT_EQ(write(0, 2, 0, "n=\\v[4]"), "n=4");
  // Operators 2-7 leave a string alone, without a word.
  EXPECT_EQ(write(2, 0, S(3)), "ab");
  EXPECT_EQ(write(7, 2, 0, "cd"), "ab");
  EXPECT_TRUE(Reports().empty());

  // From a number: ERROR2 (direct, naming the cell last), ERROR4 (indirect).
  EXPECT_EQ(write(0, 0, 7), "ab");
  EXPECT_EQ(write(0, 1, V(4)), "ab");
  const std::vector<std::vector<std::string>> expected = {
      {"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました", Location(), std::to_string(note)},
      {"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました", Location(), ""},
  };
  EXPECT_EQ(Reports(), expected);
}

TEST_F(cmd_database_write, Names) {
  const int32_t word = DatabaseWord(kDbVariable, kDbWrite, 0, 0, kDbTypeName | kDbDataName | kDbFieldName);
  // Numbers that name another cell: the names win.
  Run(EventScript().OperateDatabase(0, 0, 0, word, 7, "", DatabaseNames{"Items", "Item2", "Weight"}));
  EXPECT_EQ(Get(VariableCell(kItems, 2, kWeight)), 7);
  EXPECT_EQ(Get(VariableCell(0, 0, 0)), 0);
  // Each name of the User DB's indexes on a User DB line.
  Run(EventScript().OperateDatabase(0, 0, 0, DatabaseWord(kDbUser, kDbWrite, 0, 0, kDbDataName | kDbFieldName), 3,
                                    "", DatabaseNames{"", "Sage", "Level"}));
  EXPECT_EQ(Get(UserCell(0, 1, 0)), 3);
  EXPECT_TRUE(Reports().empty());

  // A missing name: its report with the name, and nothing more, even where
  // the numbers would name a cell.
  Run(EventScript().OperateDatabase(kItems, 0, 0, word, 7, "", DatabaseNames{"Potions", "Item2", "Weight"}));
  Run(EventScript().OperateDatabase(kItems, 0, 0, word, 7, "", DatabaseNames{"Items", "Item12", "Weight"}));
  Run(EventScript().OperateDatabase(kItems, 0, 0, word, 7, "", DatabaseNames{"Items", "Item3", "Height"}));
  // "Items" is a Variable DB type: on the System DB the type is missing.
  Run(EventScript().OperateDatabase(0, 0, 0, DatabaseWord(kDbSystem, kDbWrite, 0, 0, kDbTypeName), 7, "",
                                    DatabaseNames{"Items", "", ""}));
  // A type beyond the data-name tables.
  Run(EventScript().OperateDatabase(40, 0, 0, DatabaseWord(kDbVariable, kDbWrite, 0, 0, kDbDataName), 7, "",
                                    DatabaseNames{"", "Item3", ""}));
  const std::vector<std::vector<std::string>> expected = {
      {"【DB操作】 以下のタイプ名は存在しません", "Potions", Location()},
      {"【DB操作】 タイプ1  には以下のデータ名は存在しません", "Item12", Location()},
      {"【DB操作】 タイプ1 データ3 には以下の項目名は存在しません", "Height", Location()},
      {"【DB操作】 以下のタイプ名は存在しません", "Items", Location()},
      {"【DB操作】 タイプ40  には以下のデータ名は存在しません", "Item3", Location()},
  };
  EXPECT_EQ(Reports(), expected);
  EXPECT_EQ(Get(VariableCell(kItems, 0, 0)), 0);

  // A line of three strings runs with its numbers.
  EventScript threeStrings;
  threeStrings.OperateDatabase(kItems, 4, kPrice, word, 8, "", DatabaseNames{"Nothing", "Nobody", "Nowhere"});
  threeStrings.Last().strings.pop_back();
  Run(threeStrings);
  EXPECT_EQ(Get(VariableCell(kItems, 4, kPrice)), 8);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(cmd_database_write, NegativeNumbersAreReportedTogether) {
  const std::vector<std::string> before = Snapshot();
  Run(EventScript().OperateDatabase(-1, 0, -1, DatabaseWord(kDbVariable, kDbWrite), 7));
  std::vector<std::vector<std::string>> expected = {
      {"DB操作：タイプ番号がマイナスです！", "-1", Location()},
      {"DB操作：内容番号がマイナスです！", "-1", Location()},
  };
  EXPECT_EQ(Reports(), expected);
  // All three, the Data from a variable.
  Set(V(3), -4);
  Run(EventScript().OperateDatabase(-1, V(3), -5, DatabaseWord(kDbUser, kDbWrite), 7));
  expected = {
      {"DB操作：タイプ番号がマイナスです！", "-1", Location()},
      {"DB操作：データ番号がマイナスです！ => データ -4", Location(), ""},
      {"DB操作：内容番号がマイナスです！", "-5", Location()},
  };
  EXPECT_EQ(Reports(), expected);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(cmd_database_write, NumbersPastACellIdAreRefused) {
  const std::vector<std::string> before = Snapshot();
  Set(V(3), 2'000'000'000);
  for (const int32_t database : {kDbVariable, kDbSystem, kDbUser}) {
    const int32_t word = DatabaseWord(database, kDbWrite);
    Run(EventScript().OperateDatabase(100, 0, 0, word, 7));
    Run(EventScript().OperateDatabase(0, 10'000, 0, word, 7));
    Run(EventScript().OperateDatabase(0, 0, 100, word, 7));
    Run(EventScript().OperateDatabase(0, V(3), 0, word, 7));
    const std::vector<std::vector<std::string>> expected = {
        {"DB操作：タイプ番号が範囲外です！(0～99)", "100", Location()},
        {"DB操作：データ番号が範囲外です！(0～9999) => データ 10000", Location(), ""},
        {"DB操作：内容番号が範囲外です！(0～99)", "100", Location()},
        {"DB操作：データ番号が範囲外です！(0～9999) => データ 2000000000", Location(), ""},
    };
    EXPECT_EQ(Reports(), expected);
  }
  EXPECT_EQ(Snapshot(), before);
  // The same Data from a variable in the prepared write: refused alike.
  for (const int32_t database : {kDbVariable, kDbSystem, kDbUser}) {
    SCOPED_TRACE(database);
    EXPECT_EQ(RunPrepared(EventScript().OperateDatabase(1, V(3), 0, DatabaseWord(database, kDbWrite), 7)),
              kPreparedWrite);
    const std::vector<std::vector<std::string>> expected = {
        {"DB操作：データ番号が範囲外です！(0～9999) => データ 2000000000", Location(), ""}};
    EXPECT_EQ(Reports(), expected);
  }
  EXPECT_EQ(Snapshot(), before);
  // Selections 3-15 name no database: nothing, without a word.
  Run(EventScript().OperateDatabase(1, 2, 3, DatabaseWord(3, kDbWrite), 7));
  Run(EventScript().OperateDatabase(1, 2, 3, DatabaseWord(15, kDbWrite), 7));
  // Neither do operations 2-15.
  Run(EventScript().OperateDatabase(1, 2, 3, DatabaseWord(kDbVariable, 2), 7));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(cmd_database_write, ReinitialiseForms) {
  // The type grown to 30 Data and changed: int 2 written as -2 takes it
  // back to its 10 Data at their defaults, whatever database the line
  // selects.
  gVariableDb.GrowType(kItems, 30);
  for (int d = 0; d < 30; ++d) Set(VariableCell(kItems, d, kStock), 100 + d);
  SetText(VariableCell(kItems, 2, kNote), "used");
  Run(EventScript().OperateDatabase(kItems, kDbReinitialise, 0, DatabaseWord(kDbUser, kDbWrite), 0));
  ASSERT_EQ(gVariableDb.CountData(kItems), 10);
  for (int d = 0; d < 10; ++d) EXPECT_EQ(Get(VariableCell(kItems, d, kStock)), kStockDefault) << d;
  EXPECT_EQ(Text(VariableCell(kItems, 2, kNote)), "");

  // Int 3 written as -2: one Data.
  Set(VariableCell(kItems, 3, kStock), 50);
  Set(VariableCell(kItems, 4, kStock), 60);
  Run(EventScript().OperateDatabase(kItems, 3, kDbReinitialise, DatabaseWord(kDbVariable, kDbWrite), 0));
  EXPECT_EQ(Get(VariableCell(kItems, 3, kStock)), kStockDefault);
  EXPECT_EQ(Get(VariableCell(kItems, 4, kStock)), 60);
  // Int 3 written as -2 with int 2 a variable holding -2: the whole type.
  Set(V(3), -2);
  Run(EventScript().OperateDatabase(kItems, V(3), kDbReinitialise, DatabaseWord(kDbVariable, kDbWrite), 0));
  EXPECT_EQ(Get(VariableCell(kItems, 4, kStock)), kStockDefault);
  EXPECT_TRUE(Reports().empty());

  // A type the load did not have: refused, without a word.
  const std::vector<std::string> before = Snapshot();
  Run(EventScript().OperateDatabase(2, kDbReinitialise, 0, DatabaseWord(kDbVariable, kDbWrite), 0));
  Run(EventScript().OperateDatabase(-1, kDbReinitialise, 0, DatabaseWord(kDbVariable, kDbWrite), 0));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
