#include "interpreter/commands/fast_forms.h"

#include <algorithm>
#include <limits>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/runtime_services.h"
#include "interpreter/cell_ref.h"
#include "interpreter/commands/flow_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"

namespace {

constexpr int32_t kFastAssignmentBase = 250000;
// Fast database values: [1] the item (position among the type's number
// fields), [2] the operator, [4] 1 when the type must not grow.
constexpr size_t kDatabaseItem = 1;
constexpr size_t kDatabaseOperator = 2;
constexpr size_t kDatabaseNoGrowth = 4;
// Fast database operands: [0] the database, [1] the data number, [2] the
// value or target, [3] the field's default.
constexpr size_t kDatabaseOperand = 0;
constexpr size_t kDataOperand = 1;
constexpr size_t kValueOperand = 2;
constexpr size_t kFallbackOperand = 3;
constexpr const char* kNegativeDataMessage = "DB操作：データ番号がマイナスです！ => データ %d";
constexpr const char* kDataOutOfRangeMessage = "DB操作：データ番号が範囲外です！(0～9999) => データ %d";

// The ID through which a cell that no longer resolves is read or stored;
// 0 when the operand names no variable.
int32_t FallbackIdOf(const CellRef& ref) {
  if (ref.kind == CellKind::kCommonSelf) {
    // Made from a relative ID: the absolute one of the same slot.
    return WrapAdd(WrapAdd(CommonSelfIds.first, WrapMul(ref.outer, kCommonSelfNumberCount)), ref.inner);
  }
  return ref.id;
}

// The item-th number of data d of the type; null outside the database.
int32_t* DatabaseNumberCell(Database& db, int32_t type, int32_t data, int32_t item) {
  DatabaseTypeContent* content = db.ContentOf(type);
  if (content == nullptr || data < 0 || static_cast<size_t>(data) >= content->entries.size()) return nullptr;
  std::vector<int32_t>& numbers = content->entries[static_cast<size_t>(data)].numbers;
  if (item < 0 || static_cast<size_t>(item) >= numbers.size()) return nullptr;
  return &numbers[static_cast<size_t>(item)];
}

// A refused Data number, formatted into the message.
void ReportDataNumber(const char* message, int32_t data) {
  ReportRuntimeError(true, FormatDatabaseMessage(LocalizeMessage(message), {std::to_string(data)}),
                     AppendErrorLocation(), "");
}

}  // namespace

CellRef& ScratchOperand() {
  static thread_local CellRef scratch;
  scratch = MakeLiteralCellRef(0);
  return scratch;
}

int32_t ReadMissingCell(const CellRef& ref) {
  const int32_t id = FallbackIdOf(ref);
  return id != 0 ? gVariableStore.GetVariable(id) : 0;
}

void WriteMissingCell(const CellRef& ref, int32_t value) {
  const int32_t id = FallbackIdOf(ref);
  if (id != 0) gVariableStore.SetVariable(id, value);
}

void RunFastAssignment(EventLine& line, int32_t code) {
  const int32_t form = code - kFastAssignmentBase;
  if (form < 0 || form > 3) return;
  const int32_t x = ReadCellValue(OperandAt(line, 1));
  CellRef& target = OperandAt(line, 0);
  if (form == 0) {
    WriteCellValue(target, x);
    return;
  }
  const int32_t t = ReadCellValue(target);
  WriteCellValue(target, form == 1 ? WrapAdd(t, x) : form == 2 ? WrapSub(t, x) : WrapMul(t, x));
}

void RunFastDatabaseWrite(EventLine& line) {
  Database* db = ResolveDatabaseRef(OperandAt(line, kDatabaseOperand));
  const int32_t type = ArgAt(line, 1);
  const int32_t data = ReadCellValue(OperandAt(line, kDataOperand));
  if (data < 0) {
    ReportDataNumber(kNegativeDataMessage, data);
    return;
  }
  // A Data number from a variable past what a cell ID can name would make
  // the type grow without bound: refused as the general command refuses it.
  if (data >= kMaxDatabaseData) {
    ReportDataNumber(kDataOutOfRangeMessage, data);
    return;
  }
  if (db == nullptr) return;
  if (FastValueAt(line, kDatabaseNoGrowth) == 0 && db->CountData(type) <= data) {
    db->GrowType(type, data + 1);
  }
  // A type GrowType reported missing has no cell to operate on.
  int32_t* cell = DatabaseNumberCell(*db, type, data, FastValueAt(line, kDatabaseItem));
  if (cell == nullptr) return;
  const int32_t s = ReadCellValue(OperandAt(line, kValueOperand));
  ApplyFastDatabaseOperator(*cell, s, FastValueAt(line, kDatabaseOperator));
}

void RunFastDatabaseRead(EventLine& line) {
  Database* db = ResolveDatabaseRef(OperandAt(line, kDatabaseOperand));
  const int32_t type = ArgAt(line, 1);
  const int32_t data = ReadCellValue(OperandAt(line, kDataOperand));
  if (data < 0) {
    ReportDataNumber(kNegativeDataMessage, data);
    return;
  }
  const int32_t* cell = db != nullptr ? DatabaseNumberCell(*db, type, data, FastValueAt(line, kDatabaseItem)) : nullptr;
  int32_t s = 0;
  if (cell != nullptr) {
    s = *cell;
  } else if (FastValueAt(line, kDatabaseNoGrowth) == 1) {
    // Nothing is read outside the database.
    return;
  } else {
    s = ReadCellValue(OperandAt(line, kFallbackOperand));
  }
  CellRef& target = OperandAt(line, kValueOperand);
  int32_t value = ReadCellValue(target);
  if (ApplyFastDatabaseOperator(value, s, FastValueAt(line, kDatabaseOperator))) WriteCellValue(target, value);
}
