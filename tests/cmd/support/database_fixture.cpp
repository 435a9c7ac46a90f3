/*
 * Builds the state the database command tests share. SetUp sizes the System and User DBs and gives
 * them named definitions, takes the Variable DB from SetVariableDbTypes, and calls LinkDatabases
 * only once all three databases are in place. ResetVariableDb rebuilds just the Variable DB and
 * links again, so a test can undo its writes. Snapshot flattens every number and string into one
 * list for equality checks, and Text and SetText reach strings through the variable store.
 */
#include "support/database_fixture.h"

#include "data/database/database_loading.h"
#include "interpreter/variable_store.h"

namespace {

// Every per-field vector is sized to the field count, and short defaults are padded with 0. For
// example, {0, kStockDefault} over five fields becomes {0, 5, 0, 0, 0}.
DatabaseType Definition(const std::string& name, std::vector<std::string> dataNames,
                        std::vector<std::string> fieldNames, std::vector<int32_t> defaults = {}) {
  DatabaseType type;
  type.name = name;
  type.dataNames = std::move(dataNames);
  // The count is taken before fieldNames is moved from.
  const size_t fields = fieldNames.size();
  type.fieldNames = std::move(fieldNames);
  type.fieldStrings.assign(fields, "");
  type.fieldStringLists.assign(fields, {});
  type.fieldIntLists.assign(fields, {});
  defaults.resize(fields, 0);
  type.fieldDefaults = std::move(defaults);
  return type;
}

// For example, Numbered("Music", 3) gives Music0, Music1 and Music2.
std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

}  // namespace

void DatabaseCommandTest::SetUp() {
  CommandTest::SetUp();
  SetVariableDbTypes();

  gSystemDb.contents[1] = TypeWithData(12, {1000, 1001, 1002, 1003});
  gSystemDb.contents[2] = TypeWithData(25, {2000});
  gSystemDb.types.assign(gSystemDb.contents.size(), DatabaseType());
  // Every System DB type first gets the name "Sys" plus its index, and then types 1 and 2 are
  // replaced with real definitions.
  for (size_t t = 0; t < gSystemDb.types.size(); ++t) gSystemDb.types[t].name = "Sys" + std::to_string(t);
  gSystemDb.types[1] = Definition("BGM", Numbered("Music", 12), {"File", "Volume", "Tempo", "Pan"});
  gSystemDb.types[2] = Definition("BGS", Numbered("Sound", 25), {"File"});

  gUserDb.contents = {TypeWithData(2, {1000, 2000}), TypeWithData(5, {1000, 1001, 1002, 1003})};
  gUserDb.types = {Definition("Actors", {"Hero", "Sage"}, {"Level", "Class"}),
                   Definition("Weapons", Numbered("Weapon", 5), {"Attack", "Weight", "Price", "Rank"})};
  LinkDatabases();
  gVariableStore = VariableStore();
}

void DatabaseCommandTest::SetVariableDbTypes() {
  gVariableDb.contents = {TypeWithData(3, {1000, 1001}), TypeWithData(10, {1000, 1001, 2000, 1002, 1003})};
  gVariableDb.types = {Definition("Counters", {"A", "B", "C"}, {"Count", "Total"}),
                       Definition("Items", Numbered("Item", 10), {"Price", "Stock", "Note", "Weight", "Lv\\d[1]"},
                                  {0, kStockDefault})};
  // Each Items entry's Stock is set to kStockDefault so that the contents agree with the field
  // default.
  for (DatabaseDataEntry& entry : gVariableDb.contents[1].entries) entry.numbers[kStock] = kStockDefault;
  gVariableDbInitialDataCounts = {3, 10};
}

void DatabaseCommandTest::ResetVariableDb() {
  SetVariableDbTypes();
  LinkDatabases();
}

std::string DatabaseCommandTest::Location(int line) {
  return "処理地点:【コモンEv 0 行 " + std::to_string(line) + " 】";
}

std::vector<std::string> DatabaseCommandTest::Snapshot() {
  std::vector<std::string> values;
  // The order is User, Variable, System. A "type t" marker starts each type, so a value that moves
  // from one type to another still changes the list.
  for (const Database* db : {&gUserDb, &gVariableDb, &gSystemDb}) {
    for (size_t t = 0; t < db->contents.size(); ++t) {
      values.push_back("type " + std::to_string(t));
      for (const DatabaseDataEntry& entry : db->contents[t].entries) {
        for (const int32_t number : entry.numbers) values.push_back(std::to_string(number));
        for (const std::string& text : entry.strings) values.push_back(text);
      }
    }
  }
  return values;
}

std::string DatabaseCommandTest::Text(int32_t id) { return gVariableStore.GetStringVariable(id); }

void DatabaseCommandTest::SetText(int32_t id, const std::string& text) {
  gVariableStore.SetStringVariable(id, nullptr, text);
}
