// Command 122's text operations: the table of operations with their bases
// and sources, the store into number targets, the cuts that store the rest
// back into the source, the second expansion of the final step, indirect
// targets and sources named through another variable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text_search.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "runtime/debug_text_state.h"
#include "support/command_fixture.h"

namespace {

constexpr int32_t kTarget = S(1);
constexpr int32_t kSource = S(2);
constexpr int32_t kNumberTarget = V(1);

enum : int32_t {
  kLiteral = 0,
  kStringVariable = 1,
  kNamedVariable = 2,
};

class cmd_string_operation : public CommandTest {
 protected:
  static void SetText(int32_t id, const std::string& text) { gVariableStore.SetStringVariable(id, nullptr, text); }
  static std::string Text(int32_t id) { return gVariableStore.GetStringVariable(id); }

  // Operation op with the base in the target and the source in S2 (kind 1).
  std::string Operate(int32_t op, const std::string& base, const std::string& source,
                      const std::string* replacement = nullptr) {
    SetText(kTarget, base);
    SetText(kSource, source);
    Run(EventScript().OperateString(kTarget, StringWord(kStringVariable, op), kSource, "", replacement));
    return Text(kTarget);
  }
};

TEST_F(cmd_string_operation, NumberTargetsTakeTheDecimalValue) {
  const struct {
    int32_t op;
    std::string source;
    int32_t stored;
  } cases[] = {{0x000, "12abc", 12},
               {0x000, "abc", 0},
               {0x000, " -7x", -7},
               {0x000, "99999999999", 2'147'483'647},
               // A number ID reads "<<ERROR>>" as its base: "<<ERROR>>5".
               {0x100, "5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Set(kNumberTarget, 99);
    SetText(kSource, c.source);
    Run(EventScript().OperateString(kNumberTarget, StringWord(kStringVariable, c.op), kSource));
    EXPECT_EQ(Get(kNumberTarget), c.stored);
  }
}

TEST_F(cmd_string_operation, OperationTable) {
  const std::string kReplacement = "aa";
  const struct {
    const char* name;
    int32_t op;
    std::string base, source, result, sourceAfter;
    const std::string* replacement = nullptr;
  } cases[] = {
      {"assign", 0x000, "old", "new", "new", "new"},
      {"append", 0x100, "old", "new", "oldnew", "new"},
      {"append too", 0xF00, "old", "new", "oldnew", "new"},
      {"undefined operation assigns", 0xC00, "old", "new", "new", "new"},
      {"cut first line", 0x300, "", "abc\r\ndef", "abc", "def"},
      {"cut the only line", 0x300, "", "abc", "abc", ""},
      {"copy first line", 0x200, "", "abc", "abc", "abc"},
      {"cut first character", 0x400, "", "日本", "日", "本"},
      {"cut a text command", 0x400, "", "\x01\x03\x05" "AB", "\x01\x03\x05" "A", "B"},
      {"cut first of empty", 0x400, "", "", "", ""},
      {"cut a command past the end", 0x400, "", "\x01\x09" "A", "\x01\x09" "A", ""},
      {"cut last of empty", 0x40100, "", "", "", ""},
      {"cut last", 0x40100, "", "abc", "c", "ab"},
      {"cut last multibyte", 0x40100, "", "a日本", "本", "a日"},
      {"cut last after a bad byte", 0x40100, "", "a\x80", "\x80", "a"},
      // A lead byte whose character is cut short by a stored command: the
      // character ends where the command begins, and the command (here the
      // stored backslash) is never split between the two texts.
      {"cut first, a cut character before a command", 0x400, "", "\xE3\x01\x02\x01" "b", "\xE3",
       "\x01\x02\x01" "b"},
      {"cut first, a cut four-byte character", 0x400, "", "\xF0\x80\x01\x02\x05", "\xF0\x80", "\x01\x02\x05"},
      {"cut last, a command after a cut character", 0x40100, "", "a\xE3\x01\x02\x01", "\x01\x02\x01", "a\xE3"},
      {"keep before", 0xA00, "abXcd", "X", "ab", "X"},
      {"keep after", 0xB00, "abXcd", "X", "cd", "X"},
      {"keep before, missing", 0xA00, "abc", "Z", "<<NotFound>>", "Z"},
      {"keep before, empty pattern", 0xA00, "abc", "", "<<NotFound>>", ""},
      {"keep after, CR removed from the pattern", 0xB00, "ab\ncd", "b\r\n", "cd", "b\r\n"},
      {"replace", 0x900, "aaa", "a", "aaaaaa", "a", &kReplacement},
      {"delete", 0x800, "abcb", "b", "ac", "b"},
      {"delete again from the start", 0x800, "aabb", "ab", "", "ab"},
      {"delete nothing", 0x800, "abc", "", "abc", ""},
      {"delete next to a backslash", 0x800, "a\\b", "b", "a\x01\x02\x01", "b"},
      {"unescape", 0x40000, "", "a\x01\x02\x01" "b", "a\\b", "a\x01\x02\x01" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Operate(c.op, c.base, c.source, c.replacement), c.result);
    EXPECT_EQ(Text(kSource), c.sourceAfter);
  }
  EXPECT_TRUE(TakeReports().empty());
}

// Deleting from a long text is one pass over it, however many occurrences
// it removes and however they nest: a removal that searched again from the
// start after each occurrence would step over the text once per occurrence.
TEST_F(cmd_string_operation, DeletingFromALongTextIsOnePass) {
  constexpr size_t kNested = 4000;
  const std::string base = std::string(kNested, 'a') + std::string(kNested, 'b') + "xy";
  const uint64_t before = TextSearchBytesExamined();
  EXPECT_EQ(Operate(0x800, base, "ab"), "xy");
  const uint64_t examined = TextSearchBytesExamined() - before;
  EXPECT_GE(examined, base.size()) << "the text is examined through the counted search";
  EXPECT_LE(examined, 2 * base.size());
}

TEST_F(cmd_string_operation, CutOfABadLeadByteIsReportedAndStoresNothing) {
  for (const char* source : {"\x80" "A", "\xC1" "A", "\xF5" "A", "\xFF"}) {
    SetText(kTarget, "before");
    EXPECT_EQ(Operate(0x400, "before", source), "before");
    EXPECT_EQ(Text(kSource), source);
    EXPECT_EQ(TakeReportMessages(),
              std::vector<std::string>{"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります(内部処理はUTF-8)"});
  }
}

TEST_F(cmd_string_operation, TextsAreExpandedAgainInTheFinalStep) {
  Set(V(3), 42);
  SetText(S(5), "\\v[3]");
  // A variable's text is expanded by the final step.
  SetText(kSource, "n=\\v[3]");
  Run(EventScript().OperateString(kTarget, StringWord(kStringVariable, 0x000), kSource));
  EXPECT_EQ(Text(kTarget), "n=42");
  // A literal is expanded when it is read and again at the end: the code a
  // first expansion brings in is expanded too.
  Run(EventScript().OperateString(kTarget, StringWord(kLiteral, 0x000), 0, "m=\\s[5]"));
  EXPECT_EQ(Text(kTarget), "m=42");
  // The base is not expanded.
  SetText(kTarget, "\\v[3]");
  SetText(kSource, "\\v[3]");
  Run(EventScript().OperateString(kTarget, StringWord(kStringVariable, 0x100), kSource));
  EXPECT_EQ(Text(kTarget), "\\v[3]42");
}

TEST_F(cmd_string_operation, IndirectTargetsAndNamedSources) {
  // The target variable holds the ID of the string to store into.
  Set(V(7), S(3));
  SetText(kSource, "abc");
  Run(EventScript().OperateString(V(7), StringWord(kStringVariable, 0x000, kStrIndirectTarget), kSource));
  EXPECT_EQ(Text(S(3)), "abc");
  EXPECT_EQ(Get(V(7)), S(3));

  // Kind 2: a number variable names the source; the cuts store the rest
  // back into the named variable.
  Set(V(8), S(4));
  SetText(S(4), "xy\nzw");
  Run(EventScript().OperateString(kTarget, StringWord(kNamedVariable, 0x300), V(8)));
  EXPECT_EQ(Text(kTarget), "xy");
  EXPECT_EQ(Text(S(4)), "zw");
  Run(EventScript().OperateString(kTarget, StringWord(kNamedVariable, 0x400), V(8)));
  EXPECT_EQ(Text(kTarget), "z");
  EXPECT_EQ(Text(S(4)), "w");
  Run(EventScript().OperateString(kTarget, StringWord(kNamedVariable, 0x40100), V(8)));
  EXPECT_EQ(Text(kTarget), "w");
  EXPECT_EQ(Text(S(4)), "");
  // Kind 2 with a string ID reads that string itself.
  SetText(S(4), "pq");
  Run(EventScript().OperateString(kTarget, StringWord(kNamedVariable, 0x400), S(4)));
  EXPECT_EQ(Text(kTarget), "p");
  EXPECT_EQ(Text(S(4)), "q");
  // A literal source never stores back.
  Run(EventScript().OperateString(kTarget, StringWord(kLiteral, 0x400), S(4), "gh"));
  EXPECT_EQ(Text(kTarget), "g");
  EXPECT_EQ(Text(S(4)), "q");
  EXPECT_TRUE(TakeReports().empty());
}

// An append puts the piece onto the stored text in place: every target
// kind ends with the text (or the report) a read of the whole text, the
// piece appended and a store of the result give.
TEST_F(cmd_string_operation, AppendsStoreWhatTheWholeTextWouldStore) {
  constexpr int32_t kCommonEvent = 3;
  const struct {
    const char* name;
    int32_t target;
    // Where the text lands (the target made absolute), the text it holds
    // before (null: none was ever stored) and after.
    int32_t stored;
    const char* before;
    const char* after;
  } cases[] = {
      {"string variable", S(1), S(1), "ab", "abcd"},
      {"string variable past the stored ones", S(4000), S(4000), nullptr, "cd"},
      {"this common event's string slot", 1'600'006, 15'000'306, "ab", "abcd"},
      {"a common event's string slot", 15'000'207, 15'000'207, "ab", "abcd"},
      {"a common event past the store's lists", 15'099'905, 15'099'905, nullptr, "cd"},
      // Not this event's string form: a number target whose store is
      // refused by the string slot it reaches.
      {"this common event's slot 106", 1'600'106, 15'000'306, nullptr, "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before != nullptr) SetText(c.stored, c.before);
    EventInterpreter interpreter;
    StartOn(interpreter, EventScript().OperateString(c.target, StringWord(kLiteral, 0x100), 0, "cd"), kCommonEvent);
    RunFrames(interpreter);
    EXPECT_EQ(Text(c.stored), c.after);
  }
  EXPECT_EQ(TakeReportMessages().size(), 1u) << "the number store into a string slot is refused";

  // The source may be the target itself; the second form of append too.
  SetText(kTarget, "xy");
  Run(EventScript().OperateString(kTarget, StringWord(kStringVariable, 0x100), kTarget));
  EXPECT_EQ(Text(kTarget), "xyxy");
  Run(EventScript().OperateString(kTarget, StringWord(kStringVariable, 0xF00), kTarget));
  EXPECT_EQ(Text(kTarget), "xyxyxyxy");

  // A watched target logs the whole text it now holds.
  gDebugWindowOpen = 1;
  gWatchedVariables = {kTarget};
  SetText(kTarget, "ab");
  Run(EventScript().OperateString(kTarget, StringWord(kLiteral, 0x100), 0, "cd"));
  EXPECT_EQ(Text(kTarget), "abcd");
  EXPECT_NE(gDebugText.find("3000001 = abcd"), std::string::npos) << gDebugText;
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
