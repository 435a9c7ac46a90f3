#include "data/records/variable_lookup.h"

namespace {

// IDs below this are literals.
constexpr int32_t kFirstVariableId = 1000000;

// A plain pointer, zero before any code runs: the reader may be installed
// and used at any time, also during static construction.
VariableIdReader gVariableIdReader = nullptr;

}  // namespace

int32_t ReadVariableById(int32_t variableId) {
  if (gVariableIdReader != nullptr) return gVariableIdReader(variableId);
  return variableId < kFirstVariableId ? variableId : 0;
}

void SetVariableIdReader(VariableIdReader reader) { gVariableIdReader = reader; }
