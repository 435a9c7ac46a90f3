// What the database commands share (250 the cell operation, 251 the CSV
// transfer, 252 the Data insert, removal and copy): the option word, the
// type, Data and field numbers with their by-name lookups, the checks a
// number passes before it addresses anything, the cell ID and the operator
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "data/database/database_loading.h"
#include "data/records/event_records.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/variable_ids.h"

class EventInterpreter;

// Fields of the option word (int 4), used as written.
inline constexpr uint32_t kDbNibble = 0xF;
inline constexpr int kDbOperandFormShift = 0;
inline constexpr int kDbOperatorShift = 4;
inline constexpr int kDbSelectorShift = 8;
inline constexpr int kDbOperationShift = 12;
inline constexpr uint32_t kDbTypeByName = 1u << 16;
inline constexpr uint32_t kDbDataByName = 1u << 17;
inline constexpr uint32_t kDbFieldByName = 1u << 18;

// The operand forms of int 5.
inline constexpr uint32_t kDbOperandDirect = 0;
inline constexpr uint32_t kDbOperandIndirect = 1;
inline constexpr uint32_t kDbOperandText = 2;
// The operators on strings: replace and append.
inline constexpr uint32_t kDbReplace = 0;
inline constexpr uint32_t kDbAppend = 1;

// Ints 2 and 3 as written select the special forms of command 250.
inline constexpr int32_t kDbCountForm = -1;
inline constexpr int32_t kDbReinitialiseForm = -2;
inline constexpr int32_t kDbNameForm = -3;

struct DatabaseOperands {
  uint32_t options = 0;
  int32_t type = 0;
  int32_t data = 0;
  int32_t field = 0;

  uint32_t Nibble(int shift) const { return (options >> shift) & kDbNibble; }
  // 0 Variable DB, 1 System DB, 2 User DB; anything else names none.
  int Selector() const { return static_cast<int>(Nibble(kDbSelectorShift)); }
  uint32_t Operation() const { return Nibble(kDbOperationShift); }
  uint32_t Operator() const { return Nibble(kDbOperatorShift); }
  uint32_t OperandForm() const { return Nibble(kDbOperandFormShift); }
};

// The option word as written and ints 1 and 2 (and with withField int 3)
// resolved in the interpreter's context.
DatabaseOperands ResolveDatabaseOperands(EventInterpreter& interpreter, const EventLine& line, bool withField);

// Which names a command may give (252 has no field).
enum class NamedOperands : uint8_t { kTypeAndData, kTypeDataAndField };

// Replaces the numbers the option word's by-name bits name with those the
// selected database's name indexes give for strings 1-3. The bits act only
// on a line of four strings or more. False, after its report, when a name
// is missing; false without a report when a bit is set and the selector
// names no database (it has no indexes).
bool LookUpDatabaseNames(const EventLine& line, DatabaseOperands& operands, NamedOperands names);

// How a report of a bad type or field places its number: as the second
// line before the location (the write forms), or not at all, the location
// then an empty line (the reads and the row commands). A bad Data number
// is always formatted into the message.
enum class NumberReportLayout : uint8_t { kNumberThenLocation, kLocationOnly };

// Reports each negative number of type, Data and (with withField) field,
// and with cellBounds each number past what a cell ID can address (types
// and fields 0-99, Data 0-9999). False when anything was reported.
bool ReportDatabaseNumbers(const DatabaseOperands& operands, NumberReportLayout layout, bool withField,
                           bool cellBounds);
// The same, with the lines whose numbers pass checked in line.
inline bool CheckDatabaseNumbers(const DatabaseOperands& operands, NumberReportLayout layout, bool withField,
                                 bool cellBounds) {
  constexpr uint32_t kLastCellType = 99;
  constexpr uint32_t kLastCellData = 9'999;
  constexpr uint32_t kLastCellField = 99;
  // As unsigned, a negative number lies past every bound.
  const uint32_t type = static_cast<uint32_t>(operands.type);
  const uint32_t data = static_cast<uint32_t>(operands.data);
  const uint32_t field = withField ? static_cast<uint32_t>(operands.field) : 0;
  const bool passes = cellBounds ? type <= kLastCellType && data <= kLastCellData && field <= kLastCellField
                                 : operands.type >= 0 && operands.data >= 0 && operands.field >= 0;
  return passes || ReportDatabaseNumbers(operands, layout, withField, cellBounds);
}

// The variable ID of the cell (type, data, field) in the selected database,
// for numbers CheckDatabaseNumbers passed with cell bounds; nothing for a
// selector that names no database.
inline std::optional<int32_t> DatabaseCellId(const DatabaseOperands& operands) {
  constexpr int64_t kTypeStride = 1'000'000;
  constexpr int64_t kDataStride = 100;
  int64_t base = 0;
  switch (operands.Selector()) {
    case kVariableDbSelector: base = VariableDbIds.first; break;
    case kSystemDbSelector: base = SystemDbIds.first; break;
    case kUserDbSelector: base = UserDbIds.first; break;
    default: return std::nullopt;
  }
  return static_cast<int32_t>(base + operands.type * kTypeStride + operands.data * kDataStride + operands.field);
}

// op(cur, v) by the operator table of the command: 0 v, 1 +, 2 -, 3 x
// (wrapping in 32 bits), 4 / and 5 mod (v = 0 taken as 1), 6 max, 7 min;
// nothing for operators 8-15. Only the zero divisor sets it apart from the
// prepared form's table.
inline std::optional<int32_t> ApplyDatabaseOperator(int32_t cur, int32_t v, uint32_t op) {
  constexpr uint32_t kDivide = 4;
  constexpr uint32_t kRemainder = 5;
  if ((op == kDivide || op == kRemainder) && v == 0) v = 1;
  if (!ApplyFastDatabaseOperator(cur, v, static_cast<int32_t>(op))) return std::nullopt;
  return cur;
}

// Stores op(cur, v) into the variable target; cur is read only when the
// operator needs it.
void StoreNumberResult(EventInterpreter& interpreter, int32_t target, int32_t v, uint32_t op);
// Stores the text into target (operator 0) or appends it to the text target
// holds (operator 1; current, when given, is that text as already read);
// other operators leave target alone.
void StoreTextResult(EventInterpreter& interpreter, int32_t target, const std::string& text, uint32_t op,
                     const std::string* current = nullptr);

// The localised format with the numbers put in, in order.
std::string LocalizeWithNumbers(const char* format, std::initializer_list<int32_t> numbers);
// The report of three lines: the localised message, then two more.
void ReportDatabaseCommand(const char* message, const std::string& second, const std::string& third);
// The same with the message formatted with numbers (localised first).
void ReportDatabaseCommand(const char* format, std::initializer_list<int32_t> numbers, const std::string& second,
                           const std::string& third);

// The read forms of command 250 (database_read.cpp), after the names.
void ReadDatabaseForm(EventInterpreter& interpreter, const EventLine& line, const DatabaseOperands& operands);

// A field name as the read forms give it: every code "\d[" n "]" (n one or
// more decimal digits) becomes the decimal value of n + field, the search
// starting again from the beginning after each replacement, since the new
// digits may complete a code that opened before them. A "\d[" that no "]"
// follows anywhere is dropped; one followed by anything but digits and "]"
// stays as written. Every search ends: each replacement uses up a "]".
std::string ReplaceFieldNumberCodes(std::string name, int32_t field);
