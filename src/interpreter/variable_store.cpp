#include "interpreter/variable_store.h"

#include "interpreter/stand_in_call_log.h"

VariableStore gVariableStore;

void ApplySystemVariable(VariableStore& store, int index, int32_t value) {
  RecordStandInCall("ApplySystemVariable");
  // The layout defaults that -1 selects are the message window's to work
  // out; the stand-in keeps the value as given.
  if (index >= 1 && index <= 4) store.messageLayout[index - 1] = value;
}
