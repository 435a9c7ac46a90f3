// The database commands' fixture: three small named databases, their name
// indexes and the Variable DB's load-time Data counts, with what the tests
// of 250, 251 and 252 look at.
//
//   Variable DB  0 "Counters"  3 Data "A" "B" "C"; fields "Count", "Total"
//                1 "Items"    10 Data "Item0".."Item9"; fields "Price"
//                             (number), "Stock" (number, default 5), "Note"
//                             (string), "Weight" (number), "Lv\d[1]"
//                             (number)
//   System DB    the store fixture's 24 types (14 and 17 size the variable
//                sets), with 1 "BGM" of 12 Data and four number fields and
//                2 "BGS" of 25 Data and one string field
//   User DB      0 "Actors" 2 Data; 1 "Weapons" 5 Data, four number fields
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "support/command_fixture.h"

// The variable ID of a cell: base + type x 1,000,000 + Data x 100 + field.
constexpr int32_t UserCell(int32_t type, int32_t data, int32_t field) {
  return 1'000'000'000 + type * 1'000'000 + data * 100 + field;
}
constexpr int32_t VariableCell(int32_t type, int32_t data, int32_t field) {
  return 1'100'000'000 + type * 1'000'000 + data * 100 + field;
}
constexpr int32_t SystemCell(int32_t type, int32_t data, int32_t field) {
  return 1'300'000'000 + type * 1'000'000 + data * 100 + field;
}

// Variable DB type 1's fields.
inline constexpr int32_t kItems = 1;
inline constexpr int32_t kPrice = 0;
inline constexpr int32_t kStock = 1;
inline constexpr int32_t kNote = 2;
inline constexpr int32_t kWeight = 3;
inline constexpr int32_t kLevel = 4;
inline constexpr int32_t kStockDefault = 5;

class DatabaseCommandTest : public CommandTest {
 protected:
  void SetUp() override;
  // The Variable DB's two types as SetUp leaves them, their name indexes
  // made again.
  static void ResetVariableDb();

  // The location line of a report from line n of a list run by Run().
  static std::string Location(int line = 0);
  // Every value of the three databases in order, to show that nothing
  // changed.
  static std::vector<std::string> Snapshot();
  // A Variable DB cell's text.
  static std::string Text(int32_t id);
  static void SetText(int32_t id, const std::string& text);

 private:
  static void SetVariableDbTypes();
};
