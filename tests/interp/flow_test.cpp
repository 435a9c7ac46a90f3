// Branches, loops and the flow commands, as tables of small lists; each
// fast form against its plain form on the same list; lists without the
// structure a command needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "support/interpreter_fixture.h"

namespace {

class interp_flow : public InterpreterTest {
 protected:
  // Runs lines as common event 0 until they end (or 20 frames).
  EventInterpreter RunToEnd(std::vector<EventLine> lines) {
    EventInterpreter interpreter;
    interpreter.StartOwnLines(std::move(lines));
    interpreter.commonEventId = 0;
    for (int frame = 0; frame < 20 && !interpreter.lines.IsNone(); ++frame) RunFrames(interpreter);
    return interpreter;
  }
  EventInterpreter RunToEnd(const EventScript& script) { return RunToEnd(script.Lines()); }
  void ResetCounters() {
    for (int32_t n = 0; n < 3; ++n) Set(V(n), 0);
  }
  // Replaces line k by a fast form.
  static void MakeFast(std::vector<EventLine>& lines, size_t k, int32_t code, std::vector<int32_t> values,
                       std::vector<CellRef> operands = {}) {
    lines[k].args[0] = code;
    lines[k].jumpTargets = std::move(values);
    lines[k].valuePointers = std::move(operands);
  }
};

TEST_F(interp_flow, CountedLoopsPlainAndFast) {
  for (int32_t count : {3, 1, 0, -3}) {
    SCOPED_TRACE(count);
    // 0: 179 N, 1: V0 += 1, 2: 498, 3: V1 += 1, 4: end.
    EventScript script;
    script.LoopTimes(count);
    AddTo(script, V(0));
    script.EndLoop();
    AddTo(script, V(1));
    const std::vector<EventLine> plain = script.Lines();
    std::vector<EventLine> fast = plain;
    MakeFast(fast, 2, 498001, {0});
    // Only a literal 0 makes the skipping start form.
    if (count == 0) MakeFast(fast, 0, 179000, {2});
    for (const auto& lines : {plain, fast}) {
      ResetCounters();
      EXPECT_TRUE(RunToEnd(lines).lines.IsNone());
      EXPECT_EQ(Get(V(0)), std::max(count, 0));
      EXPECT_EQ(Get(V(1)), 1);
    }
  }
}

TEST_F(interp_flow, ACountedLoopResolvesItsCountTwice) {
  // A random count up to 5: the first draw is the repetitions left, the
  // second decides whether the body runs at all.
  constexpr int32_t kRandomUpTo5 = 8'000'005;
  for (int32_t seed = 1; seed < 40; ++seed) {
    GameRandom(kGameRandomSet, seed);
    const int32_t first = Get(kRandomUpTo5);
    const int32_t second = Get(kRandomUpTo5);
    GameRandom(kGameRandomSet, seed);
    ResetCounters();
    EventScript script;
    script.LoopTimes(kRandomUpTo5);
    AddTo(script, V(0));
    script.EndLoop();
    RunToEnd(script);
    EXPECT_EQ(Get(V(0)), second <= 0 ? 0 : std::max(first, 1)) << seed;
  }
}

TEST_F(interp_flow, EndlessLoopWithBreakPlainAndFast) {
  // 0: 170, 1: V0 += 1, 2: 111 V0 >= 3, 3: 401 1, 4: 171, 5: 499, 6: 498,
  // 7: V1 += 1, 8: end.
  EventScript script;
  script.Loop();
  AddTo(script, V(0));
  script.BranchOnNumbers({{V(0), 3, kCompareAtLeast}}).Case(1).Break().EndBranch().EndLoop();
  AddTo(script, V(1));
  const std::vector<EventLine> plain = script.Lines();
  std::vector<EventLine> fast = plain;
  MakeFast(fast, 6, 498000, {0});
  MakeFast(fast, 4, 171000, {6});
  for (const auto& lines : {plain, fast}) {
    ResetCounters();
    RunToEnd(lines);
    EXPECT_EQ(Get(V(0)), 3);
    EXPECT_EQ(Get(V(1)), 1);
  }
}

TEST_F(interp_flow, ContinuePlainAndFast) {
  for (int32_t count : {3, 1}) {
    SCOPED_TRACE(count);
    // 0: 179 N, 1: V0 += 1, 2: 176, 3: V1 += 1, 4: 498, 5: end.
    EventScript script;
    script.LoopTimes(count);
    AddTo(script, V(0));
    script.Continue();
    AddTo(script, V(1));
    script.EndLoop();
    const std::vector<EventLine> plain = script.Lines();
    std::vector<EventLine> fast = plain;
    MakeFast(fast, 2, 176000, {0, 4});
    MakeFast(fast, 4, 498001, {0});
    for (const auto& lines : {plain, fast}) {
      ResetCounters();
      RunToEnd(lines);
      // At count 0 continue ends the loop like a break.
      EXPECT_EQ(Get(V(0)), count);
      EXPECT_EQ(Get(V(1)), 0);
    }
  }
}

TEST_F(interp_flow, NumberOperatorsPlainAndFast) {
  // 0: 111 V1 op b, 1: 401 1, 2: V0 += 1, 3: 420 0, 4: V2 += 1, 5: 499.
  Set(V(3), 5);
  const struct {
    int32_t op;
    int32_t b;
    bool holds;
  } cases[] = {{0, 4, true},  {0, 5, false}, {1, 5, true}, {1, 6, false}, {2, 5, true},  {2, 4, false},
               {3, 5, true},  {3, 4, false}, {4, 6, true}, {4, 5, false}, {5, 4, true},  {5, 5, false},
               {6, 4, true},  {6, 2, false}, {7, 5, false}, {15, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op * 100 + c.b);
    EventScript script;
    script.BranchOnNumbers({{V(3), c.b, c.op}}).Case(1);
    AddTo(script, V(0));
    script.Else();
    AddTo(script, V(2));
    script.EndBranch();
    const std::vector<EventLine> plain = script.Lines();
    std::vector<EventLine> fast = plain;
    if (c.op <= 6) {
      MakeFast(fast, 0, 111000 + c.op, {1, 1, c.op, 0, 0, 0, 1, 0, 0, 0, 3, 0}, {Cell(V(3)), MakeLiteralCellRef(c.b)});
      MakeFast(fast, 1, 401, {2, 5});
      MakeFast(fast, 3, 420, {2, 5});
    }
    for (const auto& lines : {plain, fast}) {
      ResetCounters();
      Set(V(3), 5);
      RunToEnd(lines);
      EXPECT_EQ(Get(V(0)), c.holds ? 1 : 0);
      EXPECT_EQ(Get(V(2)), c.holds ? 0 : 1);
    }
  }
}

TEST_F(interp_flow, TheFirstConditionThatHoldsChoosesTheCase) {
  // Three conditions, the right one of the second a variable; a prepared
  // branch of the same list jumps by its case table.
  Set(V(3), 5);
  Set(V(4), 5);
  EventScript script;
  script.BranchOnNumbers({{V(3), 9, kCompareEqual}, {V(3), V(4), kCompareEqual, true}, {V(3), 5, kCompareEqual}})
      .Case(1);
  AddTo(script, V(0), 1);
  script.Case(2);
  AddTo(script, V(0), 2);
  script.Case(3);
  AddTo(script, V(0), 3);
  script.EndBranch();
  // 0: 111, 1: 401 1, 2: +1, 3: 401 2, 4: +2, 5: 401 3, 6: +3, 7: 499.
  const std::vector<EventLine> plain = script.Lines();
  std::vector<EventLine> fast = plain;
  MakeFast(fast, 0, 111, {1, 3, 2, 2, 2, 0, 1, 3, 5, 0, 7, 0},
           {Cell(V(3)), MakeLiteralCellRef(9), Cell(V(3)), Cell(V(4)), Cell(V(3)), MakeLiteralCellRef(5)});
  for (size_t header : {1, 3, 5}) MakeFast(fast, header, 401, {2, 7});
  for (const auto& lines : {plain, fast}) {
    ResetCounters();
    RunToEnd(lines);
    EXPECT_EQ(Get(V(0)), 2);
  }
}

TEST_F(interp_flow, NoConditionHoldsEntersTheHeaderOfCaseZero) {
  for (int32_t headerCode : {401, 402, 420, 421}) {
    SCOPED_TRACE(headerCode);
    ResetCounters();
    EventScript script;
    script.BranchOnNumbers({{V(3), 1, kCompareEqual}}).Case(1);
    AddTo(script, V(0));
    script.Command(headerCode, {0});
    script.Last().indent = 0;
    AddTo(script, V(1));
    script.Last().indent = 1;
    script.EndBranch();
    RunToEnd(script);
    EXPECT_EQ(Get(V(0)), 0);
    EXPECT_EQ(Get(V(1)), 1);
  }
}

TEST_F(interp_flow, StringOperators) {
  gVariableStore.SetStringVariable(S(1), nullptr, "abcdef");
  gVariableStore.SetStringVariable(S(2), nullptr, "cde");
  const struct {
    const char* name;
    StringCondition condition;
    bool holds;
  } cases[] = {
      {"equal", {S(1), "abcdef", kStringEqual}, true},
      {"not equal", {S(1), "abcdef", kStringNotEqual}, false},
      {"differs", {S(1), "abc", kStringNotEqual}, true},
      {"contains", {S(1), "cde", kStringContains}, true},
      {"contains not", {S(1), "xyz", kStringContains}, false},
      {"starts with", {S(1), "abc", kStringStartsWith}, true},
      {"starts elsewhere", {S(1), "bcd", kStringStartsWith}, false},
      {"operator 4", {S(1), "abcdef", 4}, false},
      {"right from a variable", {S(1), "", kStringContains, S(2)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCounters();
    EventScript script;
    script.BranchOnStrings({c.condition}).Case(1);
    AddTo(script, V(0));
    script.EndBranch();
    RunToEnd(script);
    EXPECT_EQ(Get(V(0)), c.holds ? 1 : 0);
  }
}

TEST_F(interp_flow, EraseEvents) {
  auto addEvent = [](int32_t id) {
    Game_Event event;
    event.id = id;
    event.opacity = 200;
    gMapState.events.push_back(event);
  };
  addEvent(4);
  addEvent(5);
  // A given event with 10 frames: the fade starts, the next line runs next
  // frame.
  EventInterpreter interpreter;
  EventScript script;
  script.EraseEvent(4, 10);
  AddTo(script, V(0));
  StartOn(interpreter, script);
  RunFrames(interpreter);
  EXPECT_EQ(gMapState.events[0].eraseFrames, 10);
  EXPECT_EQ(gMapState.events[0].eraseFramesLeft, 10);
  EXPECT_EQ(gMapState.events[0].eraseStartOpacity, 200);
  EXPECT_EQ(gMapState.events[0].opacity, 200);
  EXPECT_EQ(Get(V(0)), 0);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(0)), 1);

  // Negative frames erase at once.
  RunToEnd(EventScript().EraseEvent(5, -3));
  EXPECT_EQ(gMapState.events[1].eraseFrames, 0);
  EXPECT_EQ(gMapState.events[1].opacity, 0);

  // This event on another map only ends the event.
  gMapState.events[1] = Game_Event();
  gMapState.events[1].id = 5;
  EventInterpreter other;
  StartOn(other, EventScript().EraseEvent(-1).Command(230));
  other.mapEventId = 5;
  other.startMap = 3;
  RunFrames(other);
  EXPECT_TRUE(other.lines.IsNone());
  EXPECT_EQ(gMapState.events[1].eraseFrames, -1);
  EXPECT_EQ(gSystemState.eventByteFlag, 0);

  // On its own map it is erased and ends; the main interpreter picks next.
  EventInterpreter& main = gMainInterpreter;
  StartOn(main, EventScript().EraseEvent(-1, 5).Command(230));
  main.mapEventId = 5;
  RunFrames(main);
  EXPECT_EQ(gMapState.events[1].eraseFrames, 5);
  EXPECT_TRUE(main.lines.IsNone());
  EXPECT_EQ(gSystemState.eventByteFlag, 0);

  // A common event cannot erase itself: reported once, then it goes on.
  EventInterpreter common;
  StartOn(common, EventScript().EraseEvent(-1).Command(230), 1);
  RunFrames(common, 2);
  const auto shown = TakeReports();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1, "【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。");
  EXPECT_EQ(gSystemState.eventByteFlag, 1);
}

