// The runtime error reports of reads and stores by variable ID. Each goes
// through the data layer's report seam (the shell shows it on screen and
// logs it) with pending saves flushed first; the messages are localised
// before numbers and texts are put into them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The line naming where the running event stands. The shell installs its
// own source; until then the line is empty.
std::string VariableErrorLocation();
void SetVariableErrorLocationSource(std::function<std::string()> source);

// A read of the old common-self form (1,500,000-1,599,999), as a number or
// as a text.
void ReportOldCommonSelfRead();
// A number read of a string variable.
void ReportStringVariableReadAsNumber(int32_t id);
// A number store into a common-self string slot.
void ReportNumberIntoCommonSelfString(int32_t id);
// A store past the end of a number set (set 0: the normal variables).
void ReportNumberSetTooSmall(int32_t set, int32_t index, int32_t id);
// A text store into the old common-self form.
void ReportOldCommonSelfStore();
// A text store into a common-self number slot.
void ReportStringIntoCommonSelfNumber(int32_t id);
// A text store into an ID that holds no string; the text is shown as it
// is, whatever it holds.
void ReportStringIntoNumberId(int32_t id, std::string_view text);
// A number store into a string field of a database (kind as in database.h).
void ReportNumberIntoDatabaseString(int database, int32_t id);
// A number store into an ID between or past the databases.
void ReportNumberOutsideDatabases(int32_t id, int32_t value);
// A text store into a number field of a database.
void ReportStringIntoDatabaseNumber(int database, int32_t id);
