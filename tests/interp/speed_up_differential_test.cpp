// The speed-up pass against the general forms: generated well-formed common
// events (nested loops with bounded counts, endless loops left by a break,
// continues, branches of one to four conditions on normal variables,
// common-self slots and database cells, case headers, comments, labels and
// jumps to them) run with
// and without the pass from the same random variables must run the same
// lines other than the ones the fast forms skip, and end with the same
// variables. The lines that do the work are variable operations, database
// writes and reads, and probes, a command of this test that logs itself and
// changes one variable.
//
// The arithmetic forms over the whole 32-bit range, and the database forms,
// are checked against a reference written from their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_store.h"
#include "support/interpreter_fixture.h"

namespace {

// The probe: args[1] its tag; target = (target x args[3] + args[4]) mod
// 1000, the target args[2] read and stored through the interpreter.
constexpr int32_t kProbeCode = 999;
constexpr int32_t kProbeModulus = 1000;

struct ProbeRecord {
  int32_t tag;
  int32_t value;
  bool operator==(const ProbeRecord&) const = default;
};
std::vector<ProbeRecord> gProbeLog;

bool RunProbe(EventInterpreter& interpreter, EventLine& line) {
  const int32_t target = ArgAt(line, 2);
  const int64_t value =
      (static_cast<int64_t>(interpreter.ResolveNumber(target)) * ArgAt(line, 3) + ArgAt(line, 4)) % kProbeModulus;
  interpreter.StoreNumber(target, static_cast<int32_t>(value));
  gProbeLog.push_back({ArgAt(line, 1), static_cast<int32_t>(value)});
  return true;
}

// User DB type 0: five Data of three number fields.
constexpr int32_t kUserDbCell = 1'000'000'000;
int32_t UserCell(int32_t data, int32_t field) { return kUserDbCell + data * 100 + field; }
constexpr int32_t kVariableDbCell = 1'100'000'000;
int32_t VariableDbCell(int32_t data, int32_t field) { return kVariableDbCell + data * 100 + field; }
// Common event 0's self slots, absolute and relative.
int32_t CommonSelf(int32_t slot) { return 15'000'000 + slot; }
int32_t ThisCommonSelf(int32_t slot) { return 1'600'000 + slot; }
// Loop counters, one per depth, outside the generated pool.
int32_t Counter(int depth) { return V(30 + depth); }
// Every jump to a label counts here first and jumps only while it is below
// kMostJumps, so that backward jumps end.
const int32_t kJumpCounter = V(39);
constexpr int32_t kMostJumps = 6;
constexpr int kLabelNames = 4;

constexpr int kMaxDepth = 3;

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  EventScript Make() {
    EventScript script;
    script.Command(kProbeCode, {nextTag_++, kJumpCounter, 0, 0});
    Block(script, 0, false, false);
    return script;
  }