TEST_F(interp_flow, ListsWithoutTheirStructure) {
  // Loop ends, continues and breaks without an open loop do nothing.
  for (int32_t code : {498, 176, 171, 171000, 176000, 498001}) {
    SCOPED_TRACE(code);
    ResetCounters();
    EventScript script;
    script.Command(code);
    script.Last().jumpTargets = code >= 1000 ? std::vector<int32_t>{5, 5} : std::vector<int32_t>{};
    AddTo(script, V(0));
    RunToEnd(script);
    EXPECT_EQ(Get(V(0)), 1);
  }
  // A break without its loop end stays where it is.
  ResetCounters();
  EventScript noEnd;
  noEnd.Loop().Break();
  AddTo(noEnd, V(0));
  RunToEnd(noEnd);
  EXPECT_EQ(Get(V(0)), 1);
  // A case header with no later line of its indent, and a loop end with no
  // earlier line of its indent, end the event.
  ResetCounters();
  EventScript header;
  header.Command(402, {5});
  header.Last().indent = 1;
  AddTo(header, V(0));
  header.Last().indent = 2;
  EXPECT_TRUE(RunToEnd(header).lines.IsNone());
  EXPECT_EQ(Get(V(0)), 0);
  EventScript loopEnd;
  loopEnd.Loop().Command(498);
  loopEnd.Last().indent = 3;
  AddTo(loopEnd, V(0));
  EXPECT_TRUE(RunToEnd(loopEnd).lines.IsNone());
  EXPECT_EQ(Get(V(0)), 0);
}

}  // namespace
