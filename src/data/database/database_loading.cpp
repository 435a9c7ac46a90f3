/*
 * Rebuilds and reads the three global databases, links them, and keeps the name maps and Variable
 * DB snapshots built from them. LoadAllDatabasesReporting resets the System and User DBs, reads
 * each through the hooks and gives the System DB's sound types spare rows. Unless told to skip, it
 * then resets and reads the Variable DB and renews its snapshots. LinkDatabases builds its maps
 * from whatever is loaded, so it belongs after a load. AdjustDataIndexes keeps one type's
 * Data-name map in step with Data inserted or removed later.
 */
#include "data/database/database_loading.h"

#include "data/database/database.h"
#include "data/database/database_services.h"

std::array<NameIndex, kDatabaseSelectorCount> gTypeNameIndex;
std::array<std::vector<NameIndex>, kDatabaseSelectorCount> gDataNameIndex;
std::array<std::vector<NameIndex>, kDatabaseSelectorCount> gFieldNameIndex;
std::vector<int> gVariableDbInitialDataCounts;
std::vector<std::vector<uint8_t>> gVariableDbFieldClasses;
std::vector<std::vector<int32_t>> gVariableDbFieldDefaults;

Database* DatabaseOfSelector(int selector) {
  switch (selector) {
    case kVariableDbSelector:
      return &gVariableDb;
    case kSystemDbSelector:
      return &gSystemDb;
    case kUserDbSelector:
      return &gUserDb;
    default:
      return nullptr;
  }
}

namespace {

// One entry per Variable DB type, in type order: its Data count now, and per field the class from
// FieldClassOfCode (code / 1000, so 1004 gives 1 and 2001 gives 2) and the definition's default,
// or 0 when TypeOf finds no definition.
void RenewVariableDbSnapshots() {
  const Database& db = gVariableDb;
  const size_t typeCount = db.contents.size();
  gVariableDbFieldClasses.assign(typeCount, {});
  gVariableDbFieldDefaults.assign(typeCount, {});
  gVariableDbInitialDataCounts.clear();
  for (size_t t = 0; t < typeCount; ++t) {
    const DatabaseTypeContent& content = db.contents[t];
    const DatabaseType* definition = db.TypeOf(static_cast<int>(t));
    gVariableDbInitialDataCounts.push_back(static_cast<int>(content.entries.size()));
    for (size_t f = 0; f < content.fieldKinds.size(); ++f) {
      gVariableDbFieldClasses[t].push_back(static_cast<uint8_t>(FieldClassOfCode(content.fieldKinds[f])));
      gVariableDbFieldDefaults[t].push_back(definition ? definition->DefaultOf(static_cast<int>(f)) : 0);
    }
  }
}

// Reads db unless the hooks turn it down.
bool ReadDatabase(Database& db, std::string_view name, const DatabaseLoadHooks& hooks) {
  // A refusal returns before Load and skips afterRead, so the database stays as freshly reset and
  // its result is false.
  if (hooks.beforeRead && !hooks.beforeRead(name)) return false;
  const bool loaded = db.Load(name);
  if (hooks.afterRead) hooks.afterRead(name, loaded);
  return loaded;
}

}  // namespace

DatabaseLoadResults LoadAllDatabasesReporting(bool skipVariableDb, const DatabaseLoadHooks& hooks) {
  DatabaseLoadResults results;
  // Each database is replaced by a fresh one before its kind is set, so nothing from an earlier
  // load survives and the reset cannot wipe the kind.
  gSystemDb = Database();
  gUserDb = Database();
  gUserDb.kind = kUserDbKind;
  gSystemDb.kind = kSystemDbKind;
  results.systemDb = ReadDatabase(gSystemDb, kSystemDbName, hooks);
  results.userDb = ReadDatabase(gUserDb, kUserDbName, hooks);
  // Skipped only when the hooks ask for it and the System DB failed; types 1 to 3 are each asked
  // for ten rows past their count, e.g. 20 Data gives 30.
  if (results.systemDb || !hooks.spareRowsOnlyWhenLoaded) {
    for (int t = kFirstSoundType; t < kFirstSoundType + kSoundTypeCount; ++t) {
      gSystemDb.GrowType(t, gSystemDb.CountData(t) + kSoundSpareRowsPerType);
    }
  }
  if (skipVariableDb) return results;
  gVariableDb = Database();
  gVariableDb.kind = kVariableDbKind;
  results.variableDb = ReadDatabase(gVariableDb, kVariableDbName, hooks);
  // Renewed even after a failed read, so the snapshots describe what gVariableDb now holds.
  RenewVariableDbSnapshots();
  return results;
}

void LoadAllDatabases(bool skipVariableDb) { LoadAllDatabasesReporting(skipVariableDb); }

void LinkDatabases() {
  for (Database* db : {&gSystemDb, &gUserDb, &gVariableDb}) {
    db->systemDb = &gSystemDb;
    db->userDb = &gUserDb;
    db->variableDb = &gVariableDb;
  }
  // The links are set before any name is read, because indirect Data names resolve through them;
  // selectors 0 to 2 all map to a database, so the dereference below never meets null.
  for (int selector = 0; selector < kDatabaseSelectorCount; ++selector) {
    const Database& db = *DatabaseOfSelector(selector);
    const int typeCount = static_cast<int>(db.contents.size());
    NameIndex& typeNames = gTypeNameIndex[static_cast<size_t>(selector)];
    std::vector<NameIndex>& dataNames = gDataNameIndex[static_cast<size_t>(selector)];
    std::vector<NameIndex>& fieldNames = gFieldNameIndex[static_cast<size_t>(selector)];
    typeNames.clear();
    dataNames.assign(static_cast<size_t>(typeCount), {});
    fieldNames.assign(static_cast<size_t>(typeCount), {});
    // From the highest number down, so the lowest number wins a shared name.
    for (int t = typeCount - 1; t >= 0; --t) {
      typeNames[db.GetTypeName(t)] = t;
      for (int d = db.CountData(t) - 1; d >= 0; --d) {
        // Keyed by the resolved name, so Data that share a name, empty names included, leave only
        // the lowest number.
        dataNames[static_cast<size_t>(t)][db.GetDataName(t, d, 0)] = d;
      }
      for (int f = db.CountFields(t) - 1; f >= 0; --f) {
        fieldNames[static_cast<size_t>(t)][db.GetFieldName(t, f)] = f;
      }
    }
  }
}

// Values are widened so position - delta cannot overflow. Delta 2 at position 3 moves entries 3
// and up by 2; delta -2 at position 3 turns 3 and 4 into -1, moves 5 to 3 and leaves 0 to 2.
void AdjustDataIndexes(int selector, int type, int position, int delta) {
  if (selector < 0 || selector >= kDatabaseSelectorCount || delta == 0) return;
  std::vector<NameIndex>& maps = gDataNameIndex[static_cast<size_t>(selector)];
  if (type < 0 || static_cast<size_t>(type) >= maps.size()) return;
  const int64_t p = position;
  const int64_t k = delta;
  for (auto& [name, value] : maps[static_cast<size_t>(type)]) {
    const int64_t v = value;
    if (k > 0) {
      if (v >= p) value = static_cast<int>(v + k);
    } else if (v >= p && v < p - k) {
      value = -1;
    } else if (v >= p - k) {
      value = static_cast<int>(v + k);
    }
  }
}
