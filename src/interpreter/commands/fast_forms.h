// The fast forms the speed-up pass writes into common events: variable
// arithmetic and database operations on operand cells found when the common
// events were loaded (EventLine::valuePointers), and the prepared loop and
// branch jumps (EventLine::jumpTargets). They run inline, without resolving
// variable IDs or scanning for lines.
//
// All arithmetic is 32-bit two's complement and wraps; division truncates
// toward zero and INT32_MIN / -1 wraps to INT32_MIN with remainder 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/records/event_records.h"
#include "interpreter/cell_ref.h"
#include "interpreter/commands/flow_commands.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_store.h"

// A scratch literal 0, the operand of a damaged line past its operands.
CellRef& ScratchOperand();

// Operand k of a fast line; past the end a scratch literal 0, so a damaged
// line reads 0 and stores nowhere.
// (The bound is compared in bytes, which needs no division by the size of
// an operand.)
[[gnu::always_inline]] inline CellRef& OperandAt(EventLine& line, size_t k) {
  const std::vector<CellRef>& operands = line.valuePointers;
  const size_t bytes = static_cast<size_t>(reinterpret_cast<const char*>(std::to_address(operands.end())) -
                                           reinterpret_cast<const char*>(operands.data()));
  if (k * sizeof(CellRef) < bytes) return line.valuePointers[k];
  return ScratchOperand();
}

// The cell at [outer][inner] of lists, null outside them. The bounds are
// compared in bytes, which needs no division by the size of a list.
inline int32_t* CellInLists(std::vector<std::vector<int32_t>>& lists, int32_t outer, int32_t inner) {
  const std::vector<int32_t>* first = lists.data();
  const size_t listBytes = static_cast<size_t>(reinterpret_cast<const char*>(std::to_address(lists.end())) -
                                               reinterpret_cast<const char*>(first));
  if (static_cast<uint32_t>(outer) * sizeof(std::vector<int32_t>) >= listBytes) return nullptr;
  std::vector<int32_t>& list = lists[static_cast<uint32_t>(outer)];
  return static_cast<uint32_t>(inner) < list.size() ? &list[static_cast<uint32_t>(inner)] : nullptr;
}

// The cell's address now. The kinds the arithmetic of common events meets
// most (literals, variables of the number sets, common-event self
// variables) are found here directly; the others through ResolveCellRef.
[[gnu::always_inline]] inline int32_t* FastCellAddress(CellRef& ref) {
  if (ref.kind == CellKind::kLiteral) return &ref.literal;
  if (ref.kind == CellKind::kNumberSet) return CellInLists(gVariableStore.numberSets, ref.outer, ref.inner);
  if (ref.kind == CellKind::kCommonSelf) return CellInLists(gVariableStore.commonSelfNumbers, ref.outer, ref.inner);
  return ResolveCellRef(ref, gVariableStore);
}

// A cell that no longer exists (its set or database type shrank) is read
// and stored through the variable store by the ID the operand keeps, as
// the general form of the line would.
int32_t ReadMissingCell(const CellRef& ref);
void WriteMissingCell(const CellRef& ref, int32_t value);

// The value of an operand cell, and a store into it.
[[gnu::always_inline]] inline int32_t ReadCellValue(CellRef& ref) {
  if (const int32_t* cell = FastCellAddress(ref)) return *cell;
  return ReadMissingCell(ref);
}
[[gnu::always_inline]] inline void WriteCellValue(CellRef& ref, int32_t value) {
  if (int32_t* cell = FastCellAddress(ref)) {
    *cell = value;
    return;
  }
  WriteMissingCell(ref, value);
}

// 2100ac with its assignment a and calculation c fixed at compile time:
// the dispatcher runs each code through its own instance.
template <int32_t Assignment, int32_t Calculation>
inline void RunFastArithmeticForm(EventLine& line) {
  CellRef& target = OperandAt(line, 0);
  const int32_t x = ReadCellValue(OperandAt(line, 1));
  const int32_t y = ReadCellValue(OperandAt(line, 2));
  int32_t value = 0;
  if constexpr (Calculation == 0) value = WrapAdd(x, y);
  if constexpr (Calculation == 1) value = WrapSub(x, y);
  if constexpr (Calculation == 2) value = WrapMul(x, y);
  if constexpr (Assignment == 0) {
    WriteCellValue(target, value);
  } else {
    int32_t* cell = FastCellAddress(target);
    int32_t t = cell != nullptr ? *cell : ReadMissingCell(target);
    if constexpr (Assignment == 1) t = WrapAdd(t, value);
    if constexpr (Assignment == 2) t = WrapSub(t, value);
    if constexpr (Assignment == 3) t = WrapMul(t, value);
    if constexpr (Assignment == 4) {
      // A zero divisor leaves the target as it is.
      if (value == 0) return;
      t = WrapDivide(t, value);
    }
    if (cell != nullptr) {
      *cell = t;
    } else {
      WriteMissingCell(target, t);
    }
  }
}

// 250000-250003; any other code of that range does nothing. (Of 2100ac
// only the forms above exist: the dispatcher skips the other codes.)
void RunFastAssignment(EventLine& line, int32_t code);
// 250100: a database cell from a value; 250101: a variable from a
// database cell.
void RunFastDatabaseWrite(EventLine& line);
void RunFastDatabaseRead(EventLine& line);

