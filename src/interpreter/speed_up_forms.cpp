#include "interpreter/speed_up_forms.h"

#include <string>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "interpreter/database_cells_by_id.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/label_scan.h"
#include "interpreter/line_args.h"
#include "interpreter/speed_up_codes.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"

using namespace speed_up;

namespace {

// Arguments below this are literals.
constexpr int32_t kLiteralLimit = 1'000'000;

// --- Number branch (111) ---------------------------------------------------
// Option word: the condition count in the low four bits; each condition's
// flags: the operator in the low four bits, a literal right operand with
// 0x10.
constexpr int32_t kConditionCountMask = 0x0F;
constexpr int32_t kMostFastConditions = 4;
constexpr int32_t kOperatorMask = 0x0F;
constexpr int32_t kRightIsLiteral = 0x10;
constexpr int32_t kHighestOperator = 6;
// Left operands from the Variable DB on are never cells of a fast branch.
constexpr int32_t kFirstUnpreparedLeftId = 1'100'000'000;
// Values: [0] 1, [1] the count, [2 + c] the operators, [6 + s] the case
// headers, [10] the else case or the branch end.
constexpr size_t kBranchValueCount = 12;
constexpr size_t kCountValue = 1;
constexpr size_t kFirstOperatorValue = 2;
constexpr size_t kFirstCaseValue = 6;
constexpr size_t kCaseSlotCount = 5;
constexpr size_t kNoCaseValue = 10;
// A header of a prepared branch: [2, the branch end]; of any other
// branch: [1, the next line of its indent].
constexpr int32_t kPreparedBranchHeader = 2;
constexpr int32_t kPlainHeader = 1;

// --- Variable operation (121) ----------------------------------------------
// The target that is never prepared (Variable DB type 0, Data 0, field 0).
constexpr int32_t kUnpreparedTarget = 1'100'000'000;
// Option word bits that ask for more than plain arithmetic: the operand
// forms and flags of the low byte and bit 16.
constexpr int32_t kVariableOptionFlags = 0x100FF;
constexpr int kAssignmentShift = 8;
constexpr int kCalculationShift = 12;
constexpr int32_t kNibble = 0x0F;
constexpr int32_t kDivideAssignment = 4;
constexpr int32_t kFastAssignments = 4;
constexpr int32_t kFastCalculations = 3;
constexpr int32_t kAddCalculation = 0;
constexpr int32_t kSubtractCalculation = 1;
constexpr size_t kVariableValueCount = 8;
// [0] 1, or 2 for x + 0 and x - 0.
constexpr int32_t kPlainOperation = 1;
constexpr int32_t kOperationWithoutSecond = 2;
// The divide-assignment codes 210040 + c.
constexpr int32_t kFastDivision = kFastArithmetic + 10 * kDivideAssignment;

// --- Database operation (250) -----------------------------------------------
constexpr size_t kDatabaseArgCount = 6;
constexpr int32_t kOperandFormMask = 0x0F;
constexpr int kDatabaseOperatorShift = 4;
constexpr int kDatabaseSelectorShift = 8;
constexpr int kDatabaseDirectionShift = 12;
constexpr int32_t kTypeByName = 1 << 16;
constexpr int32_t kDataByName = 1 << 17;
constexpr int32_t kFieldByName = 1 << 18;
// Names take effect only on a line with all four strings.
constexpr size_t kNamedLineStrings = 4;
constexpr size_t kTypeNameString = 1;
constexpr size_t kDataNameString = 2;
constexpr size_t kFieldNameString = 3;
// Data and field numbers of -3 name the special forms that keep the
// names for the general command.
constexpr int32_t kSpecialByName = -3;
constexpr int32_t kLargestNumber = 999'999;

// --- Jump to label (213) ----------------------------------------------------
// A counted loop entered by the jump ends at its loop end.
constexpr int32_t kEnteredCountedLoop = 0;

void SetCode(EventLine& line, int32_t code) {
  if (line.args.empty()) {
    line.args.push_back(code);
  } else {
    line.args[0] = code;
  }
}

void ClearFastForm(EventLine& line) {
  line.jumpTargets.clear();
  line.valuePointers.clear();
}

// A literal below 1,000,000, else the cell the ID names (none when it names
// no number cell).
CellRef Operand(int32_t argument, int32_t commonEventId) {
  if (argument < kLiteralLimit) return MakeLiteralCellRef(argument);
  return gVariableStore.FindIntSlot(argument, commonEventId);
}

bool IsElseHeader(int32_t code) { return code == kElseHeader || code == kFastElseHeader; }
bool IsCaseHeader(int32_t code) { return code == kCaseHeader || IsElseHeader(code); }

// Gives the headers of the branch at lines[index] that an earlier run of
// the pass prepared for it back to the treatment of headers of an
// unprepared branch (a later run may fail to resolve what an earlier one
// did, after a load that resized the variables).
void ForgetPreparedHeaders(std::vector<EventLine>& lines, size_t index) {
  const uint8_t indent = lines[index].indent;
  for (size_t k = index + 1; k < lines.size(); ++k) {
    EventLine& line = lines[k];
    if (line.indent < indent) return;
    if (line.indent != indent) continue;
    const int32_t code = CommandCodeOf(line);
    // The branch's headers end where its scan ends.
    if (!IsCaseHeader(code)) return;
    if (FastValueAt(line, 0) == kPreparedBranchHeader) ClearFastForm(line);
  }
}

// The branch's headers and its end, when the lines between are exactly
// case bodies, their headers and the end: no other line at the branch's
// indent (the plain branch would run it between cases), none below it,
// at most five headers.
struct BranchLayout {
  std::vector<size_t> headers;
  size_t end = 0;
  bool ok = false;
};

BranchLayout ScanBranch(const std::vector<EventLine>& lines, size_t index) {
  BranchLayout layout;
  const uint8_t indent = lines[index].indent;
  for (size_t k = index + 1; k < lines.size(); ++k) {
    const EventLine& line = lines[k];
    if (line.indent < indent) return layout;
    if (line.indent != indent) continue;
    const int32_t code = CommandCodeOf(line);
    if (code == kBranchEnd) {
      layout.end = k;
      layout.ok = true;
      return layout;
    }
    if (!IsCaseHeader(code) || layout.headers.size() == kCaseSlotCount) return layout;
    layout.headers.push_back(k);
  }
  return layout;
}

// The fast branch jumps straight to the case of the condition that holds,
// and to the first else header (or the end) when none holds; the plain
// branch enters the first header whose number equals the result. They
// agree when headers 1 to n come first in order and the first header of
// number 0 is the first else header.
bool CasesMatchConditions(const std::vector<EventLine>& lines, const BranchLayout& layout, int32_t count) {
  if (layout.headers.size() < static_cast<size_t>(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const EventLine& header = lines[layout.headers[static_cast<size_t>(i)]];
    if (CommandCodeOf(header) != kCaseHeader || ArgAt(header, 1) != i + 1) return false;
  }
  size_t firstZero = layout.end;
  size_t firstElse = layout.end;
  for (size_t k : layout.headers) {
    if (firstZero == layout.end && ArgAt(lines[k], 1) == 0) firstZero = k;
    if (firstElse == layout.end && IsElseHeader(CommandCodeOf(lines[k]))) firstElse = k;
  }
  return firstZero == firstElse;
}

}  // namespace

void PrepareNumberBranch(std::vector<EventLine>& lines, size_t index, int32_t commonEventId) {
  EventLine& line = lines[index];
  ClearFastForm(line);
  const int32_t count = ArgAt(line, 1) & kConditionCountMask;
  const auto giveUp = [&] {
    ClearFastForm(lines[index]);
    ForgetPreparedHeaders(lines, index);
  };
  if (count > kMostFastConditions) {
    giveUp();
    return;
  }
  std::vector<int32_t> values(kBranchValueCount, 0);
  std::vector<CellRef> operands;
  values[kCountValue] = count;
  for (int32_t c = 0; c < count; ++c) {
    const size_t at = 2 + 3 * static_cast<size_t>(c);
    const int32_t left = ArgAt(line, at);
    const int32_t right = ArgAt(line, at + 1);
    const int32_t flags = ArgAt(line, at + 2);
    const CellRef leftCell =
        left < kFirstUnpreparedLeftId ? gVariableStore.FindIntSlot(left, commonEventId) : CellRef();
    const CellRef rightCell = (flags & kRightIsLiteral) != 0 || right < kLiteralLimit
                                  ? MakeLiteralCellRef(right)
                                  : gVariableStore.FindIntSlot(right, commonEventId);
    if (!leftCell || !rightCell) {
      giveUp();
      return;
    }
    operands.push_back(leftCell);
    operands.push_back(rightCell);
    values[kFirstOperatorValue + static_cast<size_t>(c)] = flags & kOperatorMask;
  }
  const BranchLayout layout = ScanBranch(lines, index);
  if (!layout.ok || !CasesMatchConditions(lines, layout, count)) {
    giveUp();
    return;
  }
  size_t slot = kFirstCaseValue;
  size_t elseLine = layout.end;
  for (size_t k : layout.headers) {
    const int32_t code = CommandCodeOf(lines[k]);
    if (code == kCaseHeader) values[slot] = static_cast<int32_t>(k);
    if (IsElseHeader(code) && elseLine == layout.end) elseLine = k;
    ++slot;
    lines[k].jumpTargets = {kPreparedBranchHeader, static_cast<int32_t>(layout.end)};
    lines[k].valuePointers.clear();
  }
  values[kNoCaseValue] = static_cast<int32_t>(elseLine);
  values[0] = 1;
  EventLine& branch = lines[index];
  branch.jumpTargets = std::move(values);
  branch.valuePointers = std::move(operands);
  // One condition gets its own code, but only with an operator the
  // dispatcher knows: 7 and above never hold and stay with the general
  // code's prepared form.
  const int32_t op = branch.jumpTargets[kFirstOperatorValue];
  if (count == 1 && op <= kHighestOperator) SetCode(branch, kFastNumberBranch + op);
}

void PrepareCaseHeader(std::vector<EventLine>& lines, size_t index) {
  EventLine& line = lines[index];
  if (!line.jumpTargets.empty()) return;
  const uint8_t indent = line.indent;
  for (size_t k = index + 1; k < lines.size(); ++k) {
    if (lines[k].indent != indent) continue;
    line.jumpTargets = {kPlainHeader, static_cast<int32_t>(k)};
    line.valuePointers.clear();
    if (IsElseHeader(CommandCodeOf(line))) SetCode(line, kFastElseHeader);
    return;
  }
  // Nothing follows at its indent: the general header ends the event.
  if (CommandCodeOf(line) == kFastElseHeader) SetCode(line, kElseHeader);
}

void PrepareVariableOperation(EventLine& line, int32_t commonEventId) {
  ClearFastForm(line);
  const int32_t target = ArgAt(line, 1);
  const int32_t x = ArgAt(line, 2);
  const int32_t y = ArgAt(line, 3);
  const int32_t options = ArgAt(line, 4);
  if (target == kUnpreparedTarget || (options & kVariableOptionFlags) != 0 || !IsNumericVariableId(x) ||
      !IsNumericVariableId(y) || x >= kFirstDatabaseId || y >= kFirstDatabaseId) {
    return;
  }
  line.jumpTargets.assign(kVariableValueCount, 0);
  line.valuePointers = {gVariableStore.FindIntSlot(target, commonEventId), Operand(x, commonEventId),
                        Operand(y, commonEventId)};
  for (const CellRef& ref : line.valuePointers) {
    if (!ref) return;
  }
  const int32_t assignment = (options >> kAssignmentShift) & kNibble;
  const int32_t calculation = (options >> kCalculationShift) & kNibble;
  line.jumpTargets[1] = assignment;
  line.jumpTargets[2] = calculation;
  line.jumpTargets[0] =
      (calculation == kAddCalculation || calculation == kSubtractCalculation) && y == 0 ? kOperationWithoutSecond
                                                                                         : kPlainOperation;
  if (assignment < kFastAssignments && calculation < kFastCalculations) {
    SetCode(line, kFastArithmetic + 10 * assignment + calculation);
    return;
  }
  // A division by a constant that is not zero.
  if (assignment == kDivideAssignment && x < kLiteralLimit && y < kLiteralLimit &&
      ((calculation == kAddCalculation && WrapAdd(x, y) != 0) ||
       (calculation == kSubtractCalculation && WrapSub(x, y) != 0))) {
    SetCode(line, kFastDivision + calculation);
  }
}

namespace {

// The database kind (database.h) of a selector of the option word.
int KindOfSelector(int selector) {
  switch (selector) {
    case kVariableDbSelector: return kVariableDbKind;
    case kSystemDbSelector: return kSystemDbKind;
    case kUserDbSelector: return kUserDbKind;
    default: return -1;
  }
}

bool LookUp(const NameIndex& index, const std::string& name, int32_t& number) {
  const auto found = index.find(name);
  if (found == index.end()) return false;
  number = found->second;
  return true;
}

// The names of a by-name line, written into its numbers for good (the
// name tables never change while the game runs). False when a data or
// field name the line needs is missing: no fast form.
bool ResolveNames(EventLine& line) {
  if (line.strings.size() < kNamedLineStrings || line.args.size() < kDatabaseArgCount) return true;
  int32_t& options = line.args[4];
  const int selector = (options >> kDatabaseSelectorShift) & kNibble;
  if (selector < 0 || selector >= kDatabaseSelectorCount) return true;
  const size_t db = static_cast<size_t>(selector);
  int32_t& type = line.args[1];
  int32_t& data = line.args[2];
  int32_t& field = line.args[3];
  if ((options & kTypeByName) != 0 && LookUp(gTypeNameIndex[db], line.strings[kTypeNameString], type)) {
    if (data != kSpecialByName && field != kSpecialByName) options &= ~kTypeByName;
  }
  if (type < 0 || type > kLargestNumber) return true;
  const size_t typeIndex = static_cast<size_t>(type);
  if ((options & kDataByName) != 0 && selector != kVariableDbSelector) {
    if (typeIndex >= gDataNameIndex[db].size() ||
        !LookUp(gDataNameIndex[db][typeIndex], line.strings[kDataNameString], data)) {
      return false;
    }
    if (field != kSpecialByName) options &= ~kDataByName;
  }
  if ((options & kFieldByName) != 0) {
    if (typeIndex >= gFieldNameIndex[db].size() ||
        !LookUp(gFieldNameIndex[db][typeIndex], line.strings[kFieldNameString], field)) {
      return false;
    }
    if (data != kSpecialByName) options &= ~kFieldByName;
  }
  return true;
}

}  // namespace

void PrepareDatabaseOperation(EventLine& line, int32_t commonEventId) {
  ClearFastForm(line);
  if (!ResolveNames(line) || line.args.size() < kDatabaseArgCount) return;
  const int32_t type = line.args[1];
  const int32_t data = line.args[2];
  const int32_t field = line.args[3];
  const int32_t options = line.args[4];
  const int32_t value = line.args[5];
  const int selector = (options >> kDatabaseSelectorShift) & kNibble;
  const int kind = KindOfSelector(selector);
  Database* db = LiveDatabase(kind);
  // A type name that was not found leaves its bit: the general command
  // reports it rather than work on the number the line holds.
  if (db == nullptr || !IsNumericVariableId(value) || type < 0 || type > kLargestNumber || field < 0 ||
      field > kLargestNumber || data < 0 || (options & kOperandFormMask) != 0 ||
      (options & (kDataByName | kTypeByName)) != 0 || value >= kFirstDatabaseId) {
    return;
  }
  const DatabaseTypeContent* content = db->ContentOf(type);
  if (content == nullptr || static_cast<size_t>(field) >= content->fieldKinds.size()) return;
  const int32_t fieldKind = content->fieldKinds[static_cast<size_t>(field)];
  if (!IsNumberFieldCode(fieldKind)) return;
  const CellRef dataOperand = Operand(data, commonEventId);
  const CellRef valueOperand = Operand(value, commonEventId);
  if (!dataOperand || !valueOperand) return;
  const bool present = data < kLiteralLimit && data < static_cast<int32_t>(content->entries.size()) &&
                       (selector == kSystemDbSelector || selector == kUserDbSelector);
  const int32_t direction = (options >> kDatabaseDirectionShift) & kNibble;
  line.jumpTargets = {1, fieldKind - kFirstNumberFieldCode, (options >> kDatabaseOperatorShift) & kNibble, direction,
                      present ? 1 : 0};
  line.valuePointers = {MakeDatabaseRecordRef(kind), dataOperand, valueOperand, MakeFieldDefaultRef(kind, type, field)};
  SetCode(line, kFastDatabase + direction);
}

bool LabelNeedsExpansion(const EventLine& line) { return StringAt(line, 0).find('\\') != std::string::npos; }

void PrepareLabelJump(std::vector<EventLine>& lines, size_t index, bool labelsNeedExpansion) {
  EventLine& jump = lines[index];
  ClearFastForm(jump);
  if (labelsNeedExpansion || LabelNeedsExpansion(jump)) return;
  const std::string label = StringAt(jump, 0);
  const LabelScan scan = ScanForLabel(lines, static_cast<int64_t>(index),
                                      [&label](const EventLine& line) { return StringAt(line, 0) == label; });
  if (scan.target < 0) return;
  std::vector<int32_t> values = {1, static_cast<int32_t>(scan.target), static_cast<int32_t>(scan.steps.size())};
  values.reserve(values.size() + 2 * scan.steps.size());
  for (int32_t step : scan.steps) {
    if (step == kPopLoop) {
      values.push_back(kPopLoop);
      values.push_back(kPopLoop);
    } else {
      values.push_back(step / kLoopEntryScale);
      values.push_back(step % kLoopEntryScale == kEndlessLoopMark ? kEndlessLoopCount : kEnteredCountedLoop);
    }
  }
  jump.jumpTargets = std::move(values);
}
