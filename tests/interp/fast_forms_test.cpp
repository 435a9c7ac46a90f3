// The fast variable and database forms on their operand cells: every
// arithmetic code, wrap and INT32_MIN / -1, the database operators, growth,
// missing types, fallback cells, and cells that no longer exist.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/database/database.h"
#include "interpreter/cell_ref.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/variable_store.h"
#include "support/interpreter_fixture.h"

namespace {

constexpr int32_t kWrite = 250100;
constexpr int32_t kRead = 250101;

class interp_fast_forms : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Variable DB type 0: three Data, fields: number, number, string; the
    // second number field defaults to 42.
    gVariableDb.contents = {TypeWithData(3, {1000, 1001, 2000})};
    gVariableDb.types.assign(1, DatabaseType());
    gVariableDb.types[0].fieldDefaults = {0, 42, 0};
  }

  // Runs one line as common event 0.
  void RunLine(const EventScript& script) {
    EventInterpreter interpreter;
    StartOn(interpreter, script);
    RunFrames(interpreter);
  }

  int32_t& DbCell(int data, int item) {
    return gVariableDb.contents[0].entries[static_cast<size_t>(data)].numbers[static_cast<size_t>(item)];
  }

  static CellRef Database() { return MakeDatabaseRecordRef(kVariableDbKind); }
  static CellRef FieldDefault(int32_t field) { return MakeFieldDefaultRef(kVariableDbKind, 0, field); }

  // A database line: type 0, item, operator, no-growth flag; data and
  // value operands.
  static EventScript DatabaseLine(int32_t code, int32_t item, int32_t op, int32_t noGrowth, CellRef data,
                                  CellRef value, CellRef fallback = MakeLiteralCellRef(0), int32_t type = 0) {
    EventScript script;
    script.FastLine(code, {1, item, op, code - kWrite, noGrowth}, {Database(), data, value, fallback}, {type});
    return script;
  }
};

TEST_F(interp_fast_forms, EveryArithmeticCode) {
  // t = 10, x = 7, y = 3.
  const struct {
    int32_t code;
    int32_t t;
  } cases[] = {{210000, 10}, {210001, 4},  {210002, 21}, {210010, 20}, {210011, 14}, {210012, 31}, {210020, 0},
               {210021, 6},  {210022, -11}, {210030, 100}, {210031, 40}, {210032, 210}, {210040, 1}, {210041, 2},
               // Not forms: nothing happens.
               {210003, 10}, {210009, 10}, {210033, 10}, {210042, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Set(V(0), 10);
    Set(V(1), 7);
    RunLine(EventScript().FastLine(c.code, {1, 0, 0, 0, 0, 0, 0, 0},
                                   {Cell(V(0)), Cell(V(1)), MakeLiteralCellRef(3)}));
    EXPECT_EQ(Get(V(0)), c.t);
  }
}

TEST_F(interp_fast_forms, ArithmeticWrapsAndNeverTraps) {
  const struct {
    const char* name;
    int32_t code;
    int32_t t;
    int32_t x;
    int32_t y;
    int32_t result;
  } cases[] = {
      {"add past INT32_MAX", 210010, INT32_MAX, 1, 0, INT32_MIN},
      {"multiply past the range", 210032, 65536, 65536, 1, 0},
      {"subtract below INT32_MIN", 210021, INT32_MIN, 1, 0, INT32_MAX},
      {"INT32_MIN / -1", 210040, INT32_MIN, -1, 0, INT32_MIN},
      {"INT32_MIN / (0 - 1)", 210041, INT32_MIN, 0, 1, INT32_MIN},
      {"division by a zero sum", 210040, 17, 2, -2, 17},
      {"division by a zero difference", 210041, 17, 2, 2, 17},
      {"division truncates toward zero", 210040, -7, 2, 0, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Set(V(0), c.t);
    RunLine(EventScript().FastLine(c.code, {1}, {Cell(V(0)), MakeLiteralCellRef(c.x), MakeLiteralCellRef(c.y)}));
    EXPECT_EQ(Get(V(0)), c.result);
  }
}

TEST_F(interp_fast_forms, CellAssignments) {
  const struct {
    int32_t code;
    int32_t t;
  } cases[] = {{250000, 3}, {250001, 13}, {250002, 7}, {250003, 30}, {250004, 10}, {250099, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Set(V(0), 10);
    RunLine(EventScript().FastLine(c.code, {}, {Cell(V(0)), MakeLiteralCellRef(3)}));
    EXPECT_EQ(Get(V(0)), c.t);
  }
}

TEST_F(interp_fast_forms, DatabaseOperators) {
  const struct {
    int32_t op;
    int32_t destination;
    int32_t s;
    int32_t result;
  } cases[] = {{0, 10, 3, 3},   {1, 10, 3, 13},  {2, 10, 3, 7},   {3, 10, 3, 30},  {4, 10, 3, 3},
               {4, 10, 0, 10},  {4, INT32_MIN, -1, INT32_MIN},     {5, 10, 3, 1},   {5, 10, 0, 1},
               {5, INT32_MIN, -1, 0}, {5, -7, 3, -1}, {6, 10, 3, 10},  {6, 10, 30, 30}, {7, 10, 3, 3},
               {8, 10, 3, 10},  {1, INT32_MAX, 1, INT32_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op * 1000 + c.s);
    // Into the database cell (Data 1, item 0) from a value.
    DbCell(1, 0) = c.destination;
    RunLine(DatabaseLine(kWrite, 0, c.op, 1, MakeLiteralCellRef(1), MakeLiteralCellRef(c.s)));
    EXPECT_EQ(DbCell(1, 0), c.result);
    // Into a variable from the database cell.
    DbCell(2, 1) = c.s;
    Set(V(5), c.destination);
    RunLine(DatabaseLine(kRead, 1, c.op, 1, MakeLiteralCellRef(2), Cell(V(5))));
    EXPECT_EQ(Get(V(5)), c.result);
  }
}

TEST_F(interp_fast_forms, ANegativeDataNumberIsReported) {
  for (int32_t code : {kWrite, kRead}) {
    SCOPED_TRACE(code);
    Set(V(5), 4);
    RunLine(DatabaseLine(code, 0, 0, 0, MakeLiteralCellRef(-2), Cell(V(5))));
    const auto shown = TakeReports();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].line1, "DB操作：データ番号がマイナスです！ => データ -2");
    EXPECT_EQ(shown[0].line2.rfind("処理地点:【", 0), 0u);
    EXPECT_EQ(Get(V(5)), 4);
    EXPECT_EQ(gVariableDb.CountData(0), 3);
  }
}

TEST_F(interp_fast_forms, WritesGrowTheTypeUnlessToldNot) {
  // Data 6 of a type of 3: grown to 7, the new cell starts at its default.
  RunLine(DatabaseLine(kWrite, 0, 1, 0, MakeLiteralCellRef(6), MakeLiteralCellRef(5)));
  ASSERT_EQ(gVariableDb.CountData(0), 7);
  EXPECT_EQ(DbCell(6, 0), 5);
  EXPECT_EQ(DbCell(6, 1), 42);
  // Without growth nothing outside the type is touched.
  RunLine(DatabaseLine(kWrite, 0, 0, 1, MakeLiteralCellRef(9), MakeLiteralCellRef(5)));
  EXPECT_EQ(gVariableDb.CountData(0), 7);
  // A data number a variable ID could never name is refused with a report
  // and does not grow the type.
  RunLine(DatabaseLine(kWrite, 0, 0, 0, MakeLiteralCellRef(INT32_MAX), MakeLiteralCellRef(5)));
  EXPECT_EQ(gVariableDb.CountData(0), 7);
  const auto refused = TakeReports();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].line1, "DB操作：データ番号が範囲外です！(0～9999) => データ 2147483647");
  // A missing type: GrowType reports it, nothing is written.
  RunLine(DatabaseLine(kWrite, 0, 0, 0, MakeLiteralCellRef(1), MakeLiteralCellRef(5), MakeLiteralCellRef(0), 3));
  const auto shown = TakeReports();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1, "このDBにタイプ3は存在しません、対象DBを間違えていないかご確認下さい");
}

