/*
 * Sets up the globals a variable store reads. Error reports are captured with a fixed location
 * line, messages are Japanese, there are three common events, the user and variable databases are
 * empty, and the system database has 24 types with a few of them sized. TearDown clears the
 * handlers and databases and leaves one common event, map -1 and message language 1.
 */
#include "support/store_fixture.h"

#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_reports.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"

namespace {

constexpr int kFixtureCommonEvents = 3;
constexpr int16_t kCurrentDataVersion = 10000;

}  // namespace

// The template entry gets one number for each number field code and one string for each string
// field code. All count entries are copies of it, and an empty list of codes gives entries with no
// fields.
DatabaseTypeContent TypeWithData(int count, const std::vector<int32_t>& fieldKinds) {
  DatabaseTypeContent content;
  content.fieldKinds = fieldKinds;
  DatabaseDataEntry entry;
  entry.strings.clear();
  for (int32_t code : fieldKinds) {
    if (IsNumberFieldCode(code)) entry.numbers.push_back(0);
    if (IsStringFieldCode(code)) entry.strings.emplace_back();
  }
  content.entries.assign(static_cast<size_t>(count), entry);
  return content;
}

void SetSystemDbTypes(int typeCount, const std::vector<int>& setSizes) {
  gSystemDb.contents.assign(static_cast<size_t>(typeCount), TypeWithData(0));
  for (size_t i = 0; i < setSizes.size(); ++i) {
    // Sizes start at type 14. With 24 types and {50, 0, 0, 20}, type 14 holds 50 data, types 15
    // and 16 hold none, and type 17 holds 20. A size whose type is past typeCount is dropped.
    const size_t type = 14 + i;
    if (type < gSystemDb.contents.size()) gSystemDb.contents[type] = TypeWithData(setSizes[i]);
  }
}

void StoreTest::SetUp() {
  gMessageLanguage = 0;
  SetRuntimeErrorHandler([this](bool flush, std::string_view a, std::string_view b, std::string_view c) {
    reports.push_back({flush, std::string(a), std::string(b), std::string(c)});
  });
  SetVariableErrorLocationSource([] { return std::string(kTestLocation); });
  gGameInfo.settingValues[kSettingValueDataVersion] = kCurrentDataVersion;
  // No missing cell read yet: an earlier test's left raised would be
  // reported after this test's first line.
  gDatabaseReadError = 0;
  ResizeCommonEvents(gCommonEvents, kFixtureCommonEvents);
  gUserDb = Database();
  gVariableDb = Database();
  gSystemDb = Database();
  gUserDb.kind = kUserDbKind;
  gSystemDb.kind = kSystemDbKind;
  SetSystemDbTypes(24, {50, 0, 0, 20});
  gMapState.mapNumber = 0;
  gVariableStore = VariableStore();
}

void StoreTest::TearDown() {
  SetRuntimeErrorHandler(nullptr);
  SetVariableErrorLocationSource(nullptr);
  gUserDb = Database();
  gVariableDb = Database();
  gSystemDb = Database();
  ResizeCommonEvents(gCommonEvents, 1);
  gMapState.mapNumber = -1;
  gVariableStore = VariableStore();
  gMessageLanguage = 1;
}

std::vector<CapturedReport> StoreTest::TakeReports() { return std::exchange(reports, {}); }
