// Command 121, the variable operation: a calculation of two operands
// combined with the target through an assignment operator, over one
// variable, a run of variables or a Variable DB cell; a string target
// instead receives the operands' texts. Common-event lines the speed-up
// pass prepared run on their operand cells in wrapping 32-bit arithmetic.
#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/runtime_services.h"
#include "data/windows_atoi.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/database_cells_by_id.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/normal_variables.h"
#include "interpreter/variable_ids.h"
#include "map/map_state.h"
#include "presentation/text/text_code_expansion.h"

namespace {

// The target that names a Variable DB cell by ints 5-7.
constexpr int32_t kVariableDbTarget = 1'100'000'000;
constexpr int64_t kDbTypeStride = 1'000'000;
constexpr int64_t kDbDataStride = 100;
constexpr int32_t kLastDbType = 99;
constexpr int32_t kLastDbData = 9'999;
constexpr int32_t kLastDbItem = 99;

// The option word (int 4).
constexpr uint32_t kClampToSixDigits = 1u << 0;
constexpr uint32_t kFloating = 1u << 1;
constexpr uint32_t kLiteralA = 1u << 2;
constexpr uint32_t kLiteralB = 1u << 3;
constexpr uint32_t kIndirectTarget = 1u << 4;
constexpr uint32_t kIndirectA = 1u << 5;
constexpr uint32_t kIndirectB = 1u << 6;
constexpr uint32_t kRange = 1u << 16;
constexpr int kAssignmentShift = 8;
constexpr int kCalculationShift = 12;
constexpr uint32_t kOperatorMask = 0xF;


constexpr const char* kOperandATooLow = "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d";
constexpr const char* kOperandBTooLow = "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d";
constexpr const char* kTargetTooLow = "変数操作エラーD：999999以下の場所に格納しようとしました > %d";
constexpr const char* kNumberIntoString = "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました";
constexpr const char* kNumberIntoStringHint = "格納したい場合は、「右辺の左」にだけ、数値を格納して下さい";
constexpr const char* kDbCellOutOfRange = "変数操作エラー：可変DBの指定が範囲外です (タイプ%d データ%d 項目%d)";

// A row of the variable-ID table. A range of targets stays inside the row
// of its first target; rows whose IDs take no number end it at once, as
// further targets there could not change.
struct IdRow {
  int32_t first;
  int32_t last;
  bool storesNothing;
};
constexpr IdRow kIdRows[] = {
    {INT32_MIN, 999'999, true},           {1'000'000, 1'099'999, false},         {1'100'000, 1'199'999, false},
    {1'200'000, 1'499'999, false},        {1'500'000, 1'599'999, true},          {1'600'000, 1'699'999, false},
    {1'700'000, 1'999'999, true},         {2'000'000, 2'999'999, false},         {3'000'000, 3'999'999, false},
    {4'000'000, 7'999'999, true},         {8'000'000, 8'999'999, true},          {9'000'000, 9'099'999, false},
    {9'100'000, 9'179'999, false},        {9'180'000, 9'189'999, false},         {9'190'000, 9'199'999, false},
    {9'200'000, 9'899'999, true},         {9'900'000, 9'999'999, false},         {10'000'000, 14'999'999, true},
    {15'000'000, 15'999'999, false},      {16'000'000, 999'999'999, true},      {1'000'000'000, 1'099'999'999, false},
    {1'100'000'000, 1'199'999'999, false}, {1'200'000'000, 1'299'999'999, false}, {1'300'000'000, 1'399'999'999, false},
    {1'400'000'000, INT32_MAX, false},
};

const IdRow& RowOf(int32_t id) {
  for (const IdRow& row : kIdRows) {
    if (id <= row.last) return row;
  }
  return kIdRows[std::size(kIdRows) - 1];
}

void ReportWithValue(const char* message, int32_t value) {
  ReportRuntimeError(true, FormatDatabaseMessage(LocalizeMessage(message), {std::to_string(value)}),
                     AppendErrorLocation(), "");
}

// The number a variable ID holds: a string ID gives its text's decimal
// value.
int32_t NumberOf(EventInterpreter& interpreter, int32_t id) {
  // Normal and spare variables, the most frequent operands, hold numbers.
  if (NormalVariableIds.Contains(id) || IsNumericVariableId(id)) return interpreter.ResolveNumber(id);
  return WindowsAtoi(interpreter.ResolveString(id));
}

// An operand: the int as written, or what it names (a value below
// 1,000,000 names itself).
int32_t OperandValue(EventInterpreter& interpreter, int32_t argument, bool literal) {
  return literal || argument < kFirstVariableId ? argument : NumberOf(interpreter, argument);
}

// The last ID of the run from `id` on that names no cell of a loaded
// database because its type or its field does not exist (`id` itself when
// it names one): a range skips every such ID, so it can step over the run
// at once instead of testing a million IDs of a missing type one by one.
int64_t LastOfMissingCells(int32_t id) {
  if (id < kFirstDatabaseId) return id;
  const DatabaseCellIndex cell = SplitDatabaseId(id);
  const Database* db = LiveDatabase(cell.database);
  if (db == nullptr) return id;
  const DatabaseTypeContent* content = db->ContentOf(cell.type);
  // Types are numbered from 0 without gaps: past the last one, no type of
  // the database exists up to the end of its row.
  if (content == nullptr) return RowOf(id).last;
  if (static_cast<size_t>(cell.field) >= content->fieldKinds.size()) {
    return int64_t{id} + (kDbDataStride - cell.field) - 1;
  }
  return id;
}

// The Variable DB cell of ints 5-7; false after the report when one of
// them lies outside the cells an ID can name.
bool VariableDbCellId(EventInterpreter& interpreter, const EventLine& line, int32_t& id, int32_t& type) {
  type = interpreter.ResolveNumber(ArgAt(line, 5));
  const int32_t data = interpreter.ResolveNumber(ArgAt(line, 6));
  const int32_t item = interpreter.ResolveNumber(ArgAt(line, 7));
  if (type < 0 || type > kLastDbType || data < 0 || data > kLastDbData || item < 0 || item > kLastDbItem) {
    ReportRuntimeError(true,
                       FormatDatabaseMessage(LocalizeMessage(kDbCellOutOfRange),
                                             {std::to_string(type), std::to_string(data), std::to_string(item)}),
                       AppendErrorLocation(), "");
    return false;
  }
  id = static_cast<int32_t>(kVariableDbTarget + type * kDbTypeStride + data * kDbDataStride + item);
  return true;
}

// A string target: the operands' texts, appended to the current text with
// assignment 1.
void OperateOnString(EventInterpreter& interpreter, const EventLine& line, uint32_t word, int32_t target) {
  const auto assignment = static_cast<int32_t>((word >> kAssignmentShift) & kOperatorMask);
  const auto calculation = static_cast<int32_t>((word >> kCalculationShift) & kOperatorMask);
  std::string result = assignment == kAssignAdd ? interpreter.ResolveString(target) : std::string();
  int32_t a = ArgAt(line, 2);
  int32_t b = ArgAt(line, 3);
  if ((word & kIndirectA) != 0) a = interpreter.ResolveNumber(a);
  if ((word & kIndirectB) != 0) b = interpreter.ResolveNumber(b);
  std::string texts;
  if (a != 0) {
    if ((word & kLiteralA) != 0 || IsNumericVariableId(a)) {
      ReportRuntimeError(true, LocalizeMessage(kNumberIntoString), LocalizeMessage(kNumberIntoStringHint),
                         AppendErrorLocation());
      return;
    }
    std::string text = interpreter.ResolveString(a);
    if (text != kNoStringText) texts += text;
  }
  if (calculation == kCalcAdd && b != 0) {
    std::string text = interpreter.ResolveString(b);
    if (text != kNoStringText) texts += text;
  }
  result += ExpandTextCodes(std::move(texts), interpreter.mapEventId, interpreter.commonEventId,
                            interpreter.startMap, false);
  interpreter.StoreString(target, result);
}

// An operand of the plain form: a literal, or a normal variable read as
// ResolveNumber reads it (a value outside its set reads 0, and the map
// override is cleared); any other ID as OperandValue reads it.
int32_t PlainOperandValue(EventInterpreter& interpreter, int32_t argument, bool literal) {
  if (literal || argument < kFirstVariableId) return argument;
  if (NormalVariableIds.Contains(argument)) return ReadNormalVariable(argument);
  return NumberOf(interpreter, argument);
}

// The form most lines of every game take: one normal variable as the
// target, operands read as written or from variables, integer arithmetic.
// Reads and stores exactly as the general loop below does for it, without
// its steps for ranges, indirection and other targets.
void OperatePlain(EventInterpreter& interpreter, int32_t target, int32_t a, int32_t b, uint32_t word) {
  OperationValues values;
  values.t = ReadNormalVariable(target);
  values.a = PlainOperandValue(interpreter, a, (word & kLiteralA) != 0);
  values.b = PlainOperandValue(interpreter, b, (word & kLiteralB) != 0);
  gMapState.refreshRequested = true;
  const auto assignment = static_cast<int32_t>((word >> kAssignmentShift) & kOperatorMask);
  const auto calculation = static_cast<int32_t>((word >> kCalculationShift) & kOperatorMask);
  int32_t value = 0;
  if (!OperateInteger(values, assignment, calculation, value)) return;
  if ((word & kClampToSixDigits) != 0 && assignment != kAssignAngle) {
    value = std::clamp(value, -kSixDigitLimit, kSixDigitLimit);
  }
  if (!StoreNormalVariable(target, value)) interpreter.StoreNumber(target, value);
}

void OperateGeneral(EventInterpreter& interpreter, const EventLine& line) {
  const auto word = static_cast<uint32_t>(ArgAt(line, 4));
  if (line.args.size() > 4) {
    const int32_t target = line.args[1];
    const bool single = (word & kRange) == 0 || line.args.size() <= 5 || line.args[5] <= 0;
    if (single && (word & (kFloating | kIndirectTarget | kIndirectA | kIndirectB)) == 0 &&
        NormalVariableIds.Contains(target)) {
      OperatePlain(interpreter, target, line.args[2], line.args[3], word);
      return;
    }
  }
  const auto assignment = static_cast<int32_t>((word >> kAssignmentShift) & kOperatorMask);
  const auto calculation = static_cast<int32_t>((word >> kCalculationShift) & kOperatorMask);
  const bool variableDb = ArgAt(line, 1) == kVariableDbTarget;
  const bool indirect = (word & kIndirectTarget) != 0;
  int64_t count = (word & kRange) != 0 ? std::max(ArgAt(line, 5), 0) : 0;
  int64_t firstId = 0;
  const IdRow* row = nullptr;
  for (int64_t k = 0; k <= count; ++k) {
    int32_t targetId = 0;
    if (variableDb) {
      // Every repetition operates on the same cell, its ints resolved again.
      // Int 5 is both the cell's type and the range count: written as a
      // number it is the same number twice. Written as a variable ID it
      // would count the ID itself, a million repetitions and more of one
      // cell, so the count is the type the ID holds, as a written type's is.
      int32_t type = 0;
      if (!VariableDbCellId(interpreter, line, targetId, type)) return;
      if (k == 0 && count > 0) count = type;
    } else {
      const int64_t id = ArgAt(line, 1) + k;
      if (id > INT32_MAX) return;
      targetId = static_cast<int32_t>(id);
    }
    if (k == 0) {
      // Only a range needs the row of its first target.
      if (count > 0) row = &RowOf(targetId);
      firstId = targetId;
    } else if (firstId + k > row->last) {
      return;
    }

    const int32_t typeId = indirect ? interpreter.ResolveNumber(targetId) : targetId;
    if (!NormalVariableIds.Contains(typeId) && !IsNumericVariableId(typeId)) {
      if (count > 0) {
        if (!variableDb && !indirect) k = LastOfMissingCells(targetId) - firstId;
        continue;
      }
      OperateOnString(interpreter, line, word, typeId);
      return;
    }

    OperationValues values;
    values.t = interpreter.ResolveNumber(targetId);
    values.a = OperandValue(interpreter, ArgAt(line, 2), (word & kLiteralA) != 0);
    values.b = OperandValue(interpreter, ArgAt(line, 3), (word & kLiteralB) != 0);
    if ((word & kIndirectA) != 0) {
      if (values.a < kFirstVariableId) {
        ReportWithValue(kOperandATooLow, values.a);
        return;
      }
      values.a = NumberOf(interpreter, values.a);
    }
    if ((word & kIndirectB) != 0) {
      if (values.b < kFirstVariableId) {
        ReportWithValue(kOperandBTooLow, values.b);
        return;
      }
      values.b = NumberOf(interpreter, values.b);
    }
    int32_t storeId = targetId;
    if (indirect) {
      if (values.t < kFirstVariableId) {
        ReportWithValue(kTargetTooLow, values.t);
        return;
      }
      storeId = values.t;
      values.t = interpreter.ResolveNumber(storeId);
    }
    gMapState.refreshRequested = true;

    int32_t value = 0;
    const bool stores = (word & kFloating) != 0 ? OperateFloating(values, assignment, calculation, value)
                                                : OperateInteger(values, assignment, calculation, value);
    if (!stores) continue;
    if ((word & kClampToSixDigits) != 0 && assignment != kAssignAngle) {
      value = std::clamp(value, -kSixDigitLimit, kSixDigitLimit);
    }
    // A refused store was reported: the rest of a range would be refused
    // the same way.
    if (!interpreter.StoreNumber(storeId, value)) return;
    if (row != nullptr && !indirect && row->storesNothing) return;
  }
}

}  // namespace

bool EventInterpreter::OperateVariable(EventLine& line) {
  if (!RunPreparedVariableOperation(line)) OperateGeneral(*this, line);
  return true;
}