TEST_F(interp_fast_forms, ReadsBeyondTheTypeTakeTheFallbackCell) {
  Set(V(5), 1);
  RunLine(DatabaseLine(kRead, 1, 1, 0, MakeLiteralCellRef(8), Cell(V(5)), FieldDefault(1)));
  EXPECT_EQ(Get(V(5)), 43);
  EXPECT_EQ(gVariableDb.CountData(0), 3);
  // A missing type too.
  RunLine(DatabaseLine(kRead, 1, 1, 0, MakeLiteralCellRef(0), Cell(V(5)), FieldDefault(1), 5));
  EXPECT_EQ(Get(V(5)), 85);
  // Without the fallback (no-growth lines) nothing is read outside.
  RunLine(DatabaseLine(kRead, 1, 0, 1, MakeLiteralCellRef(8), Cell(V(5)), FieldDefault(1)));
  EXPECT_EQ(Get(V(5)), 85);
}

TEST_F(interp_fast_forms, CellsThatNoLongerExistGoThroughTheStoreByTheirId) {
  // A normal variable whose set shrank, and a database cell whose type
  // shrank, read and store through the IDs they keep.
  CellRef shrunkVariable = Cell(V(40));
  ASSERT_EQ(shrunkVariable.kind, CellKind::kNumberSet);
  gVariableStore.numberSets[0].resize(10);
  const int32_t variableDbCell = 1'100'000'000 + 0 * 10'000'000 + 2 * 100 + 0;
  CellRef shrunkCell = gVariableStore.FindIntSlot(variableDbCell, 0);
  ASSERT_EQ(shrunkCell.kind, CellKind::kDatabase);
  DbCell(2, 0) = 9;
  gVariableDb.contents[0].entries.resize(1);
  EXPECT_EQ(ResolveCellRef(shrunkCell, gVariableStore), nullptr);
  EXPECT_EQ(ResolveCellRef(shrunkVariable, gVariableStore), nullptr);

  Set(V(5), 3);
  RunLine(EventScript().FastLine(210000, {1}, {Cell(V(5)), shrunkCell, MakeLiteralCellRef(1)}));
  EXPECT_EQ(Get(V(5)), gVariableStore.GetVariable(variableDbCell) + 1);
  TakeReports();
  // The store refuses the variable past its set, as the general form does.
  RunLine(EventScript().FastLine(210000, {1}, {shrunkVariable, MakeLiteralCellRef(5), MakeLiteralCellRef(0)}));
  EXPECT_FALSE(TakeReports().empty());
  EXPECT_EQ(gVariableStore.numberSets[0].size(), 10u);
}

}  // namespace
