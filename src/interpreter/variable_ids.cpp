/*
 * Turns database IDs into a cell position and tells whether an ID holds a number. SplitDatabaseId
 * tries the user, variable and system ranges in turn. IsNumericVariableId splits database IDs
 * through it and consults the live database's field kinds; other IDs are classified by range
 * alone.
 */
#include "interpreter/variable_ids.h"

#include "data/database/database.h"
#include "interpreter/database_cells_by_id.h"

namespace {

constexpr int32_t kDatabaseTypeStride = 1'000'000;
constexpr int32_t kDatabaseDataStride = 100;

// The type comes from the offset above the range's base, the Data and the field from the ID's low
// six digits: 1,300,050,112 is type 0, Data 501, field 12.
DatabaseCellIndex SplitFrom(int database, int32_t base, int32_t id) {
  return {database, (id - base) / kDatabaseTypeStride, (id % kDatabaseTypeStride) / kDatabaseDataStride,
          id % kDatabaseDataStride};
}

}  // namespace

DatabaseCellIndex SplitDatabaseId(int32_t id) {
  if (UserDbIds.Contains(id)) return SplitFrom(kUserDbKind, UserDbIds.first, id);
  if (VariableDbIds.Contains(id)) return SplitFrom(kVariableDbKind, VariableDbIds.first, id);
  if (SystemDbIds.Contains(id)) return SplitFrom(kSystemDbKind, SystemDbIds.first, id);
  // IDs in the gaps between the three ranges split to database -1.
  return {-1, 0, 0, 0};
}

bool IsNumericVariableId(int32_t id) {
  if (id >= kFirstDatabaseId) {
    const DatabaseCellIndex cell = SplitDatabaseId(id);
    const Database* db = LiveDatabase(cell.database);
    // With no live database of that kind the ID counts as a number.
    if (!db) return true;
    const DatabaseTypeContent* content = db->ContentOf(cell.type);
    // A missing type or a field past its count counts as a string.
    if (!content || static_cast<size_t>(cell.field) >= content->fieldKinds.size()) return false;
    return IsNumberFieldCode(content->fieldKinds[static_cast<size_t>(cell.field)]);
  }
  if (ThisCommonSelfStringIds.Contains(id) || StringVariableIds.Contains(id) || SystemStringIds.Contains(id)) {
    return false;
  }
  if (CharacterInfoIds.Contains(id)) return id % 10 != kGraphicNameItem;
  if (CommonSelfIds.Contains(id)) return !IsCommonSelfStringSlot(SplitCommonSelfId(id).slot);
  return true;
}
