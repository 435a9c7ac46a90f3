// The speed-up pass over common events: the forms it writes for small
// lists (comments, debug text, loops, branches, case headers, variable and
// database operations, labels), what it refuses, the test play's variable
// watch that gives it up, and the faults it mends.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/records/common_event_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/speed_up_pass.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_window.h"
#include "runtime/start_globals.h"
#include "support/interpreter_fixture.h"

namespace {

// The self variable of map event 0, slot 0: never a cell of a fast form.
constexpr int32_t kMapEventSelf = 1'000'000;
constexpr int32_t kUserDb = 2;
constexpr int32_t kVariableDb = 0;

class interp_speed_up : public InterpreterTest {
 protected:
  void TearDown() override {
    gTestPlay = 0;
    for (auto* names : {&gTypeNameIndex}) names->fill({});
    gDataNameIndex.fill({});
    gFieldNameIndex.fill({});
    InterpreterTest::TearDown();
  }

  // The lines of common event 0 after the pass.
  std::vector<EventLine> Pass(const EventScript& script) {
    SetCommonEvent(0, script);
    SpeedUpCommonEvents();
    return gCommonEvents[0].lines;
  }

  // Runs common event 0 for a few frames in an interpreter of its own.
  void RunCommonEvent(int frames = 3) {
    EventInterpreter interpreter;
    interpreter.StartOwnLines(gCommonEvents[0].lines);
    interpreter.commonEventId = 0;
    RunFrames(interpreter, frames);
  }

  // User DB type 1 "Items": four Data, fields 0 text, 1 "Cost" (number
  // 1000), 2 "Price" (number 1001, default 9); Data 2 is "Potion".
  void MakeItemsType() {
    gUserDb.contents.assign(2, TypeWithData(1));
    gUserDb.contents[1] = TypeWithData(4, {2000, 1000, 1001});
    gUserDb.types.assign(2, DatabaseType());
    gUserDb.types[1].fieldDefaults = {0, 0, 9};
    gTypeNameIndex[kUserDbSelector] = {{"Items", 1}};
    gDataNameIndex[kUserDbSelector] = {{}, {{"Potion", 2}}};
    gFieldNameIndex[kUserDbSelector] = {{}, {{"Cost", 1}, {"Price", 2}}};
    gVariableDb.contents = {TypeWithData(3, {1000})};
    gVariableDb.types.assign(1, DatabaseType());
    gTypeNameIndex[kVariableDbSelector] = {{"Counters", 0}};
    gDataNameIndex[kVariableDbSelector] = {{{"First", 0}}};
  }