// A variable operation (121) the speed-up pass prepared without giving it
// a code of its own: [0] its form (1 two operands, 2 the A cell alone),
// [1] the assignment, [2] the calculation, and its three operand cells (a
// damaged line reads the scratch 0s). False, doing nothing, for a line it
// did not prepare.
[[gnu::always_inline]] inline bool RunPreparedVariableOperation(EventLine& line) {
  constexpr int32_t kTwoOperands = 1;
  constexpr int32_t kOneOperand = 2;
  constexpr size_t kOperands = 3;
  // The prepared values read once: the form, the assignment, the
  // calculation (0 past the end of a damaged line).
  const size_t valueCount = line.jumpTargets.size();
  const int32_t* prepared = line.jumpTargets.data();
  const int32_t form = valueCount > 0 ? prepared[0] : 0;
  if (form != kTwoOperands && form != kOneOperand) return false;
  const int32_t assignment = valueCount > 1 ? prepared[1] : 0;
  const int32_t calculation = valueCount > 2 ? prepared[2] : 0;
  const bool oneOperand = form == kOneOperand;
  const bool complete = reinterpret_cast<const char*>(std::to_address(line.valuePointers.end())) -
                            reinterpret_cast<const char*>(line.valuePointers.data()) >=
                        static_cast<std::ptrdiff_t>(kOperands * sizeof(CellRef));
  CellRef& target = complete ? line.valuePointers[0] : OperandAt(line, 0);
  OperationValues values;
  values.a = ReadCellValue(complete ? line.valuePointers[1] : OperandAt(line, 1));
  values.b = oneOperand ? 0 : ReadCellValue(complete ? line.valuePointers[2] : OperandAt(line, 2));
  // The target's cell is found once for its reading and its store: only
  // the arithmetic runs between them, which changes no store.
  int32_t* cell = FastCellAddress(target);
  values.t = cell != nullptr ? *cell : ReadMissingCell(target);
  int32_t result = 0;
  if (!OperatePrepared(values, assignment, calculation, oneOperand, result)) return true;
  if (cell != nullptr) {
    *cell = result;
  } else {
    WriteCellValue(target, result);
  }
  return true;
}

// A prepared number branch: [6] the first case, [10] the else case or end.
inline constexpr size_t kFastFirstCase = 6;
inline constexpr size_t kFastNoCase = 10;

// 111000 + op: one prepared number condition.
[[gnu::always_inline]] inline void RunFastNumberBranch(EventInterpreter& interpreter, EventLine& line, int32_t op) {
  interpreter.branchState[line.indent] = kBranchCaseTaken;
  const int32_t a = ReadCellValue(OperandAt(line, 0));
  const int32_t b = ReadCellValue(OperandAt(line, 1));
  interpreter.lineIndex = FastValueAt(line, CompareByOperator(a, b, op) ? kFastFirstCase : kFastNoCase);
}

// 103000, 171000, 176000, 179000, 498000, 498001: the prepared jumps.
inline void RunFastSkip(EventInterpreter& interpreter, const EventLine& line) {
  interpreter.lineIndex = FastValueAt(line, 0);
}

inline void RunFastBreak(EventInterpreter& interpreter, const EventLine& line) {
  if (interpreter.loopIndents.empty() || interpreter.loopCounts.empty()) return;
  interpreter.loopIndents.pop_back();
  interpreter.loopCounts.pop_back();
  interpreter.lineIndex = FastValueAt(line, 0);
}

inline void RunFastLoopStart(EventInterpreter& interpreter, const EventLine& line) {
  interpreter.lineIndex = FastValueAt(line, 0);
}

inline void RunFastEndlessLoopEnd(EventInterpreter& interpreter, const EventLine& line) {
  interpreter.lineIndex = FastValueAt(line, 0);
}

inline void RunFastCountedLoopEnd(EventInterpreter& interpreter, const EventLine& line) {
  if (interpreter.loopIndents.empty() || interpreter.loopCounts.empty()) return;
  if (interpreter.loopCounts.back() > 0) {
    interpreter.loopCounts.back() -= 1;
    interpreter.lineIndex = FastValueAt(line, 0);
    return;
  }
  interpreter.loopIndents.pop_back();
  interpreter.loopCounts.pop_back();
}

// Continue ends the loop's turn as its counted end does, and when that
// ends the loop it goes on after the loop (value 1) instead.
inline void RunFastContinue(EventInterpreter& interpreter, const EventLine& line) {
  const size_t depth = interpreter.loopCounts.size();
  RunFastCountedLoopEnd(interpreter, line);
  if (interpreter.loopCounts.size() < depth) interpreter.lineIndex = FastValueAt(line, 1);
}

// The database operators of the fast forms on a destination value with a
// source s: 0 =, 1 +=, 2 -=, 3 *=, 4 /= (nothing when s is 0), 5 remainder
// (1 when s is 0), 6 the larger, 7 the smaller; 8 and above nothing.
// False when the destination stays as it is.
inline bool ApplyFastDatabaseOperator(int32_t& destination, int32_t s, int32_t op) {
  switch (op) {
    case 0: destination = s; return true;
    case 1: destination = WrapAdd(destination, s); return true;
    case 2: destination = WrapSub(destination, s); return true;
    case 3: destination = WrapMul(destination, s); return true;
    case 4:
      if (s == 0) return false;
      destination = WrapDivide(destination, s);
      return true;
    case 5:
      // The prepared form gives 1 for a zero divisor (the general database
      // command gives 0): a difference the games may rely on.
      destination = s == 0 ? 1 : WrapRemainder(destination, s);
      return true;
    case 6: destination = std::max(destination, s); return true;
    case 7: destination = std::min(destination, s); return true;
    default: return false;
  }
}
