/*
 * Counts a type's number and string fields by kind code, e.g. {1000, 1001, 2000, 0} gives 2 and 1,
 * and reads field defaults, 0 when out of range.
 */
#include "data/database/database_records.h"

#include <algorithm>

int DatabaseTypeContent::CountNumberFields() const {
  return static_cast<int>(std::count_if(fieldKinds.begin(), fieldKinds.end(), IsNumberFieldCode));
}

int DatabaseTypeContent::CountStringFields() const {
  return static_cast<int>(std::count_if(fieldKinds.begin(), fieldKinds.end(), IsStringFieldCode));
}

int32_t DatabaseType::DefaultOf(int field) const {
  if (field < 0 || static_cast<size_t>(field) >= fieldDefaults.size()) return 0;
  return fieldDefaults[static_cast<size_t>(field)];
}
