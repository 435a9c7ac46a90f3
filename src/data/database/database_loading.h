// Loading the three databases, linking them, the name indexes event
// commands use, and the Variable DB snapshots taken at load.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Database;

// Event commands select a database by 0 Variable DB, 1 System DB, 2 User DB
// (not the `kind` numbering).
inline constexpr int kVariableDbSelector = 0;
inline constexpr int kSystemDbSelector = 1;
inline constexpr int kUserDbSelector = 2;
inline constexpr int kDatabaseSelectorCount = 3;

// The System DB's sound types (BGM, BGS, SE) and the rows each gets past the
// file's own, for sounds played by file name.
inline constexpr int kFirstSoundType = 1;
inline constexpr int kSoundTypeCount = 3;
inline constexpr int kSoundSpareRowsPerType = 10;
// Where SetSoundSpareRows puts its values in the runtime state's
// SoundSpareRows: the first spare row of each sound type, then the next
// spare row of each.
inline constexpr int kFirstSpareRowSlot = 0;
inline constexpr int kNextSpareRowSlot = kSoundTypeCount;

using NameIndex = std::unordered_map<std::string, int>;
// Per selector: type name -> type; per type, Data name -> Data and field
// name -> field.
extern std::array<NameIndex, kDatabaseSelectorCount> gTypeNameIndex;
extern std::array<std::vector<NameIndex>, kDatabaseSelectorCount> gDataNameIndex;
extern std::array<std::vector<NameIndex>, kDatabaseSelectorCount> gFieldNameIndex;

// Per Variable DB type at load: its Data count, the class of each field and
// the default of each field (0 when the definition has none).
extern std::vector<int> gVariableDbInitialDataCounts;
extern std::vector<std::vector<uint8_t>> gVariableDbFieldClasses;
extern std::vector<std::vector<int32_t>> gVariableDbFieldDefaults;

// The database a selector names; null for any other selector.
Database* DatabaseOfSelector(int selector);

// Rebuilds and loads the System DB and the User DB, gives the System DB's
// sound types their spare rows, and unless skipVariableDb also rebuilds and
// loads the Variable DB and renews its snapshots.
void LoadAllDatabases(bool skipVariableDb);

// What a caller that reports failures (rather than letting the runtime end)
// can ask of LoadAllDatabasesReporting. The defaults are the runtime's way.
struct DatabaseLoadHooks {
  // Asked before each database is read, with its name (e.g. kSystemDbName);
  // false leaves the database rebuilt but empty and unread.
  std::function<bool(std::string_view name)> beforeRead;
  // Told after each database is read whether it loaded whole.
  std::function<void(std::string_view name, bool loaded)> afterRead;
  // The runtime gives the System DB its spare sound rows whatever its load
  // came to; a reader that shows what the files hold leaves a System DB
  // that did not load whole as it was read.
  bool spareRowsOnlyWhenLoaded = false;
};

// Whether each database loaded whole (false too when it was not read).
struct DatabaseLoadResults {
  bool systemDb = false;
  bool userDb = false;
  bool variableDb = false;
};

// LoadAllDatabases, step by step as it goes, telling the hooks about each
// database and returning what each load came to.
DatabaseLoadResults LoadAllDatabasesReporting(bool skipVariableDb, const DatabaseLoadHooks& hooks = {});

// Links the three databases to each other and rebuilds the name indexes;
// the lowest number wins a shared name.
void LinkDatabases();

// Fixes the Data-name index of one type after |delta| Data were inserted
// (delta > 0) or removed (delta < 0) at position.
void AdjustDataIndexes(int selector, int type, int position, int delta);
