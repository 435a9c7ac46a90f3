// The interpreter's side of CellRef (data/records/cell_ref.h): turning a
// reference into the cell's address at the moment of use.
#pragma once

#include <cstdint>

#include "data/records/cell_ref.h"

class Database;
class VariableStore;

// The cell's address now, in store (sets and common-self lists) or the live
// databases; null when the cell no longer exists or the reference names
// none. A literal resolves to its own value.
int32_t* ResolveCellRef(CellRef& ref, VariableStore& store);

// The live database a kDatabaseRecord (or any database kind of) reference
// names; null for any other reference.
Database* ResolveDatabaseRef(const CellRef& ref);
