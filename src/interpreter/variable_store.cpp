// The store itself, its sizing, and numbers by variable ID.
//
// GetVariable and SetVariable run for almost every argument of every event
// line: each decides its range with a fixed chain of comparisons and indexes
// directly, allocating only when a self variable is first stored.
#include "interpreter/variable_store.h"

#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/variable_lookup.h"
#include "interpreter/character_properties.h"
#include "interpreter/database_cells_by_id.h"
#include "interpreter/store_indexing.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_reports.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"

VariableStore gVariableStore{VariableStore::BeforeStartup{}};

namespace {

// Built after gVariableStore and destroyed before it: while the program
// exits, records destroyed later (an interpreter closing its text entry)
// see that the live store is gone.
constinit bool gVariableStoreLive = false;
struct StoreLifetimeMark {
  StoreLifetimeMark() { gVariableStoreLive = true; }
  ~StoreLifetimeMark() { gVariableStoreLive = false; }
  StoreLifetimeMark(const StoreLifetimeMark&) = delete;
  StoreLifetimeMark& operator=(const StoreLifetimeMark&) = delete;
};
const StoreLifetimeMark kStoreLifetimeMark;

}  // namespace

bool VariableStoreIsLive() { return gVariableStoreLive; }

namespace {

// With this many System DB types or fewer the sets stay empty; otherwise
// type 14 + i sizes set i.
constexpr int kMostTypesWithoutSets = 15;
constexpr int kFirstSetSizeType = 14;
// A string variable read as a number.
constexpr int32_t kStringVariableNumber = -1;

}  // namespace

VariableStore::VariableStore() : systemState(&gSystemState) { Resize(); }

VariableStore::VariableStore(BeforeStartup) : numberSets(kNumberSetCount) {}

void VariableStore::Resize() {
  mapOverride = -1;
  selfVariables.clear();
  stringVariables.clear();
  commonSelfNumbers.assign(gCommonEvents.size(), std::vector<int32_t>(kCommonSelfNumberCount, 0));
  commonSelfStrings.assign(gCommonEvents.size(), std::vector<std::string>(kCommonSelfStringCount));
  numberSets.assign(kNumberSetCount, {});
  if (gSystemDb.contents.size() <= static_cast<size_t>(kMostTypesWithoutSets)) return;
  for (int i = 0; i < kNumberSetCount; ++i) {
    const int count = gSystemDb.CountData(kFirstSetSizeType + i);
    if (count > 0) numberSets[static_cast<size_t>(i)].assign(static_cast<size_t>(count), 0);
  }
}

void VariableStore::GrowCommonEventSlots(size_t count) {
  if (commonSelfNumbers.size() < count) {
    commonSelfNumbers.resize(count, std::vector<int32_t>(kCommonSelfNumberCount, 0));
  }
  if (commonSelfStrings.size() < count) {
    commonSelfStrings.resize(count, std::vector<std::string>(kCommonSelfStringCount));
  }
}

int32_t VariableStore::TakeMap() {
  const int32_t map = mapOverride >= 0 ? mapOverride : gMapState.mapNumber;
  mapOverride = -1;
  return map;
}

