// Texts by variable ID. Texts are UTF-8 byte strings, copied on read and on
// store, so no text is shared between the store and its callers.
#include "interpreter/character_properties.h"
#include "interpreter/database_cells_by_id.h"
#include "interpreter/system_values.h"
#include "interpreter/store_indexing.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_reports.h"
#include "interpreter/variable_store.h"

namespace {

// The text-bearing graphic-name items live only in these two ranges; the
// this-event form reaching the store unchanged holds no text.
constexpr VariableIdRange kGraphicNameIds{MapEventInfoIds.first, PartyInfoIds.last};

bool IsDatabaseTextId(int32_t id) {
  return UserDbIds.Contains(id) || VariableDbIds.Contains(id) || SystemDbIds.Contains(id);
}

}  // namespace

std::string VariableStore::GetStringVariable(int32_t id, Database* variableDb) const {
  if (OldCommonSelfIds.Contains(id)) {
    ReportOldCommonSelfRead();
    return kNoStringText;
  }
  if (id >= 0 && id < kFirstVariableId) return kNoStringText;
  if (CommonSelfIds.Contains(id)) {
    const CommonSelfIndex at = SplitCommonSelfId(id);
    if (!IsCommonSelfStringSlot(at.slot)) return kNoStringText;
    if (!IsIndexIn(at.commonEvent, commonSelfStrings.size())) return std::string();
    const auto& strings = commonSelfStrings[static_cast<size_t>(at.commonEvent)];
    const int32_t entry = at.slot - kFirstCommonSelfStringSlot;
    return IsIndexIn(entry, strings.size()) ? strings[static_cast<size_t>(entry)] : std::string();
  }
  if (StringVariableIds.Contains(id)) {
    const int32_t index = id - StringVariableIds.first;
    return IsIndexIn(index, stringVariables.size()) ? stringVariables[static_cast<size_t>(index)] : std::string();
  }
  if (SystemStringIds.Contains(id)) return ReadSystemString(*this, id - SystemStringIds.first);
  if (IsDatabaseTextId(id)) return ReadDatabaseText(id, variableDb);
  if (kGraphicNameIds.Contains(id)) {
    return id % 10 == kGraphicNameItem ? ReadCharacterGraphicName(id) : std::string(kNoStringText);
  }
  return kNoStringText;
}

void VariableStore::SetStringVariable(int32_t id, Database* variableDb, std::string_view text) {
  mapOverride = -1;
  if (OldCommonSelfIds.Contains(id)) {
    ReportOldCommonSelfStore();
    return;
  }
  if (CommonSelfIds.Contains(id)) {
    const CommonSelfIndex at = SplitCommonSelfId(id);
    if (!IsCommonSelfStringSlot(at.slot)) {
      ReportStringIntoCommonSelfNumber(id);
      return;
    }
    GrowToHold(commonSelfStrings, at.commonEvent);
    auto& strings = commonSelfStrings[static_cast<size_t>(at.commonEvent)];
    const int32_t entry = at.slot - kFirstCommonSelfStringSlot;
    GrowToHold(strings, entry);
    strings[static_cast<size_t>(entry)] = text;
    return;
  }
  if (StringVariableIds.Contains(id)) {
    const int32_t index = id - StringVariableIds.first;
    GrowToHold(stringVariables, index);
    stringVariables[static_cast<size_t>(index)] = text;
    return;
  }
  if (SystemStringIds.Contains(id)) {
    ApplySystemString(*this, id - SystemStringIds.first, text);
    return;
  }
  if (IsDatabaseTextId(id)) {
    StoreDatabaseText(id, text, variableDb);
    return;
  }
  if (kGraphicNameIds.Contains(id)) {
    if (id % 10 == kGraphicNameItem) StoreCharacterGraphicName(id, text);
    return;
  }
  ReportStringIntoNumberId(id, text);
}

void VariableStore::AppendStringVariable(int32_t id, std::string_view text) {
  mapOverride = -1;
  if (CommonSelfIds.Contains(id)) {
    const CommonSelfIndex at = SplitCommonSelfId(id);
    if (!IsCommonSelfStringSlot(at.slot)) return;
    GrowToHold(commonSelfStrings, at.commonEvent);
    auto& strings = commonSelfStrings[static_cast<size_t>(at.commonEvent)];
    const int32_t entry = at.slot - kFirstCommonSelfStringSlot;
    GrowToHold(strings, entry);
    strings[static_cast<size_t>(entry)] += text;
    return;
  }
  if (StringVariableIds.Contains(id)) {
    const int32_t index = id - StringVariableIds.first;
    GrowToHold(stringVariables, index);
    stringVariables[static_cast<size_t>(index)] += text;
  }
}
