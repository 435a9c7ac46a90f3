/*
 * Resolves, checks and reports the operands of the database commands, and stores their results.
 * ResolveDatabaseOperands reads the option word and resolves the type, Data and field numbers.
 * LookUpDatabaseNames may then replace those numbers with ones taken from the selected database's
 * name indexes, so callers look names up before checking numbers. ReportDatabaseNumbers then
 * reports every number that is negative or past the cell-ID bounds. StoreNumberResult and
 * StoreTextResult write a result through the interpreter, and the two ReportDatabaseCommand
 * overloads localise a message and raise it as a runtime error with two more lines.
 */
#include "interpreter/commands/database_operands.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database_loading.h"
#include "data/database/database_messages.h"
#include "data/database/database_records.h"
#include "data/runtime_services.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"

namespace {

// The strings of a by-name line.
constexpr size_t kNamedLineStrings = 4;
// String 0 is left to the command, for a file name or text, so names start at string 1 and a
// by-name line needs four strings.
constexpr size_t kTypeNameString = 1;
constexpr size_t kDataNameString = 2;
constexpr size_t kFieldNameString = 3;

// What a cell's variable ID can address: its type and field parts are two
// digits, its Data part four.
constexpr int32_t kLastCellType = 99;
constexpr int32_t kLastCellData = kMaxDatabaseData - 1;
constexpr int32_t kLastCellField = kMaxDatabaseFields - 1;
// Operators past this one do nothing.
constexpr uint32_t kLastNumberOperator = 7;

constexpr const char* kMissingTypeName = "【DB操作】 以下のタイプ名は存在しません";
constexpr const char* kMissingDataName = "【DB操作】 タイプ%d  には以下のデータ名は存在しません";
constexpr const char* kMissingFieldName = "【DB操作】 タイプ%d データ%d には以下の項目名は存在しません";
constexpr const char* kNegativeType = "DB操作：タイプ番号がマイナスです！";
constexpr const char* kNegativeData = "DB操作：データ番号がマイナスです！ => データ %d";
constexpr const char* kNegativeField = "DB操作：内容番号がマイナスです！";
constexpr const char* kTypeOutOfRange = "DB操作：タイプ番号が範囲外です！(0～99)";
constexpr const char* kDataOutOfRange = "DB操作：データ番号が範囲外です！(0～9999) => データ %d";
constexpr const char* kFieldOutOfRange = "DB操作：内容番号が範囲外です！(0～99)";

// Looks name up in index; false when it is not there.
bool LookUp(const NameIndex& index, const std::string& name, int32_t& number) {
  const auto found = index.find(name);
  if (found == index.end()) return false;
  number = found->second;
  return true;
}

// The index of one type among per-type indexes; null past them.
const NameIndex* TypeIndexOf(const std::vector<NameIndex>& indexes, int32_t type) {
  // A negative type is refused before the cast, which would otherwise wrap it to a huge index.
  if (type < 0 || static_cast<size_t>(type) >= indexes.size()) return nullptr;
  return &indexes[static_cast<size_t>(type)];
}

}  // namespace

namespace {

// Numbers as they stand are kept without a call: the lines of the inner
// loops give most of theirs so.
int32_t Resolved(EventInterpreter& interpreter, int32_t argument) {
  // IDs below kFirstVariableId are literal numbers, so an argument of 5 stays 5 without a call to
  // ResolveNumber.
  return argument < kFirstVariableId ? argument : interpreter.ResolveNumber(argument);
}

}  // namespace

DatabaseOperands ResolveDatabaseOperands(EventInterpreter& interpreter, const EventLine& line, bool withField) {
  DatabaseOperands operands;
  operands.type = Resolved(interpreter, ArgAt(line, 1));
  operands.data = Resolved(interpreter, ArgAt(line, 2));
  // Without withField, field stays 0, so CheckDatabaseNumbers's sign test on the field passes for
  // the row commands.
  if (withField) operands.field = Resolved(interpreter, ArgAt(line, 3));
  // Int 4 holds the option bits and is never resolved, so a variable ID written there is taken as
  // bits.
  operands.options = static_cast<uint32_t>(ArgAt(line, 4));
  return operands;
}

