// Numbers by variable ID: the dispatch, self-variable growth, the one-shot
// map override, random numbers, and the reports M1-M5.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/step_log.h"
#include "support/store_fixture.h"

namespace {

class interp_store_numbers : public StoreTest {};

// Checks the flush flag and all three lines of one captured report.
void ExpectReport(const CapturedReport& report, const std::string& line1, const std::string& line2,
                  const std::string& line3) {
  EXPECT_TRUE(report.flushSaves);
  EXPECT_EQ(report.line1, line1);
  EXPECT_EQ(report.line2, line2);
  EXPECT_EQ(report.line3, line3);
}

TEST_F(interp_store_numbers, ReadsByRange) {
  VariableStore& store = gVariableStore;
  // Fills one cell each in set 0, set 3, common event 1 (slot 42) and the current map's self
  // variables (event 12, slot 3) for the reads below.
  store.SetVariable(2'000'007, 70);
  store.SetVariable(2'300'019, 319);
  store.SetVariable(15'000'142, 142);
  store.SetVariable(1'000'123, 123);
  // IDs below 1'000'000, negatives included, read as their own value. 1'100'123, 1'200'123 and
  // 1'400'123 read the cell of 1'000'123 because the self-variable split keeps only event 12 and
  // slot 3. 9'180'060 and 9'190'000 read -1, and unfilled or unknown IDs read 0.
  const struct {
    int32_t id;
    int32_t value;
  } cases[] = {
      {-7, -7},           {999'999, 999'999}, {INT32_MIN, INT32_MIN}, {0, 0},
      {1'000'123, 123},   {1'000'124, 0},     {1'100'123, 123},       {1'200'123, 123},
      {1'400'123, 123},   {2'000'007, 70},    {2'000'050, 0},         {2'100'000, 0},
      {2'300'019, 319},   {15'000'142, 142},  {15'000'105, 0},        {15'999'999, 0},
      {1'600'000, 0},     {1'999'999, 0},     {4'000'000, 0},         {7'999'999, 0},
      {9'100'005, 0},     {9'180'060, -1},    {9'190'000, -1},        {9'200'000, 0},
      {9'900'000, 0},     {10'000'000, 0},    {16'000'000, 0},        {999'999'999, 0},
      {1'250'000'000, 0}, {INT32_MAX, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(store.GetVariable(c.id), c.value) << c.id;
  // None of these reads is reported.
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_store_numbers, StoresAndTheirReports) {
  VariableStore& store = gVariableStore;
  // A copy of the untouched store, used to show that the silent stores below change nothing.
  const VariableStore before = store;
  // Stored nowhere and reported nowhere.
  for (int32_t id : {-1, 5, 1'550'000, 1'600'001, 1'999'999, 3'000'001, 4'000'000, 8'000'005, 9'190'001,
                     9'900'001, 15'999'999, 999'999'999}) {
    // Each of these stores is dropped without a report and without touching the sets, the
    // common-self numbers, or the self and string variables.
    store.SetVariable(id, 9);
  }
  EXPECT_TRUE(TakeReports().empty());
  EXPECT_EQ(store.numberSets, before.numberSets);
  EXPECT_EQ(store.commonSelfNumbers, before.commonSelfNumbers);
  EXPECT_TRUE(store.selfVariables.empty());
  EXPECT_TRUE(store.stringVariables.empty());

  // These are a store past the end of set 0 (index 50), a store past the end of set 3 (index 20),
  // a store into the empty set 9, and a number into common event 0's text slot 7. Each one
  // produces a report.
  store.SetVariable(2'000'050, 1);
  store.SetVariable(2'300'020, 1);
  store.SetVariable(2'900'000, 1);
  store.SetVariable(15'000'007, 1);
  // 1'550'000 lies in the old common-self range and 3'000'001 is a string ID, so both reads are
  // reported, and the second returns -1. Reading text slot 15'000'007 returns 0 without a report,
  // which makes six reports in all.
  EXPECT_EQ(store.GetVariable(1'550'000), 0);
  EXPECT_EQ(store.GetVariable(3'000'001), -1);
  EXPECT_EQ(store.GetVariable(15'000'007), 0);
  EXPECT_EQ(store.numberSets, before.numberSets);
  EXPECT_EQ(store.commonSelfNumbers, before.commonSelfNumbers);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 6u);
  // M4 and M5 name the place first.
  ExpectReport(got[0], kTestLocation,
               "エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを51個に増やしてください",
               "2000050");
  // The size asked for is the index plus one: index 50 asks for 51, index 20 for 21, and index 0
  // of set 9 for 1.
  ExpectReport(got[1], kTestLocation,
               "エラー：以下の変数の保存領域が確保されていません、予備変数3のサイズを21個に増やしてください",
               "2300020");
  ExpectReport(got[2], kTestLocation,
               "エラー：以下の変数の保存領域が確保されていません、予備変数9のサイズを1個に増やしてください",
               "2900000");
  ExpectReport(got[3], "整数をコモンセルフの文字列域に代入しようとしました", kTestLocation, "15000007");
  ExpectReport(got[4], "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません", kTestLocation, "");
  ExpectReport(got[5], "「変数」呼び出し時の呼び出しIDが不適切です => ID 3000001", kTestLocation, "");
}

TEST_F(interp_store_numbers, ReportsAreLocalisedBeforeTheyAreFilledIn) {
  // Language 1 switches the report texts to English. The count 51 still appears, so the text is
  // chosen before the numbers are filled in.
  gMessageLanguage = 1;
  gVariableStore.SetVariable(2'000'050, 1);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line2, "Error: the following variables are unsecured, please increase the normal variable size by 51");
}

TEST_F(interp_store_numbers, SelfVariablesGrowToExactlyTheirIndex) {
  VariableStore& store = gVariableStore;
  gMapState.mapNumber = 12;
  // 1'003'457 is event 345, slot 7 of the current map 12. The store grows the map list to 13, the
  // event list to 346 and that event's slots to exactly 8, and leaves every earlier entry empty.
  store.SetVariable(1'003'457, 99);
  ASSERT_EQ(store.selfVariables.size(), 13u);
  for (size_t map = 0; map < 12; ++map) EXPECT_TRUE(store.selfVariables[map].empty());
  ASSERT_EQ(store.selfVariables[12].size(), 346u);
  EXPECT_TRUE(store.selfVariables[12][344].empty());
  EXPECT_EQ(store.selfVariables[12][345], (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 99}));
  // Neighbouring slots and event 346 read 0. Once the map changes to 13, the same ID no longer
  // reaches map 12's cell.
  EXPECT_EQ(store.GetVariable(1'003'456), 0);
  EXPECT_EQ(store.GetVariable(1'003'457), 99);
  EXPECT_EQ(store.GetVariable(1'003'458), 0);
  EXPECT_EQ(store.GetVariable(1'003'467), 0);
  gMapState.mapNumber = 13;
  EXPECT_EQ(store.GetVariable(1'003'457), 0);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_store_numbers, TheMapOverrideLastsOneAccess) {
  VariableStore& store = gVariableStore;
  gMapState.mapNumber = 1;
  store.mapOverride = 4;
  // With an override of 4, the store goes to map 4's self variables instead of the current map 1,
  // and the override is spent.
  store.SetVariable(1'000'010, 40);
  EXPECT_EQ(store.mapOverride, -1);
  store.SetVariable(1'000'010, 10);
  store.mapOverride = 4;
  // Reads spend the override too: the first read sees map 4's 40, and the next sees the current
  // map's 10.
  EXPECT_EQ(store.GetVariable(1'000'010), 40);
  EXPECT_EQ(store.GetVariable(1'000'010), 10);
  // Any access below the databases takes it, also a normal variable's.
  for (int32_t id : {2'000'000, 5, 8'000'003, 9'000'001, 15'000'000}) {
    // Normal variable, plain number, random, system value and common-self IDs each reset the
    // override, both on read and on store.
    store.mapOverride = 4;
    store.GetVariable(id);
    EXPECT_EQ(store.mapOverride, -1) << id;
    store.mapOverride = 4;
    store.SetVariable(id, 0);
    EXPECT_EQ(store.mapOverride, -1) << id;
  }
  // Database IDs leave it for the next access.
  gUserDb.contents = {TypeWithData(1, {1000})};
  store.mapOverride = 4;
  // A User DB store and read leave the override at 4, so the self-variable read that follows still
  // goes to map 4 and finds 40.
  store.SetVariable(1'000'000'000, 1);
  EXPECT_EQ(store.GetVariable(1'000'000'000), 1);
  EXPECT_EQ(store.mapOverride, 4);
  EXPECT_EQ(store.GetVariable(1'000'010), 40);
  // Text reads leave it; text stores clear it.
  store.mapOverride = 4;
  store.GetStringVariable(3'000'000);
  EXPECT_EQ(store.mapOverride, 4);
  store.SetStringVariable(3'000'000, nullptr, "x");
  EXPECT_EQ(store.mapOverride, -1);
}

TEST_F(interp_store_numbers, NoCurrentMapReadsZeroAndStoresNothing) {
  VariableStore& store = gVariableStore;
  gMapState.mapNumber = -1;
  // With no current map (-1), the store is dropped and the read gives 0, with no self-variable
  // growth and no report.
  store.SetVariable(1'000'010, 5);
  EXPECT_EQ(store.GetVariable(1'000'010), 0);
  EXPECT_TRUE(store.selfVariables.empty());
  EXPECT_TRUE(TakeReports().empty());
  // An override still names a map.
  store.mapOverride = 2;
  // An override of 2 gives the store a map to go to. The override is set again because the store
  // spent it.
  store.SetVariable(1'000'010, 5);
  store.mapOverride = 2;
  EXPECT_EQ(store.GetVariable(1'000'010), 5);
}

TEST_F(interp_store_numbers, RandomIdsDrawExactlyOneNumberEach) {
  // The tick source is fixed for this test and reset with nullptr at its end.
  SetGameRandomTickSource([]() -> uint32_t { return 777; });
  VariableStore& store = gVariableStore;
  const int32_t limits[] = {0, 5, 100, 999'999};
  // Seeds the generator, then draws through the IDs 8'000'000 + limit for the limits 0, 5, 100 and
  // 999'999.
  GameRandom(kGameRandomSet, 123'456'789);
  std::vector<int32_t> got;
  for (int32_t limit : limits) got.push_back(store.GetVariable(8'000'000 + limit));
  // The seed after the four reads, kept to compare with the seed after four direct draws.
  const int32_t seedAfter = GameRandom(kGameRandomRead, 0);
  // After re-seeding, one draw per limit must give each read's value as drawn % (limit + 1); for
  // limit 5 that is a value in 0-5, and for limit 0 it is always 0. Equal seeds at the end show
  // that each read drew exactly once.
  GameRandom(kGameRandomSet, 123'456'789);
  for (size_t i = 0; i < std::size(limits); ++i) {
    const auto drawn = static_cast<uint32_t>(GameRandom(kGameRandomDraw, 0));
    EXPECT_EQ(got[i], static_cast<int32_t>(drawn % static_cast<uint32_t>(limits[i] + 1))) << limits[i];
    EXPECT_GE(got[i], 0);
    EXPECT_LE(got[i], limits[i]);
  }
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), seedAfter);
  SetGameRandomTickSource(nullptr);
}

TEST_F(interp_store_numbers, SystemValuesAndPropertiesGoToTheirOwners) {
  VariableStore& store = gVariableStore;
  // 9'000001 is a system value held in gSystemState.windowSettings[1] and read back from there.
  store.SetVariable(9'000'001, 5);
  EXPECT_EQ(gSystemState.windowSettings[1], 5);
  EXPECT_EQ(store.GetVariable(9'000'001), 5);
  // The test expects a store of 6 to 9'180'000 to leave the player's x at 12, which 9'180'002 then
  // reads.
  store.SetVariable(9'180'000, 6);
  EXPECT_EQ(gPlayer.x, 12);
  EXPECT_EQ(store.GetVariable(9'180'002), 12);
  // 9'099'999 and 9'189'999 read -1, while 9'100'000 reads 0.
  EXPECT_EQ(store.GetVariable(9'099'999), -1);
  EXPECT_EQ(store.GetVariable(9'189'999), -1);
  EXPECT_EQ(store.GetVariable(9'100'000), 0);
  // The player and the system state are globals, so they are reset for the tests that follow.
  gPlayer = Game_Player();
  gSystemState = SystemState();
}

// Every ID is a valid argument of every operation: the ends of each range
// and their neighbours, under the sanitizers.
TEST_F(interp_store_numbers, EveryRangeEndIsAValidArgument) {
  // Every database gets a type 0 with two Data and two fields, so the ends of the database ranges
  // reach real cells.
  gUserDb.contents = {TypeWithData(2, {1000, 2000})};
  gVariableDb.contents = {TypeWithData(2, {1000, 2000})};
  gSystemDb.contents[0] = TypeWithData(2, {1000, 2000});
  // The last two ranges cover all negative IDs and the positive IDs below INT32_MAX.
  const VariableIdRange ranges[] = {
      SelfVariableIds, ThisEventSelfIds,  AnySelfVariableIds, OldCommonSelfIds, ThisCommonSelfIds,
      NormalVariableIds, StringVariableIds, RandomValueIds,   SystemValueIds,   MapEventInfoIds,
      PartyInfoIds,    ThisEventInfoIds,  SystemStringIds,    CommonSelfIds,    UserDbIds,
      VariableDbIds,   SystemDbIds,       {INT32_MIN + 1, -1}, {1, INT32_MAX - 1},
  };
  VariableStore& store = gVariableStore;
  for (const VariableIdRange& range : ranges) {
    for (int32_t end : {range.first, range.last}) {
      // For the last two ranges, end - 1 and end + 1 reach exactly INT32_MIN and INT32_MAX, so no
      // neighbour overflows.
      for (int32_t id : {end - 1, end, end + 1}) {
        store.GetVariable(id);
        store.SetVariable(id, id);
        store.GetStringVariable(id);
        store.SetStringVariable(id, nullptr, "t");
        IsNumericVariableId(id);
        CellRef ref = store.FindIntSlot(id, 0);
        // (This common event's form is read through its absolute ID.)
        int32_t* cell = ResolveCellRef(ref, store);
        if (cell && !ThisCommonSelfIds.Contains(id)) {
          EXPECT_EQ(*cell, store.GetVariable(id)) << id;
        }
      }
    }
  }
  // The growth stays within what the IDs can name.
  EXPECT_LE(store.stringVariables.size(), 1'000'000u);
  EXPECT_LE(store.commonSelfStrings.size(), 10'000u);
  // The sweep's reports are discarded; only the checks inside the loop and the two size bounds are
  // pinned.
  TakeReports();
}

}  // namespace
