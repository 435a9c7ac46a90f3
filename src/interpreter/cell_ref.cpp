/*
 * Names an int cell by position rather than by address: a kind, outer and inner indices, and for
 * database cells the database and field. FindIntSlot turns a variable ID into such a reference
 * only when the cell exists at lookup time. ResolveCellRef turns it back into an address and
 * repeats every bounds check against the current store and live databases, so a reference whose
 * cell has since gone resolves to null.
 */
#include "interpreter/cell_ref.h"

#include <vector>

#include "data/database/database.h"
#include "interpreter/database_cells_by_id.h"
#include "interpreter/store_indexing.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"

namespace {

CellRef Ref(CellKind kind, int32_t id, int32_t outer, int32_t inner) {
  CellRef ref;
  ref.kind = kind;
  ref.id = id;
  ref.outer = outer;
  ref.inner = inner;
  return ref;
}

// The common-self number cell when it exists now.
CellRef CommonSelfRef(const VariableStore& store, int32_t id, int32_t commonEvent, int32_t slot) {
  // Both levels are checked against the store as it is now; otherwise the reference is empty.
  if (!IsIndexIn(commonEvent, store.commonSelfNumbers.size()) ||
      !IsIndexIn(slot, store.commonSelfNumbers[static_cast<size_t>(commonEvent)].size())) {
    return {};
  }
  return Ref(CellKind::kCommonSelf, id, commonEvent, slot);
}

template <typename T>
T* CellOf(std::vector<std::vector<T>>& lists, int32_t outer, int32_t inner) {
  if (!IsIndexIn(outer, lists.size())) return nullptr;
  std::vector<T>& list = lists[static_cast<size_t>(outer)];
  return IsIndexIn(inner, list.size()) ? &list[static_cast<size_t>(inner)] : nullptr;
}

}  // namespace

CellRef VariableStore::FindIntSlot(int32_t id, int32_t commonEvent) const {
  // A database cell keeps its type in outer and its data in inner, and is refused when the
  // database is not live or has no number field there.
  if (id > kLastNonDatabaseCellId) {
    const DatabaseCellIndex cell = SplitDatabaseId(id);
    Database* db = LiveDatabase(cell.database);
    if (!db || !db->GetNumberFieldPtr(cell.type, cell.data, cell.field)) return {};
    CellRef ref = Ref(CellKind::kDatabase, id, cell.type, cell.data);
    ref.database = static_cast<int8_t>(cell.database);
    ref.field = cell.field;
    return ref;
  }
  if (NormalVariableIds.Contains(id)) {
    const NumberSetIndex at = SplitNumberSetId(id);
    if (!IsIndexIn(at.set, numberSets.size()) ||
        !IsIndexIn(at.index, numberSets[static_cast<size_t>(at.set)].size())) {
      return {};
    }
    return Ref(CellKind::kNumberSet, id, at.set, at.index);
  }
  // This test comes first, so with commonEvent below 0 even absolute common-self IDs give an empty
  // reference; string slots never yield an int cell.
  if (commonEvent < 0 || ThisCommonSelfStringIds.Contains(id)) return {};
  // The relative form takes its slot as id % 100 within the running common event.
  if (ThisCommonSelfSlotIds.Contains(id)) return CommonSelfRef(*this, id, commonEvent, id % 100);
  if (CommonSelfIds.Contains(id)) {
    const CommonSelfIndex at = SplitCommonSelfId(id);
    if (IsCommonSelfStringSlot(at.slot)) return {};
    return CommonSelfRef(*this, id, at.commonEvent, at.slot);
  }
  return {};
}

int32_t* ResolveCellRef(CellRef& ref, VariableStore& store) {
  switch (ref.kind) {
    // The address points into ref itself, which is why ref is non-const, and it stays valid only
    // as long as ref does.
    case CellKind::kLiteral: return &ref.literal;
    case CellKind::kNumberSet: return CellOf(store.numberSets, ref.outer, ref.inner);
    case CellKind::kCommonSelf: return CellOf(store.commonSelfNumbers, ref.outer, ref.inner);
    case CellKind::kDatabase: {
      Database* db = LiveDatabase(ref.database);
      return db ? db->GetNumberFieldPtr(ref.outer, ref.inner, ref.field) : nullptr;
    }
    case CellKind::kFieldDefault: {
      Database* db = LiveDatabase(ref.database);
      DatabaseType* type = db ? db->TypeOf(ref.outer) : nullptr;
      if (!type || !IsIndexIn(ref.field, type->fieldDefaults.size())) return nullptr;
      return &type->fieldDefaults[static_cast<size_t>(ref.field)];
    }
    case CellKind::kDatabaseRecord:
    case CellKind::kNone: break;
  }
  return nullptr;
}

Database* ResolveDatabaseRef(const CellRef& ref) {
  switch (ref.kind) {
    case CellKind::kDatabase:
    case CellKind::kDatabaseRecord:
    case CellKind::kFieldDefault: return LiveDatabase(ref.database);
    default: return nullptr;
  }
}