  // The IDs the branches read and the probes change.
  static std::vector<int32_t> Pool() {
    std::vector<int32_t> pool;
    for (int32_t n = 0; n < 8; ++n) pool.push_back(V(n));
    for (int32_t slot : {10, 11, 12}) pool.push_back(CommonSelf(slot));
    for (int32_t data = 0; data < 3; ++data) pool.push_back(UserCell(data, 1));
    return pool;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  int32_t Variable() {
    // The relative form of a common-self slot is read through the pass's
    // lookup and through the interpreter's mapping alike.
    if (Pick(8) == 0) return ThisCommonSelf(10 + Pick(3));
    const auto pool = Pool();
    return pool[static_cast<size_t>(Pick(static_cast<int>(pool.size())))];
  }

  void Probe(EventScript& script, int32_t target) {
    script.Command(kProbeCode, {nextTag_++, target, 1 + Pick(7), Pick(50)});
  }

  // inBranch: inside a case body. Labels stay out of case bodies: a jump
  // into one falls into the next header, which the prepared branch skips
  // and the general one may enter.
  void Block(EventScript& script, int depth, bool inLoop, bool inBranch) {
    const int statements = 1 + Pick(4);
    for (int i = 0; i < statements; ++i) Statement(script, depth, inLoop, inBranch);
  }

  std::string LabelName() { return "L" + std::to_string(Pick(kLabelNames)); }

  // A write or read of a User DB cell in the pool that the pass prepares
  // (operand form 0). Every operator but mod, where a 0 leaves 0 in the
  // general form and 1 in the prepared one.
  void DatabaseOperation(EventScript& script) {
    constexpr int32_t kOperators[] = {0, 1, 2, 3, 4, 6, 7};
    const int32_t op = kOperators[Pick(static_cast<int>(std::size(kOperators)))];
    const int32_t data = Pick(3);
    if (Pick(2) == 0) {
      script.OperateDatabase(0, data, 1, DatabaseWord(kDbUser, kDbWrite, op), Pick(2) == 0 ? Variable() : Pick(20));
    } else {
      script.OperateDatabase(0, data, 1, DatabaseWord(kDbUser, kDbRead, op), Variable());
    }
  }

  NumberCondition Condition() {
    NumberCondition c;
    c.left = Variable();
    c.rightIsVariable = Pick(3) == 0;
    // Mostly small values, so that conditions hold now and then.
    c.right = c.rightIsVariable ? (Pick(4) == 0 ? VariableDbCell(Pick(2), 0) : Variable()) : Pick(60);
    c.op = Pick(8);
    return c;
  }

  void Statement(EventScript& script, int depth, bool inLoop, bool inBranch) {
    if (Pick(8) == 0) {
      if (!inBranch && Pick(2) == 0) {
        script.Label(LabelName());
      } else {
        script.Command(kProbeCode, {nextTag_++, kJumpCounter, 1, 1});
        script.BranchOnNumbers({{kJumpCounter, kMostJumps, kCompareLess}}).Case(1).JumpToLabel(LabelName());
        script.EndBranch();
      }
      return;
    }
    const int kind = depth >= kMaxDepth ? Pick(2) : Pick(inLoop ? 7 : 5);
    switch (kind) {
      case 0:
        if (Pick(2) == 0) {
          Probe(script, Variable());
        } else if (Pick(3) == 0) {
          DatabaseOperation(script);
        } else {
          // A variable operation the pass prepares (=, += or -= of a sum
          // or difference); values stay far from the 32-bit bounds, where
          // the general form saturates and the fast one wraps.
          const int32_t b = Pick(3) == 0 ? Variable() : Pick(20);
          script.OperateVariable(Variable(), Pick(2) == 0 ? Variable() : Pick(50), b, VariableWord(Pick(3), Pick(2)));
        }
        break;
      case 1:
        for (int n = 1 + Pick(3); n > 0; --n) script.Comment();
        break;
      case 2:
        script.LoopTimes(Pick(4));
        Block(script, depth + 1, true, inBranch);
        script.EndLoop();
        break;
      case 3: {
        // Left by a break once its counter reaches a bound.
        const int32_t counter = Counter(depth);
        script.Command(kProbeCode, {nextTag_++, counter, 0, 0});
        script.Loop();
        script.Command(kProbeCode, {nextTag_++, counter, 1, 1});
        script.BranchOnNumbers({{counter, 1 + Pick(3), kCompareAtLeast}}).Case(1).Break().EndBranch();
        Block(script, depth + 1, true, inBranch);
        script.EndLoop();
        break;
      }
      case 4: {
        std::vector<NumberCondition> conditions(static_cast<size_t>(1 + Pick(4)));
        for (NumberCondition& c : conditions) c = Condition();
        script.BranchOnNumbers(conditions);
        for (size_t c = 0; c < conditions.size(); ++c) {
          script.Case(static_cast<int32_t>(c + 1));
          Block(script, depth + 1, inLoop, true);
        }
        if (Pick(2) == 0) {
          script.Else();
          Block(script, depth + 1, inLoop, true);
        }
        script.EndBranch();
        break;
      }
      // Inside a loop: a continue or break under a condition.
      default:
        script.BranchOnNumbers({Condition()}).Case(1);
        if (kind == 5) {
          script.Continue();
        } else {
          script.Break();
        }
        script.EndBranch();
        break;
    }
  }

  std::mt19937 random_;
  int32_t nextTag_ = 1;
};

class interp_speed_up_differential : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    CommandHandlers().Register(kProbeCode, RunProbe, LineFlow::kNext);
    gUserDb.contents = {TypeWithData(5, {1000, 1001, 1002})};
    gUserDb.types.assign(1, DatabaseType());
    gVariableDb.contents = {TypeWithData(3, {1000})};
    gVariableDb.types.assign(1, DatabaseType());
  }
  void TearDown() override {
    CommandHandlers().Register(kProbeCode, nullptr, LineFlow::kNext);
    InterpreterTest::TearDown();
  }

  struct Outcome {
    std::vector<ProbeRecord> log;
    std::vector<int32_t> values;
  };

  Outcome Run(const EventScript& script, const std::vector<int32_t>& start, bool speedUp) {
    const auto pool = Generator::Pool();
    for (size_t i = 0; i < pool.size(); ++i) Set(pool[i], start[i]);
    // The counters: a jump may skip the line that sets one.
    for (int depth = 0; depth <= kMaxDepth; ++depth) Set(Counter(depth), 0);
    Set(kJumpCounter, 0);
    gVariableDb.WriteInt(0, 0, 0, start.back());
    gVariableDb.WriteInt(0, 1, 0, start.back() / 2);
    SetCommonEvent(0, script);
    if (speedUp) SpeedUpCommonEvents();
    gProbeLog.clear();
    EventInterpreter interpreter;
    interpreter.StartOwnLines(gCommonEvents[0].lines);
    interpreter.commonEventId = 0;
    for (int frame = 0; frame < 20 && !interpreter.lines.IsNone(); ++frame) RunFrames(interpreter);
    EXPECT_TRUE(interpreter.lines.IsNone()) << "the event did not end";
    Outcome outcome{gProbeLog, {}};
    for (int32_t id : pool) outcome.values.push_back(Get(id));
    for (int depth = 0; depth <= kMaxDepth; ++depth) outcome.values.push_back(Get(Counter(depth)));
    return outcome;
  }
};

