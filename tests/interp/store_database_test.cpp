// Database cells by variable ID: which database serves an ID, when a type
// grows, the substitute Variable DB, and the reports D1-D3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/records/game_info.h"
#include "interpreter/variable_store.h"
#include "support/store_fixture.h"

namespace {

// Field 0 a number, field 1 a string, in every database's type 0 (two
// Data) and type 1 (one Data).
class interp_store_database : public StoreTest {
 protected:
  // Only types 0 and 1 are replaced; the std::max keeps any further types a database already has,
  // so a database with more types is not cut down to two.
  void SetUp() override {
    StoreTest::SetUp();
    for (Database* db : {&gUserDb, &gVariableDb, &gSystemDb}) {
      db->contents.resize(std::max<size_t>(db->contents.size(), 2));
      db->contents[0] = TypeWithData(2, {1000, 2000});
      db->contents[1] = TypeWithData(1, {1000, 2000});
    }
  }
  // Tests set the data version before the accesses whose growth depends on it: 400 for the growing
  // stores, 318 and 319 for the reads.
  static void SetDataVersion(int16_t version) { gGameInfo.settingValues[kSettingValueDataVersion] = version; }
};

struct DatabaseCase {
  Database* db;
  int32_t base;
  const char* name;
};

// Each base is where a database's IDs start, and past it an ID is type × 1'000'000 + Data × 100 +
// field, so base + 1'000'001 is type 1, Data 0, field 1. The names are the labels the refusal
// reports begin with.
const DatabaseCase kDatabases[] = {
    {&gUserDb, 1'000'000'000, "ユーザDB"},
    {&gVariableDb, 1'100'000'000, "可変DB"},
    {&gSystemDb, 1'300'000'000, "システムDB"},
};

TEST_F(interp_store_database, EachRangeServesItsDatabase) {
  VariableStore& store = gVariableStore;
  for (const DatabaseCase& c : kDatabases) {
    // Type 1, Data 0, field 0, then the string in field 1.
    store.SetVariable(c.base + 1'000'000, c.base / 1'000'000);
    store.SetStringVariable(c.base + 1'000'001, nullptr, c.name);
    EXPECT_EQ(c.db->contents[1].entries[0].numbers[0], c.base / 1'000'000) << c.name;
    EXPECT_EQ(c.db->contents[1].entries[0].strings[0], c.name);
    EXPECT_EQ(store.GetVariable(c.base + 1'000'000), c.base / 1'000'000);
    EXPECT_EQ(store.GetStringVariable(c.base + 1'000'001), c.name);
  }
  EXPECT_TRUE(TakeReports().empty());
  // Nothing lies between and past the databases.
  EXPECT_EQ(store.GetVariable(1'250'000'000), 0);
  EXPECT_EQ(store.GetVariable(1'400'000'000), 0);
  EXPECT_EQ(store.GetStringVariable(1'400'000'000), "<<ERROR>>");
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_store_database, StoresGrowTheTypeInEveryDatabase) {
  VariableStore& store = gVariableStore;
  // Under data version 400 both the number store and the string store grow the type until it has
  // the addressed Data.
  SetDataVersion(400);
  for (const DatabaseCase& c : kDatabases) {
    // Type 0 has two Data; Data 7 makes it exactly eight.
    store.SetVariable(c.base + 700, 77);
    // base + 700 is type 0, Data 7, field 0, so type 0 grows from two Data to eight and Data 7 is
    // its last.
    ASSERT_EQ(c.db->CountData(0), 8) << c.name;
    EXPECT_EQ(c.db->contents[0].entries[7].numbers[0], 77);
    // base + 1'000'901 is type 1, Data 9, field 1, so the string store grows type 1 from one Data
    // to ten and writes into the last.
    store.SetStringVariable(c.base + 1'000'901, nullptr, "t");
    ASSERT_EQ(c.db->CountData(1), 10) << c.name;
    EXPECT_EQ(c.db->contents[1].entries[9].strings[0], "t");
  }
  EXPECT_TRUE(TakeReports().empty());
}

// Each case reads Data 5 of type 0 (base + 500) and then its string field (base + 501). Only the
// live Variable DB under data version 318 grows type 0 to six Data. Version 319, a substitute
// Variable DB and the User and System DBs all keep two.
TEST_F(interp_store_database, ReadsGrowOnlyTheLiveVariableDbOfOldData) {
  VariableStore& store = gVariableStore;
  struct Case {
    int16_t version;
    Database* db;
    bool substitute;
    int countAfter;
  };
  Database substitute = gVariableDb;
  const Case cases[] = {
      {318, &gVariableDb, false, 6}, {319, &gVariableDb, false, 2}, {318, &substitute, true, 2},
      {318, &gUserDb, false, 2},     {318, &gSystemDb, false, 2},
  };
  for (const Case& c : cases) {
    // Re-running SetUp restores every database to two Data in type 0 because an earlier case may
    // have grown one. The substitute is copied afterwards so that it starts from the same
    // contents.
    SetUp();
    substitute = gVariableDb;
    SetDataVersion(c.version);
    const int32_t base = c.db == &gUserDb ? 1'000'000'000 : c.db == &gSystemDb ? 1'300'000'000 : 1'100'000'000;
    // The substitute pointer is passed only in its own case. nullptr means the live Variable DB.
    store.GetVariable(base + 500, c.substitute ? &substitute : nullptr);
    EXPECT_EQ(c.db->CountData(0), c.countAfter) << c.version << " " << base;
    // The string read must leave the count where the number read left it. It neither grows the
    // type again nor undoes the growth.
    store.GetStringVariable(base + 501, c.substitute ? &substitute : nullptr);
    EXPECT_EQ(c.db->CountData(0), c.countAfter) << c.version << " " << base;
    // The reports of these reads are discarded so that they do not carry into the next case.
    TakeReports();
  }
}

TEST_F(interp_store_database, ASubstituteVariableDbServesItsRangeOnly) {
  VariableStore& store = gVariableStore;
  // saved starts as a copy of the live Variable DB, so type 0 has two Data in both.
  Database saved = gVariableDb;
  store.SetVariable(1'100'000'000, 5, &saved);
  // 1'100'000'301 is type 0, Data 3, field 1. The substitute grows to four Data, while the live
  // Variable DB keeps two and its Data 0 number stays 0.
  store.SetStringVariable(1'100'000'301, &saved, "saved");
  EXPECT_EQ(store.GetVariable(1'100'000'000, &saved), 5);
  EXPECT_EQ(store.GetStringVariable(1'100'000'301, &saved), "saved");
  EXPECT_EQ(saved.CountData(0), 4);
  EXPECT_EQ(gVariableDb.CountData(0), 2);
  EXPECT_EQ(gVariableDb.contents[0].entries[0].numbers[0], 0);
  // The other databases are the live ones whatever is passed.
  store.SetVariable(1'000'000'000, 6, &saved);
  EXPECT_EQ(gUserDb.contents[0].entries[0].numbers[0], 6);
  EXPECT_EQ(store.GetVariable(1'000'000'000, &saved), 6);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_store_database, RefusedStoresAreReportedPerDatabase) {
  VariableStore& store = gVariableStore;
  for (const DatabaseCase& c : kDatabases) {
    // The contents are copied first so the checks below can show that none of the four refused
    // stores changed Data 0.
    const std::vector<DatabaseTypeContent> before = c.db->contents;
    // A number into the string field, a text into the number field, and
    // both into a field the type does not have.
    store.SetVariable(c.base + 1, 5);
    store.SetStringVariable(c.base + 0, nullptr, "t");
    store.SetVariable(c.base + 2, 5);
    store.SetStringVariable(c.base + 3, nullptr, "t");
    EXPECT_EQ(c.db->contents[0].entries[0].numbers, before[0].entries[0].numbers);
    EXPECT_EQ(c.db->contents[0].entries[0].strings, before[0].entries[0].strings);
    const std::vector<CapturedReport> got = TakeReports();
    ASSERT_EQ(got.size(), 4u) << c.name;
    // Both number stores share one message and both text stores share the other, whether the field
    // holds the other kind or does not exist. Only the database name in front changes.
    const std::string number = std::string(c.name) + "の「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
    const std::string text = std::string(c.name) + "の「変数」を格納すべき場所に「文字列」を代入しようとしました";
    const std::string expected[][2] = {{number, std::to_string(c.base + 1)},
                                       {text, std::to_string(c.base)},
                                       {number, std::to_string(c.base + 2)},
                                       {text, std::to_string(c.base + 3)}};
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].flushSaves);
      EXPECT_EQ(got[i].line1, expected[i][0]) << c.name << i;
      EXPECT_EQ(got[i].line2, kTestLocation);
      EXPECT_EQ(got[i].line3, "格納先 " + expected[i][1]) << c.name << i;
    }
  }
  // Between and past the databases: D2 for numbers, S4 for texts.
  store.SetVariable(1'250'000'000, -3);
  store.SetVariable(INT32_MAX, 1);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].line1, "格納先 1250000000 代入値 -3  変数処理:エラー、代入できません");
  EXPECT_EQ(got[0].line2, kTestLocation);
  EXPECT_EQ(got[0].line3, "");
  EXPECT_EQ(got[1].line1, "格納先 2147483647 代入値 1  変数処理:エラー、代入できません");
}

TEST_F(interp_store_database, AMissingTypeIsReportedByTheDatabase) {
  VariableStore& store = gVariableStore;
  // 1'005'000'000 is User DB type 5, Data 0, field 0. After SetUp the database has no such type.
  store.SetVariable(1'005'000'000, 1);
  EXPECT_EQ(store.GetVariable(1'005'000'000), 0);
  const std::vector<CapturedReport> got = TakeReports();
  // The growth and the store each report the type; the refused store D1
  // as well.
  ASSERT_FALSE(got.empty());
  // Only the first report is pinned, and only to the extent that its first line mentions the type
  // number 5 somewhere.
  EXPECT_NE(got[0].line1.find('5'), std::string::npos);
  // Neither the store nor the read adds the missing type, so the User DB keeps its two types.
  EXPECT_EQ(gUserDb.contents.size(), 2u);
}

}  // namespace
