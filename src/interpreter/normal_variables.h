// The normal variables (2,000,000-2,999,999) read and stored directly, for
// the command forms that name them most: the same cells, and the same
// effects on the map override and the watch log, as reading and storing
// them through EventInterpreter::ResolveNumber and StoreNumber.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "interpreter/store_indexing.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "runtime/debug_text_state.h"

// The cell of a normal variable ID, null outside its set.
inline int32_t* NormalVariableCell(int32_t id) {
  const NumberSetIndex at = SplitNumberSetId(id);
  std::vector<std::vector<int32_t>>& sets = gVariableStore.numberSets;
  if (!IsIndexIn(at.set, sets.size())) return nullptr;
  std::vector<int32_t>& set = sets[static_cast<size_t>(at.set)];
  return IsIndexIn(at.index, set.size()) ? &set[static_cast<size_t>(at.index)] : nullptr;
}

// A normal variable's value (0 outside its set); the map override is
// cleared.
inline int32_t ReadNormalVariable(int32_t id) {
  gVariableStore.mapOverride = -1;
  const int32_t* cell = NormalVariableCell(id);
  return cell != nullptr ? *cell : 0;
}

// Stores into a normal variable and clears the map override; false, with
// nothing done, when the store must go through StoreNumber: the ID lies
// outside its set (reported there) or stores are being logged.
inline bool StoreNormalVariable(int32_t id, int32_t value) {
  if (gDebugWindowOpen > 0 && !gWatchedVariables.empty()) return false;
  int32_t* cell = NormalVariableCell(id);
  if (cell == nullptr) return false;
  gVariableStore.mapOverride = -1;
  *cell = value;
  return true;
}