bool LookUpDatabaseNames(const EventLine& line, DatabaseOperands& operands, NamedOperands names) {
  uint32_t bits = kDbTypeByName | kDbDataByName;
  if (names == NamedOperands::kTypeDataAndField) bits |= kDbFieldByName;
  // Only the by-name bits the command allows count, so a field bit on a 252 line is ignored.
  bits &= operands.options;
  if (bits == 0 || line.strings.size() < kNamedLineStrings) return true;
  const int selector = operands.Selector();
  if (selector >= kDatabaseSelectorCount) return false;
  const size_t db = static_cast<size_t>(selector);
  if ((bits & kDbTypeByName) != 0) {
    const std::string& name = StringAt(line, kTypeNameString);
    // The type is looked up first because the Data and field indexes are chosen by operands.type,
    // which this lookup may just have replaced.
    if (!LookUp(gTypeNameIndex[db], name, operands.type)) {
      ReportDatabaseCommand(kMissingTypeName, name, AppendErrorLocation());
      return false;
    }
  }
  if ((bits & kDbDataByName) != 0) {
    const std::string& name = StringAt(line, kDataNameString);
    const NameIndex* index = TypeIndexOf(gDataNameIndex[db], operands.type);
    if (index == nullptr || !LookUp(*index, name, operands.data)) {
      ReportDatabaseCommand(kMissingDataName, {operands.type}, name, AppendErrorLocation());
      return false;
    }
  }
  if ((bits & kDbFieldByName) != 0) {
    const std::string& name = StringAt(line, kFieldNameString);
    const NameIndex* index = TypeIndexOf(gFieldNameIndex[db], operands.type);
    if (index == nullptr || !LookUp(*index, name, operands.field)) {
      // The field index depends only on the type, and the Data number goes into the report alone.
      ReportDatabaseCommand(kMissingFieldName, {operands.type, operands.data}, name, AppendErrorLocation());
      return false;
    }
  }
  return true;
}

bool ReportDatabaseNumbers(const DatabaseOperands& operands, NumberReportLayout layout, bool withField,
                           bool cellBounds) {
  bool passed = true;
  // passed is captured by reference, so a report turns the result false while the other checks
  // still run, and every bad number on the line is reported.
  const auto reportTypeOrField = [&](const char* message, int32_t number) {
    if (layout == NumberReportLayout::kNumberThenLocation) {
      ReportDatabaseCommand(message, std::to_string(number), AppendErrorLocation());
    } else {
      ReportDatabaseCommand(message, AppendErrorLocation(), "");
    }
    passed = false;
  };
  // A negative number is reported only as negative, never also as out of range. Range checks apply
  // only with cellBounds.
  if (operands.type < 0) {
    reportTypeOrField(kNegativeType, operands.type);
  } else if (cellBounds && operands.type > kLastCellType) {
    reportTypeOrField(kTypeOutOfRange, operands.type);
  }
  // For example, data = 12000 with cellBounds reports out of range with 12000 formatted into the
  // message, and data = -3 reports negative whatever cellBounds is.
  if (operands.data < 0 || (cellBounds && operands.data > kLastCellData)) {
    ReportDatabaseCommand(operands.data < 0 ? kNegativeData : kDataOutOfRange, {operands.data},
                          AppendErrorLocation(), "");
    passed = false;
  }
  if (withField) {
    if (operands.field < 0) {
      reportTypeOrField(kNegativeField, operands.field);
    } else if (cellBounds && operands.field > kLastCellField) {
      reportTypeOrField(kFieldOutOfRange, operands.field);
    }
  }
  return passed;
}

void StoreNumberResult(EventInterpreter& interpreter, int32_t target, int32_t v, uint32_t op) {
  if (op > kLastNumberOperator) return;
  // Operator 0 replaces the value, so target is not read. For example, op 0 with v 7 stores 7.
  // With op 1, a target holding 3 and v 7, the stored value is 10.
  const int32_t cur = op == 0 ? 0 : interpreter.ResolveNumber(target);
  // An operator that ApplyDatabaseOperator rejects leaves target unchanged.
  if (const std::optional<int32_t> result = ApplyDatabaseOperator(cur, v, op)) {
    interpreter.StoreNumber(target, *result);
  }
}

void StoreTextResult(EventInterpreter& interpreter, int32_t target, const std::string& text, uint32_t op,
                     const std::string* current) {
  if (op == kDbReplace) {
    interpreter.StoreString(target, text);
  } else if (op == kDbAppend) {
    // With current given, the append uses the text as the caller read it before resolving its
    // operand, not as target holds it now.
    interpreter.StoreString(target, (current != nullptr ? *current : interpreter.ResolveString(target)) + text);
  }
}

void ReportDatabaseCommand(const char* message, const std::string& second, const std::string& third) {
  ReportRuntimeError(true, LocalizeMessage(message), second, third);
}

std::string LocalizeWithNumbers(const char* format, std::initializer_list<int32_t> numbers) {
  std::vector<std::string> values;
  for (const int32_t number : numbers) values.push_back(std::to_string(number));
  // A missing number gives an empty view, so a format with fewer numbers gets empty text in the
  // rest of its slots. Numbers past the third are dropped.
  const auto at = [&](size_t k) { return k < values.size() ? std::string_view(values[k]) : std::string_view(); };
  // The formats of these commands take at most three numbers.
  return FormatDatabaseMessage(LocalizeMessage(format), {at(0), at(1), at(2)});
}

void ReportDatabaseCommand(const char* format, std::initializer_list<int32_t> numbers, const std::string& second,
                           const std::string& third) {
  ReportRuntimeError(true, LocalizeWithNumbers(format, numbers), second, third);
}
