// Texts by variable ID: string variables, common-self strings, the ranges
// that hold no text, and the reports S1-S4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/variable_store.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "runtime/game_ini.h"
#include "runtime/step_log.h"
#include "support/store_fixture.h"

namespace {

// Adds nothing to the store fixture: three common events, a fresh gVariableStore and captured
// reports, so each test starts with no text storage.
class interp_store_strings : public StoreTest {};

TEST_F(interp_store_strings, StringVariablesGrowOnStore) {
  VariableStore& store = gVariableStore;
  // A read past the end of the string variables gives an empty text. As the last check shows, it
  // neither grows the store nor reports.
  EXPECT_EQ(store.GetStringVariable(3'000'004), "");
  store.SetStringVariable(3'000'004, nullptr, "Aé");
  // Storing string variable 4 grows the vector to 4 + 1 entries and fills indexes 0 to 3 with
  // empty texts.
  ASSERT_EQ(store.stringVariables.size(), 5u);
  for (int32_t id = 3'000'000; id < 3'000'004; ++id) EXPECT_EQ(store.GetStringVariable(id), "") << id;
  EXPECT_EQ(store.GetStringVariable(3'000'004), "Aé");
  EXPECT_EQ(store.GetStringVariable(3'000'005), "");
  // What a caller does with its copy stays with it.
  std::string copy = store.GetStringVariable(3'000'004);
  copy += "!";
  EXPECT_EQ(store.GetStringVariable(3'000'004), "Aé");
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_store_strings, CommonSelfStringsGrowTheirEntries) {
  VariableStore& store = gVariableStore;
  // Three common events (0-2): a store into common event 3 makes its entry.
  store.SetStringVariable(15'000'305, nullptr, "five");
  ASSERT_EQ(store.commonSelfStrings.size(), 4u);
  EXPECT_EQ(store.commonSelfStrings[3], std::vector<std::string>{"five"});
  EXPECT_EQ(store.GetStringVariable(15'000'305), "five");
  EXPECT_EQ(store.GetStringVariable(15'000'309), "");
  store.SetStringVariable(15'000'309, nullptr, "nine");
  EXPECT_EQ(store.commonSelfStrings[3].size(), 5u);
  EXPECT_EQ(store.GetStringVariable(15'000'309), "nine");
  // Event 0, slot 7 lands at index 7 - 5 = 2.
  store.SetStringVariable(15'000'007, nullptr, "seven");
  EXPECT_EQ(store.commonSelfStrings[0][2], "seven");
  EXPECT_EQ(store.GetStringVariable(15'999'905), "");
  EXPECT_TRUE(TakeReports().empty());
  // Numbers and texts of the common-self slots stay apart.
  EXPECT_EQ(store.GetVariable(15'000'007), 0);
  // Slot 10 lies outside the text slots 5 to 9, so it reads as the error text.
  EXPECT_EQ(store.GetStringVariable(15'000'010), "<<ERROR>>");
}

TEST_F(interp_store_strings, IdsWithoutTextReadAsErrorText) {
  const VariableStore& store = gVariableStore;
  // None of these IDs holds text, and reading them reports nothing. Reading 1'550'000 in the next
  // test does report.
  for (int32_t id : {-1, 0, 999'999, 1'000'000, 1'600'005, 2'000'000, 8'000'000, 9'000'001, 9'100'058, 9'190'009,
                     9'200'000, 15'000'004, 16'000'000, 1'250'000'000, INT32_MAX}) {
    EXPECT_EQ(store.GetStringVariable(id), "<<ERROR>>") << id;
  }
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_store_strings, ReportsS1ToS4) {
  VariableStore& store = gVariableStore;
  // This copy lets the final comparison show that none of the refused stores changed the
  // common-self texts.
  const VariableStore before = store;
  EXPECT_EQ(store.GetStringVariable(1'550'000), "<<ERROR>>");
  store.SetStringVariable(1'550'000, nullptr, "a");
  store.SetStringVariable(15'000'304, nullptr, "a");
  store.SetStringVariable(15'000'310, nullptr, "a");
  // The text is shown as it is, never read as a format.
  store.SetStringVariable(2'000'000, nullptr, "%s%n");
  store.SetStringVariable(1'250'000'000, nullptr, "b");
  EXPECT_EQ(store.commonSelfStrings, before.commonSelfStrings);
  EXPECT_TRUE(store.stringVariables.empty());
  const std::vector<CapturedReport> got = TakeReports();
  // There are six reports in call order: the refused read, then one for each refused store.
  ASSERT_EQ(got.size(), 6u);
  const std::string s4 = "  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました";
  const struct {
    std::string line1, line3;
  } expected[] = {
      {"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません", ""},
      {"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません", ""},
      {"文字列をコモンセルフの整数域に代入しようとしました", "格納先 15000304"},
      {"文字列をコモンセルフの整数域に代入しようとしました", "格納先 15000310"},
      {"格納先 2000000 代入値「%s%n」" + s4, ""},
      {"格納先 1250000000 代入値「b」" + s4, ""},
  };
  // Every report asks for pending saves to be flushed and carries the fixture's location line.
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(got[i].flushSaves);
    EXPECT_EQ(got[i].line1, expected[i].line1) << i;
    EXPECT_EQ(got[i].line2, kTestLocation) << i;
    EXPECT_EQ(got[i].line3, expected[i].line3) << i;
  }
}

TEST_F(interp_store_strings, ALongTextIsReportedWhole) {
  const std::string text(100'000, 'x');
  gVariableStore.SetStringVariable(2'000'000, nullptr, text);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  // All 100'000 characters appear between the quotes, so line1 is not cut to a fixed length.
  EXPECT_NE(got[0].line1.find("「" + text + "」"), std::string::npos);
}

TEST_F(interp_store_strings, TextStoresClearTheMapOverride) {
  VariableStore& store = gVariableStore;
  // With map 1 current and the override at 4, the 40 is stored through the override. Once the
  // override is cleared, the read of 1'000'010 returns 0.
  gMapState.mapNumber = 1;
  store.mapOverride = 4;
  store.SetVariable(1'000'010, 40);
  // The IDs are a plain store, two refused stores and an ID that reads as the error text. Each of
  // them still resets the override to -1.
  for (int32_t id : {3'000'000, 2'000'000, 1'550'000, 9'100'059}) {
    store.mapOverride = 4;
    store.SetStringVariable(id, nullptr, "x");
    EXPECT_EQ(store.mapOverride, -1) << id;
    EXPECT_EQ(store.GetVariable(1'000'010), 0) << id;
  }
  TakeReports();
}

TEST_F(interp_store_strings, SystemStringsAndGraphicNamesGoToTheirOwners) {
  VariableStore& store = gVariableStore;
  const std::string proxy = gProxy;
  store.SetStringVariable(9'100'058, nullptr, "item 8");
  store.SetStringVariable(9'100'059, nullptr, "Actor.png");
  // Of these three stores, only 9'180'009 reads back its text. 9'100'059 still reads as the error
  // text after its store.
  store.SetStringVariable(9'180'009, nullptr, "Actor.png");
  store.SetStringVariable(9'900'020, nullptr, "proxy");
  EXPECT_EQ(gPlayer.graphicName, "Actor.png");
  EXPECT_EQ(gProxy, "proxy");
  EXPECT_EQ(store.GetStringVariable(9'999'999), "");
  EXPECT_EQ(store.GetStringVariable(9'100'059), "<<ERROR>>");
  EXPECT_EQ(store.GetStringVariable(9'180'009), "Actor.png");
  EXPECT_EQ(store.GetStringVariable(9'900'020), "proxy");
  EXPECT_TRUE(TakeReports().empty());
  // gProxy and gPlayer are globals the fixture does not reset, so the test restores them itself.
  gProxy = proxy;
  gPlayer = Game_Player();
}

}  // namespace
