/*
 * Produces the text of database reports: localised database names by kind, a small placeholder
 * formatter, and a pass-through to the runtime error report.
 */
#include "data/database/database_messages.h"

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/runtime_services.h"

std::string DatabaseDisplayName(int kind) {
  switch (kind) {
    case kUserDbKind:
      return LocalizeMessage("ユーザDB");
    case kVariableDbKind:
      return LocalizeMessage("可変DB");
    case kSystemDbKind:
      return LocalizeMessage("システムDB");
    default:
      return "Error DB";
  }
}

// Arguments go in as given, so %d gets no number formatting; a % before any other character, or at
// the end, is copied. Example: "%s: %d%%" with {"Map", "7"} gives "Map: 7%".
std::string FormatDatabaseMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char c = format[i + 1];
      if (c == 'd' || c == 's') {
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
      if (c == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void ReportDatabaseError(std::string_view line1, std::string_view line2, std::string_view line3) {
  ReportRuntimeError(true, line1, line2, line3);
}
