#include "interpreter/system_values.h"

#include "interpreter/stand_in_call_log.h"

void ApplySystemVariable(VariableStore& /*store*/, int /*index*/, int32_t /*value*/) {
  RecordStandInCall("ApplySystemVariable");
}

int32_t ReadSystemValue(const VariableStore& /*store*/, int /*index*/) {
  RecordStandInCall("ReadSystemValue");
  return 0;
}

std::string ReadSystemString(const VariableStore& /*store*/, int /*index*/) {
  RecordStandInCall("ReadSystemString");
  return std::string();
}

void ApplySystemString(VariableStore& /*store*/, int /*index*/, std::string_view /*text*/) {
  RecordStandInCall("ApplySystemString");
}
