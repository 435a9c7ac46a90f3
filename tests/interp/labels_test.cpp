// Jumps to labels: a table of small lists, each jumped from a given line
// with the loop stacks that line runs with, checked for the line that runs
// next and the stacks it runs with; the prepared form from hand-made
// values against the plain scan; and whole runs through jumps into loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/commands/call_commands.h"
#include "support/interpreter_fixture.h"

namespace {

constexpr int32_t kEndless = kEndlessLoopCount;

struct LabelCase {
  const char* name;
  std::vector<EventLine> lines;
  size_t jumpLine;
  // The stacks at the jump line, and after the jump.
  std::vector<int32_t> indentsBefore, countsBefore;
  std::vector<int32_t> indentsAfter, countsAfter;
  // The label line (the line after it runs next); -1: no jump.
  int32_t label;
};

class interp_labels : public InterpreterTest {
 protected:
  EventInterpreter JumpFrom(const LabelCase& c, const EventLine& jump) {
    EventInterpreter interpreter;
    interpreter.StartOwnLines(c.lines);
    interpreter.commonEventId = 0;
    interpreter.lineIndex = static_cast<int32_t>(c.jumpLine);
    interpreter.loopIndents = c.indentsBefore;
    interpreter.loopCounts = c.countsBefore;
    JumpToLabel(interpreter, jump);
    return interpreter;
  }
};

std::vector<LabelCase> Cases() {
  std::vector<LabelCase> cases;
  {
    EventScript s;
    s.Label("A").Loop().LoopTimes(3).JumpToLabel("A").EndLoop().EndLoop();
    cases.push_back({"backward out of two loops", s.Lines(), 3, {0, 1}, {kEndless, 3}, {}, {}, 0});
  }
  {
    EventScript s;
    s.JumpToLabel("B").LoopTimes(3).Comment().Label("B").Comment().EndLoop();
    cases.push_back({"forward into a counted loop", s.Lines(), 0, {}, {}, {0}, {0}, 3});
  }
  {
    EventScript s;
    s.JumpToLabel("C").Loop().Label("C").Break().EndLoop();
    cases.push_back({"forward into an endless loop", s.Lines(), 0, {}, {}, {0}, {kEndless}, 2});
  }
  {
    EventScript s;
    s.Loop().JumpToLabel("D").EndLoop().LoopTimes(2).Comment().EndLoop().Label("D").LoopTimes(2).EndLoop();
    cases.push_back({"out of a loop, past another, to a label between loops", s.Lines(), 1, {0}, {kEndless}, {}, {}, 6});
  }
  {
    EventScript s;
    s.Loop().Label("G").LoopTimes(2).EndLoop().JumpToLabel("G").EndLoop();
    cases.push_back({"backward past a closed loop inside the open one", s.Lines(), 4, {0}, {kEndless}, {0}, {kEndless}, 1});
  }
  {
    EventScript s;
    s.Label("E").Label("E").JumpToLabel("E").Label("E");
    cases.push_back({"the first of equal labels, before the jump", s.Lines(), 2, {}, {}, {}, {}, 0});
  }
  {
    EventScript s;
    s.JumpToLabel("F").Label("F").Label("F");
    cases.push_back({"the first of equal labels, after the jump", s.Lines(), 0, {}, {}, {}, {}, 1});
  }
  {
    EventScript s;
    s.Loop().JumpToLabel("missing").Label("other").EndLoop();
    cases.push_back({"no label", s.Lines(), 1, {0}, {kEndless}, {0}, {kEndless}, -1});
  }
  {
    EventScript s;
    s.JumpToLabel("").Comment().Label("");
    cases.push_back({"an empty label", s.Lines(), 0, {}, {}, {}, {}, 2});
  }
  {
    // A loop end without its loop (a damaged list) pops nothing.
    EventScript s;
    s.JumpToLabel("H").Command(498).Label("H");
    cases.push_back({"a stray loop end", s.Lines(), 0, {}, {}, {}, {}, 2});
  }
  return cases;
}

TEST_F(interp_labels, TheTable) {
  for (const LabelCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const EventInterpreter after = JumpFrom(c, c.lines[c.jumpLine]);
    EXPECT_EQ(after.lineIndex, c.label < 0 ? static_cast<int32_t>(c.jumpLine) : c.label);
    EXPECT_EQ(after.loopIndents, c.indentsAfter);
    EXPECT_EQ(after.loopCounts, c.countsAfter);
  }
}

// The prepared form applies its operations and jumps: from values made by
// hand it leaves the stacks as the plain scan does.
TEST_F(interp_labels, ThePreparedFormLeavesTheStacksAsThePlainScan) {
  struct Prepared {
    size_t caseIndex;
    std::vector<int32_t> values;
  };
  const Prepared prepared[] = {
      {0, {0, 0, 2, -1, 0, -1, 0}},
      {1, {0, 3, 1, 0, 0}},
      {2, {0, 2, 1, 0, kEndless}},
      {3, {0, 6, 3, -1, 0, 0, 0, -1, 0}},
      {4, {0, 1, 2, 1, 0, -1, 0}},
      // Fewer pairs than the count says: only those present apply.
      {0, {0, 0, 5, -1, 0, -1, 0}},
  };
  const std::vector<LabelCase> cases = Cases();
  for (const Prepared& p : prepared) {
    const LabelCase& c = cases[p.caseIndex];
    SCOPED_TRACE(c.name);
    EventLine jump = c.lines[c.jumpLine];
    jump.jumpTargets = p.values;
    const EventInterpreter after = JumpFrom(c, jump);
    EXPECT_EQ(after.lineIndex, c.label);
    EXPECT_EQ(after.loopIndents, c.indentsAfter);
    EXPECT_EQ(after.loopCounts, c.countsAfter);
  }
}

TEST_F(interp_labels, RunsThroughJumps) {
  // Into a counted loop: the rest of the body runs once, then the loop
  // ends.
  EventScript into;
  into.JumpToLabel("in").LoopTimes(3);
  AddTo(into, V(1));
  into.Label("in");
  AddTo(into, V(2));
  into.EndLoop();
  AddTo(into, V(3));
  // Out of an endless loop to a label after it, then labels chosen by a
  // variable's value.
  EventScript out;
  out.Loop();
  AddTo(out, V(4));
  out.JumpToLabel("after").EndLoop().Label("after").JumpToLabel("go\\v[9]").Label("go1");
  AddTo(out, V(5));
  out.Label("go2");
  AddTo(out, V(6));
  Set(V(9), 2);
  for (const EventScript* script : {&into, &out}) {
    EventInterpreter interpreter;
    StartOn(interpreter, *script);
    RunFrames(interpreter);
    EXPECT_TRUE(interpreter.lines.IsNone());
    EXPECT_TRUE(interpreter.loopIndents.empty());
  }
  EXPECT_EQ(Get(V(1)), 0);
  EXPECT_EQ(Get(V(2)), 1);
  EXPECT_EQ(Get(V(3)), 1);
  EXPECT_EQ(Get(V(4)), 1);
  EXPECT_EQ(Get(V(5)), 0);
  EXPECT_EQ(Get(V(6)), 1);
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
