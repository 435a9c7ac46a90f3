// The event-line maker: each command's ints against the layouts the
// runtime reads, written out by hand, and the indents of branches, cases
// and loops.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "builder/event_script.h"

namespace {

// One expected line: name labels the case in the trace, args holds every int of the line with the
// command code first, and strings holds its strings in order.
struct LayoutCase {
  const char* name;
  EventScript script;
  std::vector<int32_t> args;
  std::vector<std::string> strings;
};

// These values are handed over by pointer, so they are kept at namespace scope, where the pointers
// stay valid for every case built from them.
const std::string kReplacement = "bb";
constexpr int32_t kEncodingTwo = 2;

// In the number branch, 0x12 is the literal flag 0x10 with operator 2, and the second condition,
// flagged true, has 4 alone. In the string branch, 3000001 is 0x2DC6C1, so 0x202DC6C1 is that left
// operand with operator 2. Likewise 0x012DC6C2 is 3000002 with source 1, for its right variable
// 3000005.
TEST(tools_builder_event_script, CommandLayouts) {
  // VariableWord(3, 1, kVarLiteralA) gives 3 << 8 | 1 << 12 | 4 = 0x1304. RequestCommonEvent(4)
  // writes 500004. The range and db-cell operations append their extra ints after the word. The
  // encoding case writes no replacement string, since its pointer is null, and its encoding
  // becomes the last int.
  const LayoutCase cases[] = {
      {"comment", EventScript().Comment("hi"), {103}, {"hi"}},
      {"clear debug text", EventScript().ClearDebugText(), {107}, {}},
      {"speech", EventScript().SpeechSynthesis(), {141}, {""}},
      {"wait", EventScript().Wait(30), {180, 30}, {}},
      {"end event", EventScript().EndEvent(), {172}, {}},
      {"erase", EventScript().EraseEvent(-1, 20), {173, -1, 20}, {}},
      {"title", EventScript().ReturnToTitle(), {174}, {}},
      {"end game", EventScript().EndGame(), {175}, {}},
      {"freeze", EventScript().FreezeMapDisplay(), {177}, {}},
      {"resume", EventScript().ResumeMapDisplay(), {178}, {}},
      {"route wait", EventScript().WaitForRoutes(), {202}, {}},
      {"request", EventScript().RequestCommonEvent(4), {211, 500004}, {}},
      {"label", EventScript().Label("top"), {212}, {"top"}},
      {"keep moving", EventScript().KeepMovingDuringEvents(true), {230}, {}},
      {"stop moving", EventScript().KeepMovingDuringEvents(false), {231}, {}},
      {"tile flags", EventScript().ChangeTileFlags(-1000000, 15), {240, -1000000, 15}, {}},
      {"tileset", EventScript().SwitchTileset(2), {241, 2}, {}},
      // kind 1 (bits 8-11), speed exponent 3 (bits 4-7), amplitude 2.
      {"shake", EventScript().ShakeScreen(1, 2, 3, 40), {280, 0x132, 40}, {}},
      // frames in the low 16 bits, the flag in bit 16.
      {"transition in the word", EventScript().TransitionSettings(3, 25, true), {160, 3, 0x10019}, {}},
      {"transition by argument", EventScript().TransitionSettings(3, 2000001, false, true), {160, 3, 0, 2000001}, {}},
      {"prepare transition", EventScript().PrepareTransition(), {161}, {}},
      {"yield", EventScript().Yield(), {1002}, {}},
      // count, then per condition left, right, flags (operator, 0x10 literal).
      {"number branch",
       EventScript().BranchOnNumbers({{2000001, 7, kCompareEqual}, {2000002, 2000003, kCompareLess, true}}),
       {111, 2, 2000001, 7, 0x12, 2000002, 2000003, 4},
       {}},
      // count, the words (left | source << 24 | operator << 28), then the
      // right variables.
      {"string branch",
       EventScript().BranchOnStrings({{3000001, "abc", kStringContains}, {3000002, "", kStringEqual, 3000005}}),
       {112, 2, 0x202DC6C1, 0x012DC6C2, 0, 3000005},
       {"abc", ""}},
      {"endless loop", EventScript().Loop(), {170}, {}},
      {"counted loop", EventScript().LoopTimes(3), {179, 3}, {}},
      {"break", EventScript().Break(), {171}, {}},
      {"continue", EventScript().Continue(), {176}, {}},
      // target, A, B, word (flags | assignment << 8 | calculation << 12).
      {"variable operation", EventScript().OperateVariable(2000001, 7, 2, VariableWord(3, 1, kVarLiteralA)),
       {121, 2000001, 7, 2, 0x1304},
       {}},
      {"variable operation range",
       EventScript().OperateVariable(2000001, 7, 2, VariableWord(0, 0, kVarRange), {3}),
       {121, 2000001, 7, 2, 0x10000, 3},
       {}},
      {"variable db cell",
       EventScript().OperateVariable(kVariableDbCellTarget, 1, 0, VariableWord(0, 0), {2, 304, 5}),
       {121, 1100000000, 1, 0, 0, 2, 304, 5},
       {}},
      // target, word (kind | operation | flags), source.
      {"string operation", EventScript().OperateString(3000001, StringWord(1, 0x900), 3000002, "", &kReplacement),
       {122, 3000001, 0x901, 3000002},
       {"", "bb"}},
      {"string operation with encoding", EventScript().OperateString(3000001, StringWord(0, 0x500), 0, "a.txt",
                                                                      nullptr, &kEncodingTwo),
       {122, 3000001, 0x500, 0, 2},
       {"a.txt"}},
  };
  // ASSERT_EQ returns from the whole test, so a case that makes more than one line also stops
  // every case after it.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.script.Body().size(), 1u);
    EXPECT_EQ(c.script.Body()[0].args, c.args);
    EXPECT_EQ(c.script.Body()[0].strings, c.strings);
  }
}

