// A reference to one number cell of the variable store or a database, kept
// by the fast command forms of a line (EventLine::valuePointers) in place of
// a pointer.
//
// The containers the cells live in grow while the game runs (a set read
// from a save, a common-self list, a database type), and a pointer into
// them would dangle. A CellRef names the cell by container and indexes
// instead; the interpreter turns it into a pointer at the moment of use by
// direct, bounds-checked indexing (interpreter/cell_ref.h), and the pointer
// is never kept.
#pragma once

#include <cstdint>

enum class CellKind : uint8_t {
  kNone,        // no cell: the line keeps its general form
  kLiteral,     // a constant operand, held by value
  kNumberSet,   // outer = set, inner = index
  kCommonSelf,  // outer = common event, inner = slot
  kDatabase,    // database = kind, outer = type, inner = Data, field
  // A whole database (database = kind), the first operand of the fast
  // database forms; it resolves to no cell.
  kDatabaseRecord,
  // The default value of a number field: database = kind, outer = type,
  // field; the fallback of a fast database read.
  kFieldDefault,
};

struct CellRef {
  CellKind kind = CellKind::kNone;
  // kUserDbKind, kVariableDbKind or kSystemDbKind for the database kinds.
  int8_t database = 0;
  int32_t outer = 0;
  int32_t inner = 0;
  int32_t field = 0;
  // The value of a kLiteral reference.
  int32_t literal = 0;
  // The variable ID the reference was made from (0 for a literal).
  int32_t id = 0;

  explicit operator bool() const { return kind != CellKind::kNone; }
  bool operator==(const CellRef&) const = default;
};

inline CellRef MakeLiteralCellRef(int32_t value) {
  CellRef ref;
  ref.kind = CellKind::kLiteral;
  ref.literal = value;
  return ref;
}

// The whole database of a kind (the first operand of the fast database
// forms).
inline CellRef MakeDatabaseRecordRef(int kind) {
  CellRef ref;
  ref.kind = CellKind::kDatabaseRecord;
  ref.database = static_cast<int8_t>(kind);
  return ref;
}

// The default of a number field of a type in the database of a kind.
inline CellRef MakeFieldDefaultRef(int kind, int32_t type, int32_t field) {
  CellRef ref;
  ref.kind = CellKind::kFieldDefault;
  ref.database = static_cast<int8_t>(kind);
  ref.outer = type;
  ref.field = field;
  return ref;
}
