// Texts of the database reports.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The database's name in messages by its kind: "ユーザDB", "可変DB",
// "システムDB" localised; any other kind "Error DB".
std::string DatabaseDisplayName(int kind);

// Replaces each "%d" or "%s" of format with the next argument in order;
// "%%" becomes "%". Missing arguments leave nothing.
std::string FormatDatabaseMessage(std::string_view format, std::initializer_list<std::string_view> args);

// A runtime error report with flushSaves set.
void ReportDatabaseError(std::string_view line1, std::string_view line2, std::string_view line3);
