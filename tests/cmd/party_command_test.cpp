// Command 270: members set, inserted, replaced and removed by graphic name,
// the party-wide operations, the member-number reports and the followers'
// shadow refresh on every run.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interpreter/variable_store.h"
#include "presentation/system_state.h"
#include "support/map_command_fixture.h"

namespace {

using Party6 = std::array<std::string, 6>;
// Bit 8 of the word takes the name from a string variable instead of from the line's text.
constexpr int32_t kNameFromVariable = 1 << 8;
// The party-wide form is low value 4 with the operation from bit 4 up, for example Whole(7) = 4 |
// 112 = 116.
constexpr int32_t Whole(int32_t sub) { return 4 | (sub << 4); }

class cmd_party : public MapCommandTest {
 protected:
  // Member 1 is the player, and members 2-6 are followers 0-4.
  static Game_Character& Member(int i) {
    return i == 1 ? static_cast<Game_Character&>(gPlayer) : gPlayer.followers[static_cast<size_t>(i - 2)];
  }
  static void SetParty(const Party6& names) {
    for (int i = 1; i <= 6; ++i) Member(i).graphicName = names[static_cast<size_t>(i - 1)];
  }
  static Party6 Party() {
    Party6 names;
    for (int i = 1; i <= 6; ++i) names[static_cast<size_t>(i - 1)] = Member(i).graphicName;
    return names;
  }
};

TEST_F(cmd_party, MemberOperations) {
  const Party6 start{"P", "A", "B", "C", "D", "E"};
  const struct {
    int32_t word;
    int32_t member;
    const char* name;
    Party6 expected;
  } kCases[] = {
      {0, 3, "", {"P", "A", "", "C", "D", "E"}},
      {1, 1, "N", {"N", "P", "A", "B", "C", "D"}},
      {1, 6, "N", {"P", "A", "B", "C", "D", "N"}},
      {1, 3, "N", {"P", "A", "N", "B", "C", "D"}},
      {2, 2, "N", {"P", "N", "B", "C", "D", "E"}},
      {5, 2, "N", start},
  };
  // Word 0 sets the member's name, 1 inserts and drops the last member, 2 replaces, and 5 leaves
  // the party as it was.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word * 10 + c.member);
    SetParty(start);
    Run(EventScript().Party(c.word, c.member, c.name));
    EXPECT_EQ(Party(), c.expected);
  }
}

TEST_F(cmd_party, RemoveByNameEmptiesEveryExactMatch) {
  SetParty({"A", "B", "A", "AA", "a", "A"});
  Run(EventScript().Party(3, 99, "A"));  // the member number is not read
  // Only exact matches are emptied, so AA and a stay.
  EXPECT_EQ(Party(), (Party6{"", "B", "", "AA", "a", ""}));
  // Member 99 is never checked, so nothing is reported.
  EXPECT_TRUE(TakeReportMessages().empty());
}

TEST_F(cmd_party, MemberNumbersOutsideOneToSixAreReported) {
  // 0 and -4 give the same first line, which names 0 rather than the number given, and 7 gets the
  // line for the upper bound.
  const struct {
    int32_t member;
    const char* message;
  } kCases[] = {{0, "キャラ操作エラー：「0」人目以下の値が指定されました"},
                {-4, "キャラ操作エラー：「0」人目以下の値が指定されました"},
                {7, "キャラ操作エラー：「7」人目以上の値が指定されました"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.member);
    SetParty({"P", "A", "B", "", "", ""});
    Run(EventScript().Party(1, c.member, "N"));
    // A rejected member number leaves the party as it was and gives exactly one two-line report.
    EXPECT_EQ(Party(), (Party6{"P", "A", "B", "", "", ""}));
    const std::vector<CapturedReport> got = TakeReports();
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].line1, c.message);
    EXPECT_EQ(got[0].line2, c.member < 1 ? "この指定は「1」人目以上でなければなりません"
                                             : "この指定は「6」人目以下でなければなりません");
  }
}