TEST_F(interp_speed_up_differential, GeneratedEventsRunAlike) {
  std::mt19937 values(7);
  size_t probes = 0;
  size_t fastLines = 0;
  size_t preparedJumps = 0;
  size_t databaseLines = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const EventScript script = Generator(seed).Make();
    std::vector<int32_t> start;
    for (size_t i = 0; i <= Generator::Pool().size(); ++i) {
      start.push_back(std::uniform_int_distribution<int32_t>(0, 59)(values));
    }
    const Outcome plain = Run(script, start, false);
    const Outcome fast = Run(script, start, true);
    ASSERT_EQ(plain.log, fast.log);
    ASSERT_EQ(plain.values, fast.values);
    probes += plain.log.size();
    for (const EventLine& line : gCommonEvents[0].lines) {
      fastLines += line.args[0] >= 103000 ? 1 : 0;
      databaseLines += line.args[0] == 250100 || line.args[0] == 250101 ? 1 : 0;
      preparedJumps += line.args[0] == 213 && !line.jumpTargets.empty() ? 1 : 0;
    }
  }
  // The events did work, and the pass rewrote them.
  EXPECT_GT(probes, 2000u);
  EXPECT_GT(fastLines, 1000u);
  EXPECT_GT(preparedJumps, 100u);
  EXPECT_GT(databaseLines, 100u);
}

// The reference of the fast arithmetic: t (a)= x (c) y in 32-bit
// two's-complement, a division by 0 leaving t.
int32_t ReferenceArithmetic(int32_t t, int32_t x, int32_t y, int32_t a, int32_t c) {
  const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
  const int32_t value = wrap(c == 0 ? int64_t{x} + y : c == 1 ? int64_t{x} - y : int64_t{x} * y);
  switch (a) {
    case 0: return value;
    case 1: return wrap(int64_t{t} + value);
    case 2: return wrap(int64_t{t} - value);
    case 3: return wrap(int64_t{t} * value);
    default:
      if (value == 0) return t;
      return wrap(int64_t{t} / value);
  }
}

