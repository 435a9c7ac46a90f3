// Command 121: the golden rows in the general form (an unprepared list and
// the range form with a count of 0) and in the prepared form of common
// events; the floating, angle, sine, cosine and random lists; the six-digit
// clamp; ranges; indirection and its three errors; the Variable DB form;
// string targets; the page-refresh request.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/game_random.h"
#include "support/command_fixture.h"

namespace {

constexpr int32_t kTarget = V(0);
constexpr int32_t kA = V(1);
constexpr int32_t kB = V(2);
// B given as the literal 0.
constexpr std::optional<int32_t> kLiteralZero = std::nullopt;
constexpr int32_t kAbs = kAssignAbsolute;

struct Golden {
  int32_t t;
  int32_t a;
  std::optional<int32_t> b;  // nullopt: the literal 0
  int32_t assignment;
  int32_t calculation;
  int32_t general;
  int32_t prepared;
  int32_t preparedCode;  // the code the prepared line runs as
};

const Golden kGolden[] = {
    {0, 1'500'000'000, 1'500'000'000, kAssign, kCalcAdd, 2'000'000'000, -1'294'967'296, 210000},
    {0, -1'500'000'000, 1'500'000'000, kAssign, kCalcSubtract, -2'000'000'000, 1'294'967'296, 210001},
    {0, 46'341, 46'341, kAssign, kCalcMultiply, 2'000'000'000, -2'147'479'015, 210002},
    {0, 1'500'000'000, 1'500'000'000, kAssignMax, kCalcAdd, 2'000'000'000, 0, 121},
    {0, 1'500'000'000, 1'500'000'000, kAbs, kCalcAdd, 2'000'000'000, 1'294'967'296, 121},
    {100'000, 30'000, 1, kAssignMultiply, kCalcDivide, 2'000'000'000, -1'294'967'296, 121},
    {0, INT32_MAX, kLiteralZero, kAssignMax, kCalcAdd, 2'000'000'000, INT32_MAX, 121},
    {0, INT32_MAX, -1, kAssign, kCalcAnd, INT32_MAX, INT32_MAX, 121},
    {0, 7, 0, kAssign, kCalcDivide, 7, 7, 121},
    {0, 7, 0, kAssign, kCalcRemainder, 0, 0, 121},
    {0, -7, 2, kAssign, kCalcRemainder, -1, -1, 121},
    {10, 0, kLiteralZero, kAssignDivide, kCalcAdd, 10, 10, 121},
    {10, 0, kLiteralZero, kAssignRemainder, kCalcAdd, 0, 0, 121},
    {-10, 3, kLiteralZero, kAssignRemainder, kCalcAdd, -1, -1, 121},
    {10, 3, kLiteralZero, kAssignMin, kCalcAdd, 3, 3, 121},
    {0, INT32_MIN, -1, kAssign, kCalcDivide, 2'000'000'000, INT32_MIN, 121},
    {0, INT32_MIN, -1, kAssign, kCalcRemainder, 0, 0, 121},
    {0, INT32_MIN, 1, kAbs, kCalcDivide, 2'000'000'000, INT32_MIN, 121},
    {INT32_MIN, -1, kLiteralZero, kAssignDivide, kCalcAdd, 2'000'000'000, INT32_MIN, 121},
    {5, 7, 2, 13, kCalcAdd, 5, 5, 121},
    {5, 7, 2, kAssign, 9, 0, 0, 121},
};

int32_t BArgument(const Golden& row) { return row.b ? kB : 0; }

class cmd_variable_operation : public CommandTest {
 protected:
  void Load(const Golden& row) {
    Set(kTarget, row.t);
    Set(kA, row.a);
    if (row.b) Set(kB, *row.b);
  }

  static EventScript GeneralLine(const Golden& row, bool rangeForm) {
    EventScript script;
    script.OperateVariable(kTarget, kA, BArgument(row), VariableWord(row.assignment, row.calculation, rangeForm ? kVarRange : 0),
                           rangeForm ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    return script;
  }

  // Runs the row's line as common event 0 after the speed-up pass has
  // prepared it; the code it was prepared into.
  int32_t RunPrepared(const Golden& row) {
    return CommandTest::RunPrepared(
        EventScript().OperateVariable(kTarget, kA, BArgument(row), VariableWord(row.assignment, row.calculation)));
  }

  // Runs one line of the given word on target V0 with A = a, B = b.
  int32_t Operate(int32_t t, int32_t a, int32_t b, int32_t word) {
    Set(kTarget, t);
    Set(kA, a);
    Set(kB, b);
    Run(EventScript().OperateVariable(kTarget, kA, kB, word));
    return Get(kTarget);
  }
};

TEST_F(cmd_variable_operation, GoldenRowsGeneral) {
  for (const bool rangeForm : {false, true}) {
    for (const Golden& row : kGolden) {
      SCOPED_TRACE(testing::Message() << "range form " << rangeForm << ", T " << row.t << " A " << row.a << " B "
                                      << (row.b ? *row.b : 0) << " assign " << row.assignment << " calc "
                                      << row.calculation);
      Load(row);
      Run(GeneralLine(row, rangeForm));
      EXPECT_EQ(Get(kTarget), row.general);
    }
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_variable_operation, GoldenRowsPrepared) {
  for (const Golden& row : kGolden) {
    SCOPED_TRACE(testing::Message() << "T " << row.t << " A " << row.a << " assign " << row.assignment << " calc "
                                    << row.calculation);
    Load(row);
    EXPECT_EQ(RunPrepared(row), row.preparedCode);
    EXPECT_EQ(Get(kTarget), row.prepared);
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_variable_operation, FloatingForm) {
  const struct {
    int32_t t, a, b, assignment, calculation, stored;
  } cases[] = {
      {0, 7, 2, kAssign, kCalcDivide, 3},
      {10, 7, 2, kAssignAdd, kCalcDivide, 13},
      {10, 7, 2, kAssignSubtract, kCalcDivide, 6},
      {10, 7, 2, kAssignDivide, kCalcDivide, 2},
      {10, 7, 2, kAssignRemainder, kCalcDivide, 1},
      {3, 7, 2, kAssignMultiply, kCalcDivide, 10},
      {3, 7, 2, kAssignMax, kCalcDivide, 3},
      {4, 7, 2, kAssignMin, kCalcDivide, 3},
      {0, -7, 2, kAbs, kCalcDivide, 3},
      {0, 7, 2, kAssignSine, kCalcDivide, 6},
      {0, 7, 0, kAssign, kCalcDivide, 7},
      {0, 100'000, 30'000, kAssign, kCalcMultiply, 2'000'000'000},
      {55, 5, 9, kAssign, kCalcRandom, 0},
      {1'500'000'000, 1'500'000'000, 0, kAssignAdd, kCalcAdd, 2'000'000'000},
      // max and min store nothing when the target wins.
      {9, 7, 2, kAssignMax, kCalcDivide, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " assign " << c.assignment << " calc " << c.calculation);
    EXPECT_EQ(Operate(c.t, c.a, c.b, VariableWord(c.assignment, c.calculation, kVarFloating)), c.stored);
  }
}

TEST_F(cmd_variable_operation, AngleSineAndCosine) {
  const struct {
    int32_t x, y, angle;
  } angles[] = {{10, 0, 0},       {0, 10, 900},       {-10, 0, 1800},    {0, -10, 2700},  {0, 0, 0},
                {10, 10, 450},    {-10, -10, 2250},   {10, -10, 3150},   {3, 4, 531},     {4, 3, 368},
                {4, -3, 3232},    {-4, -3, 2169},     {1000, -1, 0},     {-1000, 1, 1799}, {-1000, -1, 1801}};
  for (const auto& c : angles) {
    SCOPED_TRACE(testing::Message() << "angle of " << c.x << ", " << c.y);
    EXPECT_EQ(VectorAngle(c.x, c.y), c.angle);
  }
  const struct {
    int32_t c, sine;
  } sines[] = {{0, 0},       {300, 499},   {450, 707}, {900, 1000}, {1500, 500}, {1800, 0},
               {2100, -499}, {2700, -1000}, {3599, -1}, {3600, 0},   {-300, -499}, {2'000'000'000, -341}};
  for (const auto& c : sines) EXPECT_EQ(SineOf(c.c), c.sine) << "sine of " << c.c;
  const struct {
    int32_t c, cosine;
  } cosines[] = {{0, 1000}, {1, 999}, {600, 500}, {900, 0}, {1200, -499}, {1800, -1000}, {2700, 0},
                 {2'000'000'000, -939}};
  for (const auto& c : cosines) EXPECT_EQ(CosineOf(c.c), c.cosine) << "cosine of " << c.c;

  // Through the command: the angle of the operands, unclamped; sine and
  // cosine of the calculation.
  EXPECT_EQ(Operate(77, 3, 4, VariableWord(kAssignAngle, kCalcAdd)), 531);
  EXPECT_EQ(Operate(0, 3, 4, VariableWord(kAssignAngle, kCalcAdd, kVarClamp)), 531);
  EXPECT_EQ(Operate(0, 200, 100, VariableWord(kAssignSine, kCalcAdd)), 499);
  EXPECT_EQ(Operate(0, 500, 100, VariableWord(kAssignCosine, kCalcAdd)), 500);
  EXPECT_EQ(Operate(0, 3, 4, VariableWord(kAssignAngle, kCalcAdd, kVarFloating)), 531);
}

TEST_F(cmd_variable_operation, RandomRowsGeneralAndPrepared) {
  const struct {
    int32_t a, b, drawn;
  } rows[] = {{5, 3, 3},
              {5, 3, 3},
              {5, 3, 5},
              {7, 7, 7},
              {-2'000'000'000, 2'000'000'000, -1'890'145'001},
              {INT32_MAX, INT32_MIN, -502'968'228},
              {0, 999'999, 127'050},
              {-10, 10, 2}};
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared" : "general");
    GameRandom(kGameRandomSet, 12345);
    for (const auto& row : rows) {
      const Golden line{0, row.a, row.b, kAssign, kCalcRandom, 0, 0, 121};
      Load(line);
      if (prepared) {
        EXPECT_EQ(RunPrepared(line), 121);
      } else {
        Run(GeneralLine(line, false));
      }
      EXPECT_EQ(Get(kTarget), row.drawn) << row.a << " to " << row.b;
    }
  }
}

TEST_F(cmd_variable_operation, SixDigitClamp) {
  for (const int32_t flags : {kVarClamp, kVarClamp | kVarFloating}) {
    EXPECT_EQ(Operate(0, 1'234'567, 0, VariableWord(kAssign, kCalcAdd, flags)), 999'999);
    EXPECT_EQ(Operate(0, -1'234'567, 0, VariableWord(kAssign, kCalcAdd, flags)), -999'999);
    EXPECT_EQ(Operate(0, 123, 0, VariableWord(kAssign, kCalcAdd, flags)), 123);
  }
}

TEST_F(cmd_variable_operation, RangesWalkTheirRowAndStop) {
  // Count 3 operates on four variables.
  for (int i = 10; i < 16; ++i) Set(V(i), 1);
  Run(EventScript().OperateVariable(V(10), 5, 0, VariableWord(kAssignAdd, kCalcAdd, kVarRange), {3}));
  EXPECT_EQ((std::vector<int32_t>{Get(V(10)), Get(V(11)), Get(V(12)), Get(V(13)), Get(V(14))}),
            (std::vector<int32_t>{6, 6, 6, 6, 1}));
  // A negative count is 0.
  Run(EventScript().OperateVariable(V(10), 5, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {-4}));
  EXPECT_EQ(Get(V(10)), 5);
  EXPECT_EQ(Get(V(11)), 6);

  // A random operand draws again for every variable.
  GameRandom(kGameRandomSet, 777);
  std::vector<int32_t> expected;
  for (int i = 0; i < 3; ++i) expected.push_back(static_cast<int32_t>(static_cast<uint32_t>(GameRandom(0, 0)) % 1001));
  GameRandom(kGameRandomSet, 777);
  Run(EventScript().OperateVariable(V(20), 8'001'000, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {2}));
  EXPECT_EQ((std::vector<int32_t>{Get(V(20)), Get(V(21)), Get(V(22))}), expected);

  // Past the end of the normal variables: one report, then the range stops.
  Run(EventScript().OperateVariable(V(48), 9, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {2'000'000'000}));
  EXPECT_EQ(Get(V(48)), 9);
  EXPECT_EQ(Get(V(49)), 9);
  EXPECT_EQ(TakeReports().size(), 1u);

  // The last self variable of the row, and no further: the next row holds
  // this event's self variables, which a common event cannot store into.
  Run(EventScript().OperateVariable(1'099'998, 4, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {2'000'000'000}));
  EXPECT_EQ(Get(1'099'998), 4);
  EXPECT_EQ(Get(1'099'999), 4);
  EXPECT_TRUE(TakeReports().empty());

  // Up to the largest ID and no further: those IDs hold nothing, one report.
  Run(EventScript().OperateVariable(INT32_MAX - 1, 4, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {2'000'000'000}));
  EXPECT_EQ(TakeReports().size(), 1u);
  // Literal targets store nothing: the range ends at once.
  Run(EventScript().OperateVariable(INT32_MIN, 4, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {2'000'000'000}));
  EXPECT_TRUE(TakeReports().empty());

  // A range through a database row with the largest count operates on the
  // cells that exist and skips the IDs of string fields, missing fields and
  // missing types: from the last two data of type 1 to the row's end.
  gVariableDb.contents.assign(2, TypeWithData(2, {1000, 2000, 1001}));
  gVariableDb.types.assign(2, DatabaseType());
  Run(EventScript().OperateVariable(1'101'999'800, 6, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {INT32_MAX}));
  EXPECT_EQ((std::vector<int32_t>{Get(1'100'000'000), Get(1'101'999'800), Get(1'101'999'802), Get(1'101'999'900),
                                  Get(1'101'999'902)}),
            (std::vector<int32_t>{0, 6, 6, 6, 6}));
  EXPECT_EQ(gVariableDb.contents.size(), 2u);
  EXPECT_TRUE(TakeReports().empty());

  // A range skips string variables among its targets.
  Run(EventScript().OperateVariable(S(1), 4, 0, VariableWord(kAssign, kCalcAdd, kVarRange), {2}));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "");
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_variable_operation, IndirectOperandsAndTarget) {
  Set(V(3), 42);
  Set(V(4), 0);
  // A holds the ID of the variable to read, and so does B.
  EXPECT_EQ(Operate(0, V(3), V(3), VariableWord(kAssign, kCalcAdd, kVarIndirectA | kVarIndirectB)), 84);
  // The target holds the ID of the variable to store into.
  Set(kTarget, V(4));
  Set(kA, 5);
  Run(EventScript().OperateVariable(kTarget, kA, 0, VariableWord(kAssignAdd, kCalcAdd, kVarIndirectTarget)));
  EXPECT_EQ(Get(V(4)), 5);
  EXPECT_EQ(Get(kTarget), V(4));

  const struct {
    int32_t word, target, a, b;
    std::string message;
  } errors[] = {
      {VariableWord(kAssign, kCalcAdd, kVarIndirectA), V(7), 12, V(3),
       "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > 12"},
      {VariableWord(kAssign, kCalcAdd, kVarIndirectB), V(7), V(3), -5,
       "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > -5"},
      {VariableWord(kAssign, kCalcAdd, kVarIndirectTarget), 7, V(3), V(3),
       "変数操作エラーD：999999以下の場所に格納しようとしました > 7"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.message);
    Set(kTarget, e.target);
    Set(kA, e.a);
    Set(kB, e.b);
    Run(EventScript().OperateVariable(kTarget, kA, kB, e.word));
    EXPECT_EQ(Get(kTarget), e.target);
    EXPECT_EQ(TakeReportMessages(), std::vector<std::string>{e.message});
  }
  // An error ends a range: later variables stay untouched.
  Set(V(30), 1);
  Set(V(31), 2'000'005);
  Set(V(32), 3);
  Run(EventScript().OperateVariable(V(30), 9, 0,
                                    VariableWord(kAssign, kCalcAdd, kVarIndirectTarget | kVarRange | kVarLiteralA),
                                    {2}));
  EXPECT_EQ(Get(V(31)), 2'000'005);
  EXPECT_EQ(Get(V(32)), 3);
  EXPECT_EQ(TakeReports().size(), 1u);
}

TEST_F(cmd_variable_operation, VariableDbCell) {
  gVariableDb.contents.assign(3, TypeWithData(1, {1000, 1001, 1002, 1003, 1004, 1005}));
  gVariableDb.types.assign(3, DatabaseType());
  Set(V(5), 304);
  Run(EventScript().OperateVariable(kVariableDbCellTarget, 77, 0, VariableWord(kAssign, kCalcAdd), {2, V(5), 5}));
  EXPECT_EQ(Get(1'102'030'405), 77);
  // A range form operates on the same cell again and again.
  Run(EventScript().OperateVariable(kVariableDbCellTarget, 1, 0, VariableWord(kAssignAdd, kCalcAdd, kVarRange),
                                    {2, 304, 5}));
  EXPECT_EQ(Get(1'102'030'405), 80);
  EXPECT_TRUE(TakeReports().empty());
  // The type given through a variable: the range counts the type it holds,
  // as a written type counts itself, not the variable's ID.
  Set(V(6), 2);
  Run(EventScript().OperateVariable(kVariableDbCellTarget, 1, 0, VariableWord(kAssignAdd, kCalcAdd, kVarRange),
                                    {V(6), 304, 5}));
  EXPECT_EQ(Get(1'102'030'405), 83);
  EXPECT_TRUE(TakeReports().empty());

  for (const std::vector<int32_t>& cell : {std::vector<int32_t>{100, 0, 0}, {0, 10'000, 0}, {0, 0, 100}, {-1, 0, 0}}) {
    Run(EventScript().OperateVariable(kVariableDbCellTarget, 1, 0, VariableWord(kAssign, kCalcAdd), cell));
  }
  EXPECT_EQ(TakeReportMessages(),
            (std::vector<std::string>{"変数操作エラー：可変DBの指定が範囲外です (タイプ100 データ0 項目0)",
                                      "変数操作エラー：可変DBの指定が範囲外です (タイプ0 データ10000 項目0)",
                                      "変数操作エラー：可変DBの指定が範囲外です (タイプ0 データ0 項目100)",
                                      "変数操作エラー：可変DBの指定が範囲外です (タイプ-1 データ0 項目0)"}));
}

TEST_F(cmd_variable_operation, StringTargets) {
  gVariableStore.SetStringVariable(S(1), nullptr, "x");
  gVariableStore.SetStringVariable(S(2), nullptr, "ab");
  gVariableStore.SetStringVariable(S(3), nullptr, "cd");
  // += appends A's text, then B's.
  Run(EventScript().OperateVariable(S(1), S(2), S(3), VariableWord(kAssignAdd, kCalcAdd)));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "xabcd");
  // B only with calculation 0.
  Run(EventScript().OperateVariable(S(1), S(2), S(3), VariableWord(kAssign, kCalcSubtract)));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "ab");
  // A number as A is refused, nothing is stored.
  Run(EventScript().OperateVariable(S(1), 5, S(3), VariableWord(kAssign, kCalcAdd, kVarLiteralA)));
  Run(EventScript().OperateVariable(S(1), V(3), S(3), VariableWord(kAssign, kCalcAdd)));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "ab");
  const std::vector<CapturedReport> refused = TakeReports();
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].line1, "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました");
  EXPECT_EQ(refused[0].line2, "格納したい場合は、「右辺の左」にだけ、数値を格納して下さい");
  // A 0 adds nothing; the indirect target names the string variable.
  Set(kTarget, S(1));
  Run(EventScript().OperateVariable(kTarget, 0, S(3), VariableWord(kAssignAdd, kCalcAdd, kVarIndirectTarget)));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "abcd");
  // The texts go through the text codes once.
  Set(V(3), 12);
  gVariableStore.SetStringVariable(S(4), nullptr, "v=\\v[3]");
  Run(EventScript().OperateVariable(S(1), S(4), 0, VariableWord(kAssign, kCalcAdd)));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "v=12");
}

// The lines of one normal-variable target without indirection, the most
// frequent form: the operands of every kind, a watched target, a target
// and an operand past the normal variables (the fixture has 50).
TEST_F(cmd_variable_operation, PlainTargetsReadAndStoreAsTheStoreDoes) {
  gVariableStore.SetStringVariable(S(1), nullptr, "12");
  Set(V(3), 5);
  // A string variable's decimal value; a variable past the set reads 0.
  Run(EventScript().OperateVariable(kTarget, S(1), V(3), VariableWord(kAssign, kCalcAdd)));
  EXPECT_EQ(Get(kTarget), 17);
  Run(EventScript().OperateVariable(kTarget, V(60), 4, VariableWord(kAssignAdd, kCalcAdd, kVarLiteralB)));
  EXPECT_EQ(Get(kTarget), 21);
  EXPECT_TRUE(TakeReports().empty());

  // A target past the set is reported and takes nothing.
  Run(EventScript().OperateVariable(V(60), V(3), 0, VariableWord(kAssign, kCalcAdd)));
  EXPECT_EQ(TakeReports().size(), 1u);

  // A watched target logs its store, also of an unchanged value.
  gDebugWindowOpen = 1;
  gWatchedVariables = {kTarget};
  Run(EventScript().OperateVariable(kTarget, V(3), 0, VariableWord(kAssign, kCalcAdd)));
  Run(EventScript().OperateVariable(kTarget, V(3), 0, VariableWord(kAssign, kCalcAdd)));
  EXPECT_EQ(Get(kTarget), 5);
  size_t lines = 0;
  for (size_t at = gDebugText.find("2000000 = 5"); at != std::string::npos; at = gDebugText.find("2000000 = 5", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u) << gDebugText;
}

TEST_F(cmd_variable_operation, RefreshRequestByTheGeneralFormOnly) {
  const Golden row{0, 1, 2, kAssign, kCalcRemainder, 1, 1, 121};
  Load(row);
  // Called outside the frame step, which requests a refresh of its own.
  EventInterpreter interpreter;
  EventScript prepared;
  prepared.OperateVariable(kTarget, kA, kB, VariableWord(row.assignment, row.calculation));
  SetCommonEvent(0, prepared);
  SpeedUpCommonEvents();
  gMapState.refreshRequested = false;
  EXPECT_TRUE(interpreter.OperateVariable(gCommonEvents[0].lines[0]));
  EXPECT_FALSE(gMapState.refreshRequested);
  EXPECT_TRUE(interpreter.OperateVariable(GeneralLine(row, false).Lines()[0]));
  EXPECT_TRUE(gMapState.refreshRequested);
}

}  // namespace