TEST_F(cmd_party, PartyWideOperations) {
  SetParty({"", "A", "", "B", "", ""});
  // Whole(0) packs the named members to the front in their order, and Whole(1) empties all six.
  Run(EventScript().Party(Whole(0)));
  EXPECT_EQ(Party(), (Party6{"A", "B", "", "", "", ""}));
  Run(EventScript().Party(Whole(1)));
  EXPECT_EQ(Party(), Party6{});

  gPlayer.lastSingleStep = 4;
  // Operations 3 and 4 turn single-step mode on and off, and each clears lastSingleStep.
  Run(EventScript().Party(Whole(3)));
  EXPECT_EQ(gPlayer.singleStepMode, 1);
  EXPECT_EQ(gPlayer.lastSingleStep, 0);
  gPlayer.lastSingleStep = 4;
  Run(EventScript().Party(Whole(4)));
  EXPECT_EQ(gPlayer.singleStepMode, 0);
  EXPECT_EQ(gPlayer.lastSingleStep, 0);

  // Operations 5 and 6 set opacity 0 and 255 for the player and every follower.
  Run(EventScript().Party(Whole(5)));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Member(i).opacity, 0);
  Run(EventScript().Party(Whole(6)));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Member(i).opacity, 255);

  // Operation 10 clears the follower flag and 9 sets it.
  Run(EventScript().Party(Whole(10)));
  EXPECT_EQ(gSystemState.followerFlag, 0);
  Run(EventScript().Party(Whole(9)));
  EXPECT_EQ(gSystemState.followerFlag, 1);

  gPlayer.x = 8;
  gPlayer.y = 6;
  Run(EventScript().Party(Whole(2)));
  // Operation 2 moves each follower onto the player; x * 100 + y packs (8,6) as 806.
  for (const Game_Character& f : gPlayer.followers) EXPECT_EQ(f.x * 100 + f.y, 806);
}

TEST_F(cmd_party, RememberAndRestore) {
  // The eight old entries show that Whole(7) replaces the list with exactly the six names.
  gSystemState.partyStrings.assign(8, "old");
  SetParty({"P", "A", "", "B", "", "C"});
  Run(EventScript().Party(Whole(7)));
  EXPECT_EQ(gSystemState.partyStrings, (std::vector<std::string>{"P", "A", "", "B", "", "C"}));
  // Restoring from three names fills the remaining members with empty names.
  gSystemState.partyStrings = {"X", "", "Y"};
  Run(EventScript().Party(Whole(8)));
  EXPECT_EQ(Party(), (Party6{"X", "", "Y", "", "", ""}));
}

TEST_F(cmd_party, NamesFromStringVariablesLoseDoubledBackslashes) {
  // "\\\\" in the source is two backslashes in the value, and the command keeps one of them.
  gVariableStore.SetStringVariable(S(1), nullptr, "chara\\\\hero.png");
  Run(EventScript().Party(2 | kNameFromVariable, 1, "", S(1)));
  EXPECT_EQ(gPlayer.graphicName, "chara\\hero.png");
  // A number variable naming the string variable.
  Set(V(2), S(1));
  // A number variable holding S(1) is followed to that string.
  Run(EventScript().Party(2 | kNameFromVariable, 2, "", V(2)));
  EXPECT_EQ(gPlayer.followers[0].graphicName, "chara\\hero.png");
  // The escaped backslash of a line's text.
  Run(EventScript().Party(2, 3, "a\x01\x02\x01\x01\x02\x01" "b"));
  EXPECT_EQ(gPlayer.followers[1].graphicName, "a\\b");
}

TEST_F(cmd_party, EveryRunRefreshesTheFollowersShadow) {
  // System value 36 set to 0x1203 leads to option 3 on every follower, and 5 leads to 5.
  gSystemState.systemValue36 = 0x1203;
  for (Game_Character& f : gPlayer.followers) f.appliedShadow = 7;
  // A follower whose options were cleared gets them back, and every appliedShadow goes from 7 to
  // -1.
  gPlayer.followers[2].options.clear();
  Run(EventScript().Party(15));
  for (const Game_Character& f : gPlayer.followers) {
    ASSERT_FALSE(f.options.empty());
    EXPECT_EQ(f.options[0], 3);
    EXPECT_EQ(f.appliedShadow, -1);
  }
  gSystemState.systemValue36 = 5;
  Run(EventScript().Party(0, 9));  // reported, and still refreshed
  EXPECT_EQ(gPlayer.followers[0].options[0], 5);
}

}  // namespace
