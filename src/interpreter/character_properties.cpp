#include "interpreter/character_properties.h"

#include "interpreter/stand_in_call_log.h"
#include "interpreter/variable_ids.h"

namespace {

// A party member past the followers, and the this-event form reaching the
// store unchanged, read -1.
constexpr int32_t kAbsentMemberValue = -1;

}  // namespace

int32_t ReadCharacterProperty(int32_t id) {
  RecordStandInCall("ReadCharacterProperty");
  return MapEventInfoIds.Contains(id) ? 0 : kAbsentMemberValue;
}

void StoreCharacterProperty(int32_t /*id*/, int32_t /*value*/) { RecordStandInCall("StoreCharacterProperty"); }

std::string ReadCharacterGraphicName(int32_t /*id*/) {
  RecordStandInCall("ReadCharacterGraphicName");
  return kNoStringText;
}

void StoreCharacterGraphicName(int32_t /*id*/, std::string_view /*text*/) {
  RecordStandInCall("StoreCharacterGraphicName");
}