TEST(tools_builder_event_script, IndentsOfBranchesCasesAndLoops) {
  EventScript script;
  script.Comment()
      .LoopTimes(2)
      .BranchOnNumbers({{2000000, 1, kCompareEqual}})
      .Case(1)
      .Break()
      .Else()
      .Comment()
      .EndBranch()
      .EndLoop()
      .Comment();
  // Lines() holds one more line than the ten commands: a closing -1 at indent 0, which Body()
  // leaves out, as the one-line layout cases show.
  const std::vector<EventLine> lines = script.Lines();
  const std::vector<int32_t> codes = {103, 179, 111, 401, 171, 420, 103, 499, 498, 103, -1};
  // Loop and branch bodies sit one deeper than their header. The case and else headers and the end
  // of the branch stay at the branch's own indent 1, and the end of the loop returns to 0.
  const std::vector<int> indents = {0, 0, 1, 1, 2, 1, 2, 1, 0, 0, 0};
  ASSERT_EQ(lines.size(), codes.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k].args[0], codes[k]);
    EXPECT_EQ(lines[k].indent, indents[k]);
  }
  // The else header chooses case 0.
  EXPECT_EQ(lines[5].args, (std::vector<int32_t>{420, 0}));
}

TEST(tools_builder_event_script, FastLinesKeepTheirValuesAndOperands) {
  EventScript script;
  // The eight ints after the code are kept as jump targets, and the two cell refs as value
  // pointers with their literals.
  script.FastLine(210012, {1, 1, 2, 0, 0, 0, 0, 0}, {MakeLiteralCellRef(4), MakeLiteralCellRef(5)});
  const EventLine& line = script.Body()[0];
  // Only the code itself stays in args.
  EXPECT_EQ(line.args, std::vector<int32_t>{210012});
  EXPECT_EQ(line.jumpTargets.size(), 8u);
  ASSERT_EQ(line.valuePointers.size(), 2u);
  EXPECT_EQ(line.valuePointers[1].literal, 5);
}

}  // namespace