int32_t VariableStore::GetVariable(int32_t id, Database* variableDb) {
  if (id >= kFirstDatabaseId) return ReadDatabaseNumber(id, variableDb);
  const int32_t map = TakeMap();
  if (OldCommonSelfIds.Contains(id)) {
    ReportOldCommonSelfRead();
    return 0;
  }
  if (id < kFirstVariableId) return id;
  if (AnySelfVariableIds.Contains(id)) {
    // No map (none current, no override) reads 0: there is no list to pick.
    if (!IsIndexIn(map, selfVariables.size())) return 0;
    const auto& events = selfVariables[static_cast<size_t>(map)];
    const SelfVariableIndex at = SplitSelfVariableId(id);
    if (!IsIndexIn(at.event, events.size())) return 0;
    const auto& slots = events[static_cast<size_t>(at.event)];
    return IsIndexIn(at.slot, slots.size()) ? slots[static_cast<size_t>(at.slot)] : 0;
  }
  if (CommonSelfIds.Contains(id)) {
    const CommonSelfIndex at = SplitCommonSelfId(id);
    if (IsCommonSelfStringSlot(at.slot) || !IsIndexIn(at.commonEvent, commonSelfNumbers.size())) return 0;
    const auto& slots = commonSelfNumbers[static_cast<size_t>(at.commonEvent)];
    return IsIndexIn(at.slot, slots.size()) ? slots[static_cast<size_t>(at.slot)] : 0;
  }
  if (id < NormalVariableIds.first) return 0;
  if (NormalVariableIds.Contains(id)) {
    const NumberSetIndex at = SplitNumberSetId(id);
    if (!IsIndexIn(at.set, numberSets.size())) return 0;
    const auto& set = numberSets[static_cast<size_t>(at.set)];
    return IsIndexIn(at.index, set.size()) ? set[static_cast<size_t>(at.index)] : 0;
  }
  if (StringVariableIds.Contains(id)) {
    ReportStringVariableReadAsNumber(id);
    return kStringVariableNumber;
  }
  if (RandomValueIds.Contains(id)) {
    // Always one draw, also for a limit of 0: replays depend on the count.
    const auto drawn = static_cast<uint32_t>(GameRandom(kGameRandomDraw, 0));
    return static_cast<int32_t>(drawn % static_cast<uint32_t>(id - RandomValueIds.first + 1));
  }
  if (SystemValueIds.Contains(id)) return ReadSystemValue(*this, id - SystemValueIds.first);
  if (CharacterInfoIds.Contains(id)) return ReadCharacterProperty(id);
  return 0;
}

bool VariableStore::SetVariable(int32_t id, int32_t value, Database* variableDb) {
  if (id >= kFirstDatabaseId) {
    return StoreDatabaseNumber(id, value, variableDb);
  }
  const int32_t map = TakeMap();
  if (AnySelfVariableIds.Contains(id)) {
    // No map (none current, no override): nothing to store into.
    if (map < 0) return true;
    const SelfVariableIndex at = SplitSelfVariableId(id);
    GrowToHold(selfVariables, map);
    auto& events = selfVariables[static_cast<size_t>(map)];
    GrowToHold(events, at.event);
    auto& slots = events[static_cast<size_t>(at.event)];
    GrowToHold(slots, at.slot);
    slots[static_cast<size_t>(at.slot)] = value;
    return true;
  }
  if (CommonSelfIds.Contains(id)) {
    const CommonSelfIndex at = SplitCommonSelfId(id);
    if (IsCommonSelfStringSlot(at.slot)) {
      ReportNumberIntoCommonSelfString(id);
      return false;
    }
    if (!IsIndexIn(at.commonEvent, commonSelfNumbers.size())) return true;
    auto& slots = commonSelfNumbers[static_cast<size_t>(at.commonEvent)];
    if (IsIndexIn(at.slot, slots.size())) slots[static_cast<size_t>(at.slot)] = value;
    return true;
  }
  if (NormalVariableIds.Contains(id)) {
    const NumberSetIndex at = SplitNumberSetId(id);
    // Only a store moved from has fewer than ten sets; it holds none.
    if (IsIndexIn(at.set, numberSets.size())) {
      auto& set = numberSets[static_cast<size_t>(at.set)];
      if (IsIndexIn(at.index, set.size())) {
        set[static_cast<size_t>(at.index)] = value;
        return true;
      }
    }
    ReportNumberSetTooSmall(at.set, at.index, id);
    return false;
  }
  if (SystemValueIds.Contains(id)) {
    ApplySystemVariable(*this, id - SystemValueIds.first, value);
    return true;
  }
  if (CharacterInfoIds.Contains(id)) StoreCharacterProperty(id, value);
  // Every other ID below the databases stores nothing, without a report.
  return true;
}

void InstallVariableLookup() {
  SetVariableIdReader([](int32_t id) { return gVariableStore.GetVariable(id); });
}
