// The read forms of command 250: a cell's value or text, a type's, Data's
// or field's name or the number behind such a name, or the number of Data
// or fields of a type, into a variable. Ints 2 and 3 as written choose the
// form; a read never changes a database.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/windows_atoi.h"
#include "interpreter/commands/database_operands.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"

namespace {

constexpr const char* kNumberIntoText = "DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました";
constexpr const char* kTypeNameIntoNumber =
    "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)";
constexpr const char* kDataNameIntoNumber =
    "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を%dに)";
constexpr const char* kFieldNameIntoNumber =
    "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)";
constexpr const char* kMissingType = "DB読込 ERROR：読み込もうとしたタイプ番号が存在しません ";
// The second line of kMissingType, by selector.
constexpr const char* kTypeOfDatabase[kDatabaseSelectorCount] = {"可変DB タイプ%d", "ｼｽﾃﾑDB タイプ%d",
                                                                 "ユーザDB タイプ%d"};
constexpr const char* kNumberCellIntoText = "DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました";
constexpr const char* kTargetAndSource = "代入先 %d 代入元 %d";
constexpr const char* kTextCellIntoNumber =
    "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)";

enum class NameForm : uint8_t { kType, kData, kField };

// A name, or with the form's by-name bit the number the name gave.
void ReadName(EventInterpreter& interpreter, const DatabaseOperands& operands, const Database& db, int32_t target,
              NameForm form) {
  const uint32_t byName = form == NameForm::kType   ? kDbTypeByName
                          : form == NameForm::kData ? kDbDataByName
                                                    : kDbFieldByName;
  if ((operands.options & byName) != 0) {
    if (!IsNumericVariableId(target)) {
      ReportDatabaseCommand(kNumberIntoText, AppendErrorLocation(), "");
      return;
    }
    const int32_t number = form == NameForm::kType   ? operands.type
                           : form == NameForm::kData ? operands.data
                                                     : operands.field;
    StoreNumberResult(interpreter, target, number, operands.Operator());
    return;
  }
  if (IsNumericVariableId(target)) {
    const char* message = form == NameForm::kType   ? kTypeNameIntoNumber
                          : form == NameForm::kData ? kDataNameIntoNumber
                                                    : kFieldNameIntoNumber;
    ReportDatabaseCommand(message, {target}, AppendErrorLocation(), "");
    return;
  }
  std::string name;
  switch (form) {
    case NameForm::kType: name = db.GetTypeName(operands.type); break;
    case NameForm::kData: name = db.GetDataName(operands.type, operands.data, 0); break;
    case NameForm::kField:
      name = ReplaceFieldNumberCodes(db.GetFieldName(operands.type, operands.field), operands.field);
      break;
  }
  StoreTextResult(interpreter, target, ExpandForEvent(interpreter, std::move(name)), operands.Operator());
}

// The Data count (int 2 written as -1) or, when int 3 is written as -1, the
// field count of the type. The System DB's sound types count without the
// spare rows kept for sounds played by file name.
void ReadCount(EventInterpreter& interpreter, const EventLine& line, const DatabaseOperands& operands,
               const Database& db, int32_t target) {
  int32_t value = 0;
  if (ArgAt(line, 3) == kDbCountForm) {
    // A missing type has no fields: 0.
    value = db.CountFields(operands.type);
  } else {
    value = db.CountData(operands.type);
    if (value < 0) {
      ReportDatabaseCommand(kMissingType, LocalizeWithNumbers(kTypeOfDatabase[operands.Selector()], {operands.type}),
                            AppendErrorLocation());
      return;
    }
    if (operands.Selector() == kSystemDbSelector && operands.type >= kFirstSoundType &&
        operands.type < kFirstSoundType + kSoundTypeCount) {
      value -= kSoundSpareRowsPerType;
    }
  }
  StoreNumberResult(interpreter, target, value, operands.Operator());
}

// A cell that exists is read in place, as its variable ID would read it.
void ReadCell(EventInterpreter& interpreter, const DatabaseOperands& operands, Database& db, int32_t target) {
  if (!CheckDatabaseNumbers(operands, NumberReportLayout::kLocationOnly, true, true)) return;
  const int32_t cell = DatabaseCellId(operands).value_or(0);
  const int32_t* existing = db.GetNumberFieldPtr(operands.type, operands.data, operands.field);
  const bool numberCell = existing != nullptr || IsNumericVariableId(cell);
  const bool numberTarget = IsNumericVariableId(target);
  if (numberCell && numberTarget) {
    const int32_t value = existing != nullptr ? *existing : interpreter.ResolveNumber(cell);
    StoreNumberResult(interpreter, target, value, operands.Operator());
  } else if (numberCell) {
    ReportDatabaseCommand(kNumberCellIntoText, LocalizeWithNumbers(kTargetAndSource, {target, cell}),
                          AppendErrorLocation());
  } else if (numberTarget) {
    ReportDatabaseCommand(kTextCellIntoNumber, {cell, target}, AppendErrorLocation(), "");
  } else {
    StoreTextResult(interpreter, target, ExpandForEvent(interpreter, interpreter.ResolveString(cell)),
                    operands.Operator());
  }
}

}  // namespace

void ReadDatabaseForm(EventInterpreter& interpreter, const EventLine& line, const DatabaseOperands& operands) {
  // Selections 3-15 have no database: nothing is read.
  Database* db = DatabaseOfSelector(operands.Selector());
  if (db == nullptr) return;
  int32_t target = ArgAt(line, 5);
  if (operands.OperandForm() == kDbOperandIndirect) target = interpreter.ResolveNumber(target);
  const int32_t data = ArgAt(line, 2);
  const int32_t field = ArgAt(line, 3);
  if (data == kDbNameForm && field == kDbNameForm) {
    ReadName(interpreter, operands, *db, target, NameForm::kType);
  } else if (field == kDbNameForm) {
    ReadName(interpreter, operands, *db, target, NameForm::kData);
  } else if (data == kDbNameForm) {
    ReadName(interpreter, operands, *db, target, NameForm::kField);
  } else if (data == kDbCountForm || field == kDbCountForm) {
    ReadCount(interpreter, line, operands, *db, target);
  } else {
    ReadCell(interpreter, operands, *db, target);
  }
}

std::string ReplaceFieldNumberCodes(std::string name, int32_t field) {
  constexpr std::string_view kOpen = "\\d[";
  constexpr char kClose = ']';
  size_t from = 0;
  size_t lastClose = name.rfind(kClose);
  for (;;) {
    const size_t at = name.find(kOpen, from);
    if (at == std::string::npos) return name;
    const size_t digits = at + kOpen.size();
    if (lastClose == std::string::npos || lastClose < digits) {
      // No "]" follows: the opening is dropped, which also ends the search
      // for good (nothing after it can close).
      name.erase(at, kOpen.size());
      from = at;
      continue;
    }
    size_t end = digits;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == digits || name[end] != kClose) {
      // Not a code: it stays as written.
      from = digits;
      continue;
    }
    const int64_t value = int64_t{WindowsAtoi(std::string_view(name).substr(digits, end - digits))} + field;
    name.replace(at, end + 1 - at, std::to_string(value));
    // The replaced digits may complete a code that opened before them.
    from = 0;
    lastClose = name.rfind(kClose);
  }
}