TEST_F(interp_speed_up_differential, ArithmeticFormsFollowTheirTable) {
  std::mt19937 random(11);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const int32_t edges[] = {0, 1, -1, 2, 7, -7, INT32_MAX, INT32_MIN, 999'999, -1'000'000};
  const auto pool = Generator::Pool();
  int ran = 0;
  for (int i = 0; i < 3000; ++i) {
    const int32_t target = pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))];
    int32_t a = pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))];
    const int32_t b = pick(2) == 0 ? edges[pick(10)] : V(pick(8));
    if (pick(2) == 0) a = edges[pick(10)];
    const int32_t assignment = pick(5);
    const int32_t calculation = pick(3);
    for (int32_t id : pool) Set(id, edges[pick(10)]);
    const int32_t t = Get(target);
    const int32_t x = a < 1'000'000 ? a : Get(a);
    const int32_t y = b < 1'000'000 ? b : Get(b);
    SetCommonEvent(0, EventScript().OperateVariable(target, a, b, VariableWord(assignment, calculation)));
    SpeedUpCommonEvents();
    const int32_t code = gCommonEvents[0].lines[0].args[0];
    if (code == 121) continue;
    ASSERT_EQ(code, 210000 + 10 * assignment + calculation);
    EventInterpreter interpreter;
    interpreter.StartOwnLines(gCommonEvents[0].lines);
    RunFrames(interpreter);
    ASSERT_EQ(Get(target), ReferenceArithmetic(t, x, y, assignment, calculation))
        << "target " << target << " t " << t << " x " << x << " y " << y << " code " << code;
    ++ran;
  }
  EXPECT_GT(ran, 2000);
}

// The reference of the fast database operators on a destination d with a
// source s.
bool ReferenceDatabaseOperator(int32_t& d, int32_t s, int32_t op) {
  const auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
  switch (op) {
    case 0: d = s; return true;
    case 1: d = wrap(int64_t{d} + s); return true;
    case 2: d = wrap(int64_t{d} - s); return true;
    case 3: d = wrap(int64_t{d} * s); return true;
    case 4:
      if (s == 0) return false;
      d = wrap(int64_t{d} / s);
      return true;
    case 5:
      d = s == 0 ? 1 : static_cast<int32_t>(int64_t{d} % s);
      return true;
    case 6: d = std::max(d, s); return true;
    case 7: d = std::min(d, s); return true;
    default: return false;
  }
}

TEST_F(interp_speed_up_differential, DatabaseFormsFollowTheirTable) {
  std::mt19937 random(13);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const int32_t edges[] = {0, 1, -1, 3, -7, INT32_MAX, INT32_MIN};
  int ran = 0;
  for (int i = 0; i < 2000; ++i) {
    gUserDb.contents = {TypeWithData(5, {1000, 1001, 1002})};
    gVariableDb.contents = {TypeWithData(3, {1000})};
    const bool user = pick(2) == 0;
    const int32_t field = user ? pick(3) : 0;
    const int32_t dataCount = user ? 5 : 3;
    // A literal Data or one from variable 6, inside or past the type.
    const bool dataFromVariable = pick(2) == 0;
    const int32_t data = pick(dataCount + 2);
    Set(V(6), data);
    const int32_t op = pick(9);
    const bool read = pick(2) == 0;
    // A literal value must stay below the database IDs.
    const int32_t value = read || pick(2) == 0 ? V(5) : std::min(edges[pick(7)], 999'999);
    Set(V(5), edges[pick(7)]);
    for (int32_t d = 0; d < dataCount; ++d) {
      (user ? gUserDb : gVariableDb).WriteInt(0, d, field, edges[pick(7)]);
    }
    Database& db = user ? gUserDb : gVariableDb;
    const int32_t before = data < dataCount ? db.ReadInt(0, data, field) : 0;
    const int32_t source = value < 1'000'000 ? value : Get(value);
    SetCommonEvent(0, EventScript().OperateDatabase({user ? 2 : 0, 0, dataFromVariable ? V(6) : data, field}, value,
                                                    op, read));
    SpeedUpCommonEvents();
    ASSERT_EQ(gCommonEvents[0].lines[0].args[0], read ? 250101 : 250100);
    EventInterpreter interpreter;
    interpreter.StartOwnLines(gCommonEvents[0].lines);
    RunFrames(interpreter);
    const bool noGrowth = user && !dataFromVariable && data < dataCount;
    if (read) {
      int32_t expected = source;
      // Past the type: the field's default, 0 here.
      ReferenceDatabaseOperator(expected, data < dataCount ? before : 0, op);
      ASSERT_EQ(Get(V(5)), expected) << "op " << op << " data " << data;
      ASSERT_EQ(db.CountData(0), dataCount);
    } else {
      int32_t expected = before;
      ReferenceDatabaseOperator(expected, source, op);
      ASSERT_EQ(db.CountData(0), noGrowth || data < dataCount ? dataCount : data + 1);
      ASSERT_EQ(db.ReadInt(0, data, field), expected) << "op " << op << " data " << data;
    }
    ++ran;
  }
  EXPECT_EQ(ran, 2000);
}

}  // namespace
