#include "data/records/variable_lookup.h"

#include <map>

namespace {

std::map<int32_t, int32_t>& PlaceholderValues() {
  static std::map<int32_t, int32_t> values;
  return values;
}

}  // namespace

int32_t GetVariable(int32_t variableId, int32_t /*second*/, int32_t /*third*/) {
  if (variableId < kFirstVariableId) return variableId;
  const auto found = PlaceholderValues().find(variableId);
  return found == PlaceholderValues().end() ? 0 : found->second;
}

void SetPlaceholderVariable(int32_t variableId, int32_t value) { PlaceholderValues()[variableId] = value; }

void ClearPlaceholderVariables() { PlaceholderValues().clear(); }
