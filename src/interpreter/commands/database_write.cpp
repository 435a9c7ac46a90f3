// Command 250, the database operation: a cell of one of the three databases
// changed by one of eight operators, Variable DB Data re-initialised, or
// (database_read.cpp) a cell, a name or a count read into a variable. Every
// cell is reached through its variable ID, so the variable store does the
// reading and writing, with its reports. Common-event lines the speed-up
// pass prepared run inline instead (fast_forms.cpp).
#include <optional>
#include <string>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "interpreter/commands/database_operands.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"

namespace {

constexpr uint32_t kWriteOperation = 0;
constexpr uint32_t kReadOperation = 1;

constexpr const char* kNumberCellFromText = "DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました";
constexpr const char* kTextCellFromNumber = "DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました";
constexpr const char* kNumberCellFromNamedText = "DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました";
constexpr const char* kTargetCell = "代入先 %d";
constexpr const char* kTextCellFromNamedNumber = "DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました";
constexpr const char* kNumberCellFromLineText = "DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました";

// Ints 2 or 3 written as -2: the Variable DB whatever the line selects.
// Int 2 resolving to -2 grows or shrinks the whole type back to the Data
// count it was loaded with and re-initialises every Data; otherwise int 3
// resolving to -2 re-initialises the one Data. A type the load did not
// have is refused.
void Reinitialise(const DatabaseOperands& operands) {
  Database& db = gVariableDb;
  if (operands.data == kDbReinitialiseForm) {
    if (operands.type < 0 || static_cast<size_t>(operands.type) >= gVariableDbInitialDataCounts.size()) return;
    db.GrowType(operands.type, gVariableDbInitialDataCounts[static_cast<size_t>(operands.type)]);
    const int count = db.CountData(operands.type);
    for (int data = 0; data < count; ++data) db.InitData(operands.type, data);
  } else if (operands.field == kDbReinitialiseForm) {
    db.InitData(operands.type, operands.data);
  }
}

// A number cell: cur, then the operand by its form. A cell that exists is
// read and stored in place, as its variable ID would read and store it;
// one that does not goes through its ID, whose reads and stores grow the
// type or report.
void WriteNumberCell(EventInterpreter& interpreter, const EventLine& line, const DatabaseOperands& operands,
                     Database& db, int32_t cell, int32_t* existing) {
  const int32_t cur = existing != nullptr ? *existing : interpreter.ResolveNumber(cell);
  const uint32_t shape = db.shapeVersion;
  const int32_t source = ArgAt(line, 5);
  int32_t v = 0;
  switch (operands.OperandForm()) {
    case kDbOperandDirect:
      if (!IsNumericVariableId(source)) {
        ReportDatabaseCommand(kNumberCellFromText, AppendErrorLocation(), "");
        return;
      }
      v = interpreter.ResolveNumber(source);
      break;
    case kDbOperandIndirect: {
      const int32_t id = interpreter.ResolveNumber(source);
      if (!IsNumericVariableId(id)) {
        ReportDatabaseCommand(kNumberCellFromNamedText, LocalizeWithNumbers(kTargetCell, {cell}),
                              AppendErrorLocation());
        return;
      }
      v = interpreter.ResolveNumber(id);
      break;
    }
    case kDbOperandText: ReportDatabaseCommand(kNumberCellFromLineText, AppendErrorLocation(), ""); return;
    default: return;
  }
  const std::optional<int32_t> result = ApplyDatabaseOperator(cur, v, operands.Operator());
  if (!result) return;
  // The operand's reads may have moved the cells (a Variable DB read grows
  // its type in older games): then the cell is found again.
  if (existing != nullptr && db.shapeVersion != shape) {
    existing = db.GetNumberFieldPtr(operands.type, operands.data, operands.field);
  }
  if (existing != nullptr) {
    interpreter.StoreNumberCell(cell, *existing, *result);
  } else {
    interpreter.StoreNumber(cell, *result);
  }
}

// A string cell: replaced or appended to (operators 0 and 1).
void WriteTextCell(EventInterpreter& interpreter, const EventLine& line, const DatabaseOperands& operands,
                   int32_t cell) {
  const std::string cur = interpreter.ResolveString(cell);
  const int32_t source = ArgAt(line, 5);
  std::string text;
  switch (operands.OperandForm()) {
    case kDbOperandDirect:
      if (IsNumericVariableId(source)) {
        ReportDatabaseCommand(kTextCellFromNumber, AppendErrorLocation(), std::to_string(cell));
        return;
      }
      text = interpreter.ResolveString(source);
      break;
    case kDbOperandIndirect: {
      const int32_t id = interpreter.ResolveNumber(source);
      if (IsNumericVariableId(id)) {
        ReportDatabaseCommand(kTextCellFromNamedNumber, AppendErrorLocation(), "");
        return;
      }
      text = interpreter.ResolveString(id);
      break;
    }
    case kDbOperandText: text = ExpandForEvent(interpreter, StringAt(line, 0)); break;
    default: return;
  }
  StoreTextResult(interpreter, cell, text, operands.Operator(), &cur);
}

void WriteForm(EventInterpreter& interpreter, const EventLine& line, const DatabaseOperands& operands) {
  if (ArgAt(line, 2) == kDbReinitialiseForm || ArgAt(line, 3) == kDbReinitialiseForm) {
    Reinitialise(operands);
    return;
  }
  // Selections 3-15 have no database: nothing is written.
  Database* db = DatabaseOfSelector(operands.Selector());
  if (db == nullptr) return;
  if (!CheckDatabaseNumbers(operands, NumberReportLayout::kNumberThenLocation, true, true)) return;
  const int32_t cell = DatabaseCellId(operands).value_or(0);
  // The cell's kind is its field's (a missing type or field counts as a
  // string).
  int32_t* existing = db->GetNumberFieldPtr(operands.type, operands.data, operands.field);
  if (existing != nullptr || IsNumericVariableId(cell)) {
    WriteNumberCell(interpreter, line, operands, *db, cell, existing);
  } else {
    WriteTextCell(interpreter, line, operands, cell);
  }
}

}  // namespace

bool EventInterpreter::OperateDatabase(EventLine& line) {
  DatabaseOperands operands = ResolveDatabaseOperands(*this, line, true);
  if (!LookUpDatabaseNames(line, operands, NamedOperands::kTypeDataAndField)) return true;
  switch (operands.Operation()) {
    case kWriteOperation: WriteForm(*this, line, operands); break;
    case kReadOperation: ReadDatabaseForm(*this, line, operands); break;
    default: break;
  }
  return true;
}
