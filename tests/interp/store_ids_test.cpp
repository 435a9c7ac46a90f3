// Variable IDs: the splits, strings against numbers, the cell references of
// the fast forms, and the store's sizing, copies and moves.
#include <gtest/gtest.h>

#include <climits>

#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "presentation/system_state.h"
#include "support/store_fixture.h"

namespace {

class interp_store_ids : public StoreTest {};

TEST_F(interp_store_ids, SplitsUseOnlyTheirOwnDigits) {
  // Each split reads only its own digits. 1'234'567 gives slot 7 from the last digit and event
  // 3456 from the four digits before it, and the leading 12 is ignored.
  const SelfVariableIndex self = SplitSelfVariableId(1'234'567);
  EXPECT_EQ(self.event, 3456);
  EXPECT_EQ(self.slot, 7);
  // 2'312'345 gives set 3 from the digit above the last five and index 12'345 from those five
  // digits.
  const NumberSetIndex spare = SplitNumberSetId(2'312'345);
  EXPECT_EQ(spare.set, 3);
  EXPECT_EQ(spare.index, 12'345);
  // 15'012'345 gives slot 45 from the last two digits and common event 123 from the four digits
  // before them (0123).
  const CommonSelfIndex common = SplitCommonSelfId(15'012'345);
  EXPECT_EQ(common.commonEvent, 123);
  EXPECT_EQ(common.slot, 45);
  struct Case {
    int32_t id;
    int database, type, data, field;
  };
  // A database cell ID is split after its base. 1'102'030'405 is 2'030'405 past the Variable DB
  // base, which gives type 2, Data 304 and field 5, and 1'399'999'999 reaches the largest type,
  // Data and field. IDs that fall in no database give database -1.
  const Case cells[] = {
      {1'102'030'405, kVariableDbKind, 2, 304, 5}, {1'000'000'099, kUserDbKind, 0, 0, 99},
      {1'399'999'999, kSystemDbKind, 99, 9999, 99}, {1'250'000'000, -1, 0, 0, 0}, {INT32_MAX, -1, 0, 0, 0},
  };
  for (const Case& c : cells) {
    const DatabaseCellIndex cell = SplitDatabaseId(c.id);
    EXPECT_EQ(cell.database, c.database) << c.id;
    // For IDs outside every database the type, Data and field are not checked.
    if (c.database < 0) continue;
    EXPECT_EQ(cell.type, c.type) << c.id;
    EXPECT_EQ(cell.data, c.data) << c.id;
    EXPECT_EQ(cell.field, c.field) << c.id;
  }
}

TEST_F(interp_store_ids, StringIdsAgainstNumberIds) {
  // User DB type 0: a number field, a string field; type 1 does not exist.
  gUserDb.contents = {TypeWithData(1, {1000, 2000})};
  // System DB type 3 has its fields in reverse order, so 1'303'000'000 (field 0) is a string there
  // and 1'303'000'001 is a number. The User DB has only type 0, so 1'001'000'000 and field 2 of
  // type 0 count as non-numeric.
  gSystemDb.contents[3] = TypeWithData(1, {2000, 1000});
  // The table pins both ends of each string range and their neighbours, for example 2'999'999 and
  // 4'000'000 as numeric around 3'000'000-3'999'999. Negative IDs, INT32_MIN and IDs in no
  // database count as numeric.
  const struct {
    int32_t id;
    bool numeric;
  } cases[] = {
      {9'100'019, false},      {9'100'018, true},       {9'190'009, false},      {9'189'999, false},
      {9'200'009, true},       {15'000'010, true},      {15'000'005, false},     {15'000'009, false},
      {15'999'904, true},      {1'600'004, true},       {1'600'005, false},      {1'600'009, false},
      {1'600'010, true},       {2'999'999, true},       {3'000'000, false},      {3'999'999, false},
      {4'000'000, true},       {9'899'999, true},       {9'900'000, false},      {9'999'999, false},
      {10'000'000, true},      {-5, true},              {INT32_MIN, true},       {1'250'000'000, true},
      {INT32_MAX, true},       {1'000'000'000, true},   {1'000'000'001, false},  {1'000'000'002, false},
      {1'001'000'000, false},  {1'100'000'000, false},  {1'303'000'001, true},   {1'303'000'000, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumericVariableId(c.id), c.numeric) << c.id;
}

TEST_F(interp_store_ids, FindIntSlotReachesOnlyNumberCells) {
  // Common events 0-3.
  ResizeCommonEvents(gCommonEvents, 4);
  // The fresh store is built after the resize to four common events, so its common-self containers
  // match gCommonEvents.
  gVariableStore = VariableStore();
  VariableStore& store = gVariableStore;
  gUserDb.contents = {TypeWithData(2, {1000, 2000})};
  // This is the last normal variable the test finds a cell for; 2'000'050 is past the end of set
  // 0.
  const int32_t lastNormal = 2'000'000 + 49;
  // Only cells that hold numbers are found. Text slots (15'000'307, 1'600'007), string, self and
  // system IDs, common event 4 (past the four that exist), the empty set 1 and the missing Data 3
  // of 1'000'000'300 give no reference. With -1 as the common event, the common-self forms find
  // nothing, yet 2'000'001 is still found.
  const struct {
    int32_t id;
    int32_t commonEvent;
    bool found;
  } cases[] = {
      {lastNormal, 0, true},      {lastNormal + 1, 0, false},  {2'000'001, -1, true},    {2'300'019, 0, true},
      {2'300'020, 0, false},      {2'100'000, 0, false},       {15'000'342, 0, true},    {15'000'342, 9, true},
      {15'000'342, -1, false},    {15'000'307, 0, false},      {15'000'442, 0, false},   {1'600'010, -1, false},
      {1'600'010, 2, true},       {1'600'007, 2, false},       {1'600'100, 2, false},    {1'000'000, 0, false},
      {3'000'000, 0, false},      {9'000'001, 0, false},       {999'999, 0, false},      {1'000'000'100, 0, true},
      {1'000'000'101, 0, false},  {1'000'000'300, 0, false},   {1'250'000'000, 0, false}, {16'000'001, 0, false},
  };
  for (const auto& c : cases) {
    CellRef ref = store.FindIntSlot(c.id, c.commonEvent);
    EXPECT_EQ(static_cast<bool>(ref), c.found) << c.id << " " << c.commonEvent;
    if (!ref) continue;
    EXPECT_EQ(ref.id, c.id);
    int32_t* cell = ResolveCellRef(ref, store);
    ASSERT_NE(cell, nullptr) << c.id;
    // The reference and GetVariable name the same cell.
    *cell = 4321;
    // 1'600'010 is slot 10 of the current common event, here 2, whose absolute ID is 15'000'000 +
    // 2 × 100 + 10 = 15'000'210.
    const int32_t readId = c.id == 1'600'010 ? 15'000'210 : c.id;
    EXPECT_EQ(store.GetVariable(readId), 4321) << c.id;
  }
}

TEST_F(interp_store_ids, ReferencesFollowTheirCellsWhenTheContainersGrow) {
  VariableStore& store = gVariableStore;
  // The third field lets 1'000'000'102 (Data 1, field 2) be found as a number cell.
  gUserDb.contents = {TypeWithData(2, {1000, 2000, 1001})};
  CellRef normal = store.FindIntSlot(2'000'049, 0);
  CellRef spare = store.FindIntSlot(2'300'019, 0);
  CellRef common = store.FindIntSlot(15'000'242, 0);
  CellRef cell = store.FindIntSlot(1'000'000'102, 0);
  // The distinct values 1-4 make each reference's cell recognisable after the containers move.
  store.SetVariable(2'000'049, 1);
  store.SetVariable(2'300'019, 2);
  store.SetVariable(15'000'242, 3);
  store.SetVariable(1'000'000'102, 4);
  // Every container the references point into moves.
  store.numberSets[0].resize(100'000);
  store.numberSets[3].resize(100'000);
  store.commonSelfNumbers.resize(5'000, std::vector<int32_t>(100, 0));
  gUserDb.GrowType(0, 5'000);
  // Each resolved pointer must read the same value as GetVariable, and a write through it must be
  // visible to GetVariable.
  for (CellRef* ref : {&normal, &spare, &common, &cell}) {
    int32_t* value = ResolveCellRef(*ref, store);
    ASSERT_NE(value, nullptr) << ref->id;
    EXPECT_EQ(*value, store.GetVariable(ref->id)) << ref->id;
    *value += 10;
    EXPECT_EQ(store.GetVariable(ref->id), *value) << ref->id;
  }
  // A cell that is gone resolves to nothing.
  store.numberSets[0].clear();
  gUserDb.contents.clear();
  EXPECT_EQ(ResolveCellRef(normal, store), nullptr);
  EXPECT_EQ(ResolveCellRef(cell, store), nullptr);
  CellRef none;
  EXPECT_EQ(ResolveCellRef(none, store), nullptr);
  // A literal reference needs no cell in the store and resolves to a pointer holding its own
  // value.
  CellRef literal = MakeLiteralCellRef(-77);
  ASSERT_NE(ResolveCellRef(literal, store), nullptr);
  EXPECT_EQ(*ResolveCellRef(literal, store), -77);
}

TEST_F(interp_store_ids, ResizeSizesTheSetsFromTheSystemDb) {
  struct Case {
    int types;
    std::vector<int> typeSizes;
    std::vector<size_t> setSizes;
  };
  // In these cases the sets take their sizes from typeSizes only when the System DB has more than
  // 15 types. Sets past the listed sizes stay empty, and every case gives ten sets.
  const Case cases[] = {
      {24, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
      // 15 types or fewer: no set, even though type 14 has Data.
      {15, {40}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Types 18-23 missing: their sets are empty.
      {18, {5, 6, 7, 8}, {5, 6, 7, 8, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetSystemDbTypes(c.types, c.typeSizes);
    // A default-constructed store takes its sizes from the System DB and gCommonEvents as they
    // stand at that point.
    const VariableStore store;
    ASSERT_EQ(store.numberSets.size(), 10u) << c.types;
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(store.numberSets[i].size(), c.setSizes[i]) << c.types << " " << i;
    // A new store links to gSystemState, has no map override (-1) and has no self or string
    // variables yet.
    EXPECT_EQ(store.systemState, &gSystemState);
    EXPECT_EQ(store.mapOverride, -1);
    EXPECT_TRUE(store.selfVariables.empty());
    EXPECT_TRUE(store.stringVariables.empty());
    ASSERT_EQ(store.commonSelfNumbers.size(), gCommonEvents.size());
    ASSERT_EQ(store.commonSelfStrings.size(), gCommonEvents.size());
    // Each common event gets 100 zeroed number slots and five empty text slots.
    for (const auto& numbers : store.commonSelfNumbers) EXPECT_EQ(numbers, std::vector<int32_t>(100, 0));
    for (const auto& strings : store.commonSelfStrings) EXPECT_EQ(strings, std::vector<std::string>(5));
  }
}

TEST_F(interp_store_ids, CopiesAndMovesKeepTheLinkAndTheOverride) {
  SystemState other;
  VariableStore source;
  source.systemState = &other;
  source.mapOverride = 4;
  source.SetStringVariable(3'000'002, nullptr, "kept");
  // The override is set again because the text store just before it clears the override.
  source.mapOverride = 4;
  VariableStore copy(source);
  EXPECT_EQ(copy.systemState, &other);
  EXPECT_EQ(copy.mapOverride, 4);
  EXPECT_EQ(copy.stringVariables, source.stringVariables);
  VariableStore moved;
  moved = std::move(source);
  EXPECT_EQ(moved.systemState, &other);
  EXPECT_EQ(moved.mapOverride, 4);
  EXPECT_EQ(moved.GetStringVariable(3'000'002), "kept");
  // A store moved from holds nothing and still takes every access.
  EXPECT_EQ(source.GetVariable(2'000'000), 0);
  source.SetVariable(2'000'000, 1);
  EXPECT_EQ(TakeReports().size(), 1u);
  // The reset's fresh store points at the live system state again.
  gVariableStore = std::move(moved);
  gVariableStore = VariableStore();
  EXPECT_EQ(gVariableStore.systemState, &gSystemState);
}

}  // namespace
