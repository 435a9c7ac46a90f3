#include "interpreter/variable_store.h"

#include <string>

#include "interpreter/stand_in_call_log.h"

VariableStore gVariableStore;

void ApplySystemVariable(VariableStore& store, int index, int32_t value) {
  RecordStandInCall("ApplySystemVariable");
  // The layout defaults that -1 selects are the message window's to work
  // out; the stand-in keeps the value as given.
  if (index >= 1 && index <= 4) store.messageLayout[index - 1] = value;
}

void SetStringVariable(VariableStore&, int32_t id, Database*, std::string_view text) {
  RecordStandInCall("SetStringVariable(" + std::to_string(id) + "," + std::string(text) + ")");
}
