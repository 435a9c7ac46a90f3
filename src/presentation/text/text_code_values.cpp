/*
 * Supplies the values that text-code expansion reads and stores. LiveTextCodeValues forwards each
 * call to the running game's variable store, to the database that TextCodeDatabase selects, to the
 * picture texts and to the variable report location. gValues starts at the one live instance.
 * SetTextCodeValues installs another implementation, and null puts the live one back, so the
 * pointer that CurrentTextCodeValues dereferences is never null.
 */
#include "presentation/text/text_code_values.h"

#include "data/database/database.h"
#include "interpreter/variable_reports.h"
#include "interpreter/variable_store.h"
#include "presentation/pictures/picture_upkeep.h"

namespace {

// kUser falls through to gUserDb, and so does any value outside the enum, so every input yields a
// database.
Database& DatabaseOf(TextCodeDatabase database) {
  switch (database) {
    case TextCodeDatabase::kVariable:
      return gVariableDb;
    case TextCodeDatabase::kSystem:
      return gSystemDb;
    case TextCodeDatabase::kUser:
      break;
  }
  return gUserDb;
}

// The running game's variables, databases and pictures.
class LiveTextCodeValues final : public TextCodeValues {
 public:
  int32_t GetNumber(int32_t id) override { return gVariableStore.GetVariable(id); }
  std::string GetString(int32_t id) override { return gVariableStore.GetStringVariable(id); }
  void SetNumber(int32_t id, int32_t value) override { gVariableStore.SetVariable(id, value); }
  // The map number goes into the store's mapOverride field, which the store applies to its next
  // self-variable access.
  void SetMapOverride(int32_t mapNumber) override { gVariableStore.mapOverride = mapNumber; }
  std::string GetTypeName(TextCodeDatabase database, int32_t type) override {
    return DatabaseOf(database).GetTypeName(type);
  }
  std::string GetDataName(TextCodeDatabase database, int32_t type, int32_t data) override {
    return DatabaseOf(database).GetDataName(type, data, 0);
  }
  std::string GetPictureText(int32_t number) override { return GetPictureTextByNumber(number); }
  std::string ErrorLocation() override { return VariableErrorLocation(); }
};

// gValues points here at start and again whenever SetTextCodeValues gets null.
LiveTextCodeValues gLiveValues;
TextCodeValues* gValues = &gLiveValues;

}  // namespace

TextCodeValues& CurrentTextCodeValues() { return *gValues; }

void SetTextCodeValues(TextCodeValues* values) { gValues = values != nullptr ? values : &gLiveValues; }
