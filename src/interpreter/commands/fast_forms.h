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
#include <vector>

#include "data/records/event_records.h"
#include "interpreter/cell_ref.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_store.h"

class EventInterpreter;

// Operand k of a fast line; past the end a scratch literal 0, so a damaged
// line reads 0 and stores nowhere.
CellRef& OperandAt(EventLine& line, size_t k);

// The cell's address now. The two kinds the arithmetic of common events
// meets most (literals and variables of the number sets) are found here
// directly; the others through ResolveCellRef.
inline int32_t* FastCellAddress(CellRef& ref) {
  if (ref.kind == CellKind::kLiteral) return &ref.literal;
  if (ref.kind == CellKind::kNumberSet) {
    std::vector<std::vector<int32_t>>& sets = gVariableStore.numberSets;
    if (static_cast<uint32_t>(ref.outer) >= sets.size()) return nullptr;
    std::vector<int32_t>& set = sets[static_cast<size_t>(ref.outer)];
    return static_cast<uint32_t>(ref.inner) < set.size() ? &set[static_cast<size_t>(ref.inner)] : nullptr;
  }
  return ResolveCellRef(ref, gVariableStore);
}

// A cell that no longer exists (its set or database type shrank) is read
// and stored through the variable store by the ID the operand keeps, as
// the general form of the line would.
int32_t ReadMissingCell(const CellRef& ref);
void WriteMissingCell(const CellRef& ref, int32_t value);

// The value of an operand cell, and a store into it.
inline int32_t ReadCellValue(CellRef& ref) {
  if (const int32_t* cell = FastCellAddress(ref)) return *cell;
  return ReadMissingCell(ref);
}
inline void WriteCellValue(CellRef& ref, int32_t value) {
  if (int32_t* cell = FastCellAddress(ref)) {
    *cell = value;
    return;
  }
  WriteMissingCell(ref, value);
}

// 2100ac (a the assignment, c the calculation) and 250000-250003; any other
// code of those ranges does nothing.
void RunFastArithmetic(EventLine& line, int32_t code);
void RunFastAssignment(EventLine& line, int32_t code);
// 250100: a database cell from a value; 250101: a variable from a
// database cell.
void RunFastDatabaseWrite(EventLine& line);
void RunFastDatabaseRead(EventLine& line);

// 111000 + op: one prepared number condition.
void RunFastNumberBranch(EventInterpreter& interpreter, EventLine& line, int32_t op);
// 103000, 171000, 176000, 179000, 498000, 498001: the prepared jumps.
void RunFastSkip(EventInterpreter& interpreter, const EventLine& line);
void RunFastBreak(EventInterpreter& interpreter, const EventLine& line);
void RunFastContinue(EventInterpreter& interpreter, const EventLine& line);
void RunFastLoopStart(EventInterpreter& interpreter, const EventLine& line);
void RunFastEndlessLoopEnd(EventInterpreter& interpreter, const EventLine& line);
void RunFastCountedLoopEnd(EventInterpreter& interpreter, const EventLine& line);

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
