/*
 * Resolves a variable ID into a database cell and reads or writes it. SplitDatabaseId yields the
 * database kind, type, Data and field; the Variable DB kind uses the caller's substitute when one
 * is given, and otherwise every kind maps to its live database. Reads grow only the live Variable
 * DB, and only below version 319. Writes always grow the type first, then report a refused write
 * or a missing database.
 */
#include "interpreter/database_cells_by_id.h"

#include "data/database/database.h"
#include "data/records/game_info.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_reports.h"

namespace {

// From this data version on, reading a Variable DB cell past the type's
// Data no longer grows the type.
constexpr int kFirstVersionWithoutReadGrowth = 319;

Database* DatabaseFor(const DatabaseCellIndex& cell, Database* variableDb) {
  // The substitute replaces only the Variable DB; a null substitute falls back to the live one.
  return cell.database == kVariableDbKind && variableDb ? variableDb : LiveDatabase(cell.database);
}

// Makes room for the cell's Data; a missing type counts -1 Data, so it is
// always "grown", and GrowType reports it.
void GrowTypeToHold(Database& db, const DatabaseCellIndex& cell) {
  // Data 5 in a type holding 3 Data grows the type to 6.
  if (cell.data >= db.CountData(cell.type)) db.GrowType(cell.type, cell.data + 1);
}

Database* DatabaseForRead(int32_t id, Database* variableDb, DatabaseCellIndex& cell) {
  cell = SplitDatabaseId(id);
  Database* db = DatabaseFor(cell, variableDb);
  // Read growth applies only when no substitute is passed.
  if (db && cell.database == kVariableDbKind && !variableDb && gDataVersion < kFirstVersionWithoutReadGrowth) {
    GrowTypeToHold(*db, cell);
  }
  return db;
}

}  // namespace

Database* LiveDatabase(int kind) {
  switch (kind) {
    case kUserDbKind: return &gUserDb;
    case kVariableDbKind: return &gVariableDb;
    case kSystemDbKind: return &gSystemDb;
    default: return nullptr;
  }
}

int32_t ReadDatabaseNumber(int32_t id, Database* variableDb) {
  DatabaseCellIndex cell{};
  Database* db = DatabaseForRead(id, variableDb, cell);
  // An ID in no database range reads 0.
  return db ? db->ReadInt(cell.type, cell.data, cell.field) : 0;
}

std::string ReadDatabaseText(int32_t id, Database* variableDb) {
  DatabaseCellIndex cell{};
  Database* db = DatabaseForRead(id, variableDb, cell);
  return db ? db->ReadString(cell.type, cell.data, cell.field) : std::string(kNoStringText);
}

bool StoreDatabaseNumber(int32_t id, int32_t value, Database* variableDb) {
  const DatabaseCellIndex cell = SplitDatabaseId(id);
  Database* db = DatabaseFor(cell, variableDb);
  if (!db) {
    ReportNumberOutsideDatabases(id, value);
    return false;
  }
  GrowTypeToHold(*db, cell);
  if (db->WriteInt(cell.type, cell.data, cell.field, value)) return true;
  // Growth has already run, so a refusal here comes from the field's kind or its absence.
  ReportNumberIntoDatabaseString(cell.database, id);
  return false;
}

void StoreDatabaseText(int32_t id, std::string_view text, Database* variableDb) {
  const DatabaseCellIndex cell = SplitDatabaseId(id);
  Database* db = DatabaseFor(cell, variableDb);
  if (!db) {
    ReportStringIntoNumberId(id, text);
    return;
  }
  GrowTypeToHold(*db, cell);
  if (!db->WriteString(cell.type, cell.data, cell.field, text)) ReportStringIntoDatabaseNumber(cell.database, id);
}