  static int32_t Code(const EventLine& line) { return line.args.empty() ? 0 : line.args[0]; }
};

CellRef Literal(int32_t value) { return MakeLiteralCellRef(value); }

TEST_F(interp_speed_up, CommentRunsAndDebugText) {
  // 0-2 comments, 3 wait, 4 a single comment, 5 end.
  auto lines = Pass(EventScript().Comment("a").Comment("b").Comment("c").Wait(1).Comment("single"));
  EXPECT_EQ(Code(lines[0]), 103000);
  EXPECT_EQ(lines[0].jumpTargets, std::vector<int32_t>{2});
  EXPECT_EQ(Code(lines[1]), 103);
  EXPECT_EQ(Code(lines[4]), 103);
  EXPECT_TRUE(lines[4].jumpTargets.empty());

  // Outside test play debug text is a comment: folded into a run, or made
  // one on its own; a message box outside a run is kept.
  EventScript debug;
  debug.Comment().DebugText("log").Comment().Wait(1);        // 0-3
  debug.DebugText("MessageBox:hi").Wait(1);                  // 4-5
  debug.DebugText("note").Wait(1).ClearDebugText().Wait(1);  // 6-9
  lines = Pass(debug);
  EXPECT_EQ(Code(lines[0]), 103000);
  EXPECT_EQ(lines[0].jumpTargets, std::vector<int32_t>{2});
  EXPECT_EQ(Code(lines[1]), 103);
  EXPECT_EQ(Code(lines[4]), 106);
  EXPECT_EQ(Code(lines[6]), 103);
  EXPECT_EQ(Code(lines[8]), 107);

  // In test play debug texts stay and break the runs.
  gTestPlay = 1;
  lines = Pass(debug);
  EXPECT_EQ(Code(lines[0]), 103);
  EXPECT_EQ(Code(lines[1]), 106);
  EXPECT_EQ(Code(lines[6]), 106);
}

TEST_F(interp_speed_up, AMessageBoxBetweenCommentsStillShows) {
  // Folded into the run, the box would be skipped outside test play.
  const auto lines = Pass(EventScript().Comment().DebugText("MessageBox:hi").Comment());
  EXPECT_EQ(Code(lines[0]), 103);
  EXPECT_EQ(Code(lines[1]), 106);
  EXPECT_EQ(Code(lines[2]), 103);
}

TEST_F(interp_speed_up, Loops) {
  // 0 170, 1 wait, 2 continue, 3 break, 4 498.
  auto lines = Pass(EventScript().Loop().Wait(1).Continue().Break().EndLoop());
  EXPECT_EQ(Code(lines[4]), 498000);
  EXPECT_EQ(lines[4].jumpTargets, std::vector<int32_t>{0});
  EXPECT_EQ(Code(lines[3]), 171000);
  EXPECT_EQ(lines[3].jumpTargets, std::vector<int32_t>{4});
  EXPECT_EQ(Code(lines[2]), 176000);
  EXPECT_EQ(lines[2].jumpTargets, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(Code(lines[0]), 170);

  // 0 179 (0), 2 498; 3 179 (5), 5 498.
  lines = Pass(EventScript().LoopTimes(0).Wait(1).EndLoop().LoopTimes(5).Wait(1).EndLoop());
  EXPECT_EQ(Code(lines[0]), 179000);
  EXPECT_EQ(lines[0].jumpTargets, std::vector<int32_t>{2});
  EXPECT_EQ(Code(lines[2]), 498001);
  EXPECT_EQ(lines[2].jumpTargets, std::vector<int32_t>{0});
  EXPECT_EQ(Code(lines[3]), 179);
  EXPECT_EQ(Code(lines[5]), 498001);
  EXPECT_EQ(lines[5].jumpTargets, std::vector<int32_t>{3});

  // Outside any loop continue and break keep their general forms.
  lines = Pass(EventScript().Continue().Break());
  EXPECT_EQ(Code(lines[0]), 176);
  EXPECT_EQ(Code(lines[1]), 171);
  EXPECT_TRUE(lines[0].jumpTargets.empty() && lines[1].jumpTargets.empty());
}

TEST_F(interp_speed_up, UnmatchedLoopLinesNeverEmptyTheStacks) {
  // A loop end with no start, then a continue; loop starts with no end,
  // then a break (walked backward): no stack is read past its bottom.
  EventScript script;
  script.Command(498).Command(176).Command(170).Command(170).Command(171).Command(179, {0});
  const auto lines = Pass(script);
  for (size_t k : {0u, 1u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(lines[k].jumpTargets.empty()) << k;
  EXPECT_EQ(Code(lines[1]), 176);
  EXPECT_EQ(Code(lines[4]), 171);
  // A count of 0 with no loop end keeps the general start, which runs the
  // body: the fast form would have jumped to line 0.
  EXPECT_EQ(Code(lines[5]), 179);
}

TEST_F(interp_speed_up, OneConditionNumberBranch) {
  // 0 111, 1 401 (1), 2 body, 3 420, 4 body, 5 499.
  EventScript script;
  script.BranchOnNumbers({{V(5), 3, kCompareEqual}}).Case(1).Wait(1).Else().Wait(2).EndBranch();
  auto lines = Pass(script);
  EXPECT_EQ(Code(lines[0]), 111000 + kCompareEqual);
  EXPECT_EQ(lines[0].jumpTargets, (std::vector<int32_t>{1, 1, kCompareEqual, 0, 0, 0, 1, 0, 0, 0, 3, 0}));
  EXPECT_EQ(lines[0].valuePointers, (std::vector<CellRef>{Cell(V(5)), Literal(3)}));
  EXPECT_EQ(lines[1].jumpTargets, (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(Code(lines[3]), 420);
  EXPECT_EQ(lines[3].jumpTargets, (std::vector<int32_t>{2, 5}));

  // A map event's self variable is no cell: the branch stays general and
  // its headers get their next line.
  EventScript self;
  self.BranchOnNumbers({{kMapEventSelf, 3, kCompareEqual}}).Case(1).Wait(1).Else().Wait(2).EndBranch();
  lines = Pass(self);
  EXPECT_EQ(Code(lines[0]), 111);
  EXPECT_TRUE(lines[0].jumpTargets.empty());
  EXPECT_EQ(lines[1].jumpTargets, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Code(lines[3]), 420000);
  EXPECT_EQ(lines[3].jumpTargets, (std::vector<int32_t>{1, 5}));
}

TEST_F(interp_speed_up, SeveralConditionsKeepTheGeneralCode) {
  // Two conditions, the second against variable 7; more than four give up.
  EventScript script;
  script.BranchOnNumbers({{V(5), 3, kCompareLess}, {V(6), V(7), kCompareGreater, true}})
      .Case(1).Wait(1).Case(2).Wait(2).EndBranch();
  auto lines = Pass(script);
  EXPECT_EQ(Code(lines[0]), 111);
  EXPECT_EQ(lines[0].jumpTargets,
            (std::vector<int32_t>{1, 2, kCompareLess, kCompareGreater, 0, 0, 1, 3, 0, 0, 5, 0}));
  EXPECT_EQ(lines[0].valuePointers, (std::vector<CellRef>{Cell(V(5)), Literal(3), Cell(V(6)), Cell(V(7))}));

  std::vector<NumberCondition> five(5, {V(5), 3, kCompareEqual});
  lines = Pass(EventScript().BranchOnNumbers(five).Case(1).Wait(1).EndBranch());
  EXPECT_EQ(Code(lines[0]), 111);
  EXPECT_TRUE(lines[0].jumpTargets.empty());
}

TEST_F(interp_speed_up, BranchesWhoseHeadersDoNotMatchTheirConditionsStayGeneral) {
  // Each list would have made the fast branch jump where the general one
  // does not: fewer headers than conditions, an else header first, headers
  // out of order, a header of number 0 before the else header, a stray
  // line at the branch's indent, no branch end.
  const std::vector<NumberCondition> two = {{V(5), 3, kCompareEqual}, {V(6), 4, kCompareEqual}};
  std::vector<EventScript> scripts(6);
  scripts[0].BranchOnNumbers(two).Case(1).Wait(1).EndBranch();
  scripts[1].BranchOnNumbers(two).Else().Wait(1).Case(1).Wait(1).Case(2).Wait(1).EndBranch();
  scripts[2].BranchOnNumbers(two).Case(2).Wait(1).Case(1).Wait(1).EndBranch();
  scripts[3].BranchOnNumbers(two).Case(1).Wait(1).Case(2).Wait(1).Case(0).Wait(1).Else().Wait(1).EndBranch();
  scripts[4].BranchOnNumbers({two[0]}).Case(1).Wait(1).Wait(5);
  scripts[4].Last().indent = 0;
  scripts[4].EndBranch();
  scripts[5].BranchOnNumbers({two[0]}).Case(1).Wait(1);
  for (size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE(i);
    const auto lines = Pass(scripts[i]);
    EXPECT_EQ(Code(lines[0]), 111);
    EXPECT_TRUE(lines[0].jumpTargets.empty());
  }
}

TEST_F(interp_speed_up, UnknownOperatorsKeepTheBranchGeneral) {
  // A single condition with operator 7 never holds, and 111007 is no
  // command: the branch keeps its code, prepared, and takes the else case.
  EventScript script;
  script.BranchOnNumbers({{V(5), 3, 7}}).Case(1).OperateVariable(V(1), 1, 0, VariableWord(1, 0));
  script.Else().OperateVariable(V(1), 100, 0, VariableWord(1, 0)).EndBranch();
  const auto lines = Pass(script);
  EXPECT_EQ(Code(lines[0]), 111);
  ASSERT_EQ(lines[0].jumpTargets.size(), 12u);
  EXPECT_EQ(lines[0].jumpTargets[0], 1);
  EXPECT_EQ(lines[0].jumpTargets[2], 7);
  RunCommonEvent();
  EXPECT_EQ(Get(V(1)), 100);
}

TEST_F(interp_speed_up, VariableOperations) {
  // V1 += V2 + 0: 210010 with [0] = 2.
  auto lines = Pass(EventScript().OperateVariable(V(1), V(2), 0, VariableWord(1, 0)));
  EXPECT_EQ(Code(lines[0]), 210010);
  EXPECT_EQ(lines[0].jumpTargets, (std::vector<int32_t>{2, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(lines[0].valuePointers, (std::vector<CellRef>{Cell(V(1)), Cell(V(2)), Literal(0)}));

  const struct {
    const char* name;
    int32_t target, a, b, assignment, calculation, flags;
    int32_t code;
    int32_t first;  // jumpTargets[0], -1 for no values
  } cases[] = {
      {"V0 = V1 x 3", V(0), V(1), 3, 0, 2, 0, 210002, 1},
      {"V0 -= 5 - 0", V(0), 5, 0, 2, 1, 0, 210021, 2},
      {"V0 /= 4 - 4 (zero)", V(0), 4, 4, 4, 1, 0, 121, 1},
      {"V0 /= 4 + 4", V(0), 4, 4, 4, 0, 0, 210040, 1},
      {"V0 /= 9 - 4", V(0), 9, 4, 4, 1, 0, 210041, 1},
      {"V0 /= V1 + 4", V(0), V(1), 4, 4, 0, 0, 121, 1},
      {"V0 = V1 / 2", V(0), V(1), 2, 0, 3, 0, 121, 1},
      {"V0 max= 1", V(0), 1, 0, 6, 0, 0, 121, 2},
      {"common self 3 = this common self 4", 15'000'003, 1'600'004, 0, 0, 0, 0, 210000, 2},
      {"Variable DB target 1,100,000,000", 1'100'000'000, 1, 0, 0, 0, 0, 121, -1},
      {"flags of the low byte", V(0), 1, 2, 0, 0, 0x04, 121, -1},
      {"a range", V(0), 1, 2, 0, 0, 1 << 16, 121, -1},
      {"a string operand", V(0), S(1), 2, 0, 0, 0, 121, -1},
      {"an operand in the databases", V(0), 1'000'000'000, 2, 0, 0, 0, 121, -1},
      {"an unresolvable target", kMapEventSelf, 1, 2, 0, 0, 0, 121, 0},
      {"a target past the variables", V(60), 1, 2, 0, 0, 0, 121, 0},
      {"a random operand", V(0), 8'000'010, 2, 0, 0, 0, 121, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines = Pass(EventScript().OperateVariable(c.target, c.a, c.b, VariableWord(c.assignment, c.calculation, c.flags)));
    EXPECT_EQ(Code(lines[0]), c.code);
    if (c.first < 0) {
      EXPECT_TRUE(lines[0].jumpTargets.empty());
    } else {
      ASSERT_EQ(lines[0].jumpTargets.size(), 8u);
      EXPECT_EQ(lines[0].jumpTargets[0], c.first);
    }
  }
}

TEST_F(interp_speed_up, DatabaseOperations) {
  MakeItemsType();
  const std::vector<int32_t> writeValues = {1, 1, 1, 0, 1};
  const std::vector<CellRef> writeOperands = {MakeDatabaseRecordRef(kUserDbKind), Literal(2), Cell(V(3)),
                                              MakeFieldDefaultRef(kUserDbKind, 1, 2)};
  // By number and by name: the same form; the names are resolved into the
  // line for good.
  for (const DatabaseCell& cell : {DatabaseCell{kUserDb, 1, 2, 2}, DatabaseCell{kUserDb, 0, 0, 0, "Items", "Potion",
                                                                                "Price"}}) {
    SCOPED_TRACE(cell.typeName);
    const auto lines = Pass(EventScript().OperateDatabase(cell, V(3), 1));
    EXPECT_EQ(Code(lines[0]), 250100);
    EXPECT_EQ(lines[0].jumpTargets, writeValues);
    EXPECT_EQ(lines[0].valuePointers, writeOperands);
    EXPECT_EQ(std::vector<int32_t>(lines[0].args.begin() + 1, lines[0].args.end()),
              (std::vector<int32_t>{1, 2, 2, (1 << 4) | (kUserDb << 8), V(3)}));
  }
  // A read, a Data number from a variable, the Variable DB (which may grow).
  auto lines = Pass(EventScript().OperateDatabase({kUserDb, 1, V(4), 1}, V(3), 6, true));
  EXPECT_EQ(Code(lines[0]), 250101);
  EXPECT_EQ(lines[0].jumpTargets, (std::vector<int32_t>{1, 0, 6, 1, 0}));
  EXPECT_EQ(lines[0].valuePointers[1], Cell(V(4)));
  lines = Pass(EventScript().OperateDatabase({kVariableDb, 0, 1, 0}, 7));
  EXPECT_EQ(Code(lines[0]), 250100);
  EXPECT_EQ(lines[0].jumpTargets, (std::vector<int32_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(lines[0].valuePointers[0], MakeDatabaseRecordRef(kVariableDbKind));
}

TEST_F(interp_speed_up, DatabaseOperationsThatStayGeneral) {
  MakeItemsType();
  EventScript shortLine;
  shortLine.Command(250, {1, 2, 2, kUserDb << 8});
  const struct {
    const char* name;
    EventScript script;
  } cases[] = {
      {"fewer than six ints", shortLine},
      {"a string value", EventScript().OperateDatabase({kUserDb, 1, 2, 2}, S(1))},
      {"a value in the databases", EventScript().OperateDatabase({kUserDb, 1, 2, 2}, 1'000'000'005)},
      {"a type past 999,999", EventScript().OperateDatabase({kUserDb, 1'000'000, 2, 2}, 1)},
      {"a field past 999,999", EventScript().OperateDatabase({kUserDb, 1, 2, 1'000'000}, 1)},
      {"a negative Data", EventScript().OperateDatabase({kUserDb, 1, -1, 2}, 1)},
      {"an indirect operand", EventScript().OperateDatabase({kUserDb, 1, 2, 2}, V(3), 0, false, 1)},
      {"a Data name in the Variable DB", EventScript().OperateDatabase({kVariableDb, 0, 0, 0, "", "First"}, 1)},
      {"a missing type", EventScript().OperateDatabase({kUserDb, 7, 2, 2}, 1)},
      {"a field past the type", EventScript().OperateDatabase({kUserDb, 1, 2, 5}, 1)},
      {"a string field", EventScript().OperateDatabase({kUserDb, 1, 2, 0}, 1)},
      {"an unresolvable Data", EventScript().OperateDatabase({kUserDb, 1, kMapEventSelf, 2}, 1)},
      {"an unresolvable value", EventScript().OperateDatabase({kUserDb, 1, 2, 2}, kMapEventSelf)},
      {"a database 3", EventScript().OperateDatabase({3, 1, 2, 2}, 1)},
      {"a missing Data name", EventScript().OperateDatabase({kUserDb, 1, 0, 2, "", "Ether"}, 1)},
      {"a missing field name", EventScript().OperateDatabase({kUserDb, 1, 2, 0, "", "", "Weight"}, 1)},
      // The general command reports the missing type name; the fast form
      // would have worked on type 1.
      {"a missing type name", EventScript().OperateDatabase({kUserDb, 1, 2, 2, "Weapons"}, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = Pass(c.script);
    EXPECT_EQ(Code(lines[0]), 250);
    EXPECT_TRUE(lines[0].jumpTargets.empty() && lines[0].valuePointers.empty());
  }
  // A type name found is written into the line even when a later name is
  // missing.
  const auto lines = Pass(EventScript().OperateDatabase({kUserDb, 0, 0, 2, "Items", "Ether"}, 1));
  EXPECT_EQ(lines[0].args[1], 1);
  EXPECT_EQ(lines[0].args[4] & (1 << 16), 0);
}

TEST_F(interp_speed_up, LabelJumps) {
  // Forward out of an endless loop: one pop.
  EventScript out;
  out.Loop().JumpToLabel("out").EndLoop().Label("out");
  auto lines = Pass(out);
  EXPECT_EQ(lines[1].jumpTargets, (std::vector<int32_t>{1, 3, 1, -1, -1}));
  // Backward out of an endless loop and into a counted one, the nearest to
  // the jump first: 0 179, 1 212, 2 498, 3 170, 4 213, 5 498.
  EventScript back;
  back.LoopTimes(2).Label("top").EndLoop().Loop().JumpToLabel("top").EndLoop();
  lines = Pass(back);
  EXPECT_EQ(lines[4].jumpTargets, (std::vector<int32_t>{1, 1, 2, -1, -1, 0, 0}));
  // A label with a text code, a missing label, and any label of the list
  // with a text code: compared only when the jump runs.
  for (const EventScript& script :
       {EventScript().JumpToLabel("a\\v[1]").Label("a\\v[1]"),
        EventScript().JumpToLabel("missing").Label("here"),
        EventScript().Label("x\\v[1]").JumpToLabel("a").Label("a")}) {
    lines = Pass(script);
    for (const EventLine& line : lines) EXPECT_TRUE(line.jumpTargets.empty());
  }
}

TEST_F(interp_speed_up, CaseHeadersOfOtherBranches) {
  // Headers of a string branch: the next line of their indent.
  EventScript script;
  script.BranchOnStrings({{S(1), "a"}}).Case(1).Wait(1).Else().Wait(2).EndBranch();
  const auto lines = Pass(script);
  EXPECT_EQ(lines[1].jumpTargets, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Code(lines[3]), 420000);
  EXPECT_EQ(lines[3].jumpTargets, (std::vector<int32_t>{1, 5}));
}

TEST_F(interp_speed_up, TwicePassedIsOncePassed) {
  MakeItemsType();
  EventScript script;
  script.Comment().Comment().DebugText("debug");
  script.LoopTimes(3).Continue().Break().OperateVariable(V(1), V(2), 3, VariableWord(1, 2)).EndLoop();
  script.Loop().BranchOnNumbers({{V(5), 3, kCompareBitsSet}}).Case(1).Break().EndBranch().EndLoop();
  script.BranchOnNumbers({{V(5), 3, kCompareLess}, {15'000'003, 1, kCompareEqual}}).Case(1).Case(2).Else();
  script.OperateDatabase({kUserDb, 0, 0, 0, "Items", "Potion", "Price"}, V(3), 2).EndBranch();
  script.JumpToLabel("end").LoopTimes(0).EndLoop().Label("end");
  script.BranchOnNumbers({{V(5), 1, kCompareEqual}}).Case(1).Else().EndBranch();
  const auto once = Pass(script);
  SpeedUpCommonEvents();
  const auto& twice = gCommonEvents[0].lines;
  ASSERT_EQ(once.size(), twice.size());
  for (size_t k = 0; k < once.size(); ++k) EXPECT_TRUE(once[k] == twice[k]) << "line " << k;
  // And something was rewritten.
  EXPECT_EQ(Code(once[0]), 103000);
}

TEST_F(interp_speed_up, AVariableWatchInTestPlayGivesThePassUp) {
  gTestPlay = 1;
  KitSetWindowTitle("game");
  EventScript loop;
  loop.Comment().Comment().LoopTimes(0).EndLoop();
  SetCommonEvent(0, loop);
  SetCommonEvent(2, EventScript().DebugText("ValWatch:ON=2000001"));
  const auto before0 = gCommonEvents[0].lines;
  const auto before2 = gCommonEvents[2].lines;
  const int64_t start = KitHeadlessClock();
  const int64_t pumps = KitHeadlessPumpCount();
  SpeedUpCommonEvents();
  EXPECT_TRUE(gCommonEvents[0].lines == before0);
  EXPECT_TRUE(gCommonEvents[2].lines == before2);
  EXPECT_EQ(KitHeadlessWindow().title, LocalizeMessage(kValWatchTitle));
  EXPECT_GE(KitHeadlessClock() - start, 400'000);
  // Once for common event 0 (the first of forty) and once for the title.
  EXPECT_EQ(KitHeadlessPumpCount() - pumps, 2);
  // Outside test play the watch is plain debug text and the pass runs.
  gTestPlay = 0;
  SpeedUpCommonEvents();
  EXPECT_EQ(Code(gCommonEvents[0].lines[0]), 103000);
  EXPECT_EQ(Code(gCommonEvents[2].lines[0]), 103);
}

TEST_F(interp_speed_up, AFailedLookupUndoesTheHeadersOfAnEarlierPass) {
  // Prepared while variable 40 exists; a load then shrinks the normal
  // variables and the next pass cannot resolve it.
  EventScript script;
  script.BranchOnNumbers({{V(40), 0, kCompareEqual}}).Case(1).OperateVariable(V(1), 1, 0, VariableWord(1, 0));
  script.Else().OperateVariable(V(1), 100, 0, VariableWord(1, 0)).EndBranch();
  auto lines = Pass(script);
  ASSERT_EQ(Code(lines[0]), 111002);
  gVariableStore.numberSets[0].resize(10);
  SpeedUpCommonEvents();
  lines = gCommonEvents[0].lines;
  EXPECT_EQ(Code(lines[0]), 111);
  EXPECT_EQ(lines[1].jumpTargets, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Code(lines[3]), 420000);
  // The general branch reads variable 40 as 0 and enters case 1.
  RunCommonEvent();
  EXPECT_EQ(Get(V(1)), 1);
}

TEST_F(interp_speed_up, FastLinesFollowTheirCellsWhileTheyMove) {
  // Variable DB type 0 of three Data with one number field.
  gVariableDb.contents = {TypeWithData(3, {1000})};
  gVariableDb.types.assign(1, DatabaseType());
  EventScript script;
  script.OperateDatabase({kVariableDb, 0, 1, 0}, 5, 1);
  script.OperateVariable(V(3), V(3), 2, VariableWord(0, 0));
  Pass(script);
  ASSERT_EQ(Code(gCommonEvents[0].lines[0]), 250100);
  ASSERT_EQ(Code(gCommonEvents[0].lines[1]), 210000);
  RunCommonEvent();
  EXPECT_EQ(gVariableDb.ReadInt(0, 1, 0), 5);
  // The type grows far (its Data move), gets Data inserted before the cell
  // and removed again: the line writes Data 1 as the general form names it.
  gVariableDb.GrowType(0, 5000);
  ASSERT_TRUE(gVariableDb.InsertData(0, 0, 2));
  RunCommonEvent();
  EXPECT_EQ(gVariableDb.ReadInt(0, 1, 0), 5);
  EXPECT_EQ(gVariableDb.ReadInt(0, 3, 0), 5);
  gVariableDb.contents[0].entries.erase(gVariableDb.contents[0].entries.begin(),
                                        gVariableDb.contents[0].entries.begin() + 4000);
  RunCommonEvent();
  EXPECT_EQ(gVariableDb.ReadInt(0, 1, 0), 5);
  // A load replaces the store: the line writes the new store's variable.
  gVariableStore = VariableStore();
  Set(V(3), 40);
  RunCommonEvent();
  EXPECT_EQ(Get(V(3)), 42);
}

}  // namespace
