/*
 * Keeps one place source that the shell installs, and reports map errors through
 * ReportRuntimeError with that place. It also fills localized formats with numbers and texts,
 * taken in order.
 */
#include "map/map_reports.h"

#include <utility>

#include "data/runtime_services.h"

namespace {

// A function-local static holds the source, and it stays empty until SetMapErrorPlaceSource sets
// it.
std::function<std::string()>& PlaceSource() {
  static std::function<std::string()> source;
  return source;
}

}  // namespace

void SetMapErrorPlaceSource(std::function<std::string()> source) { PlaceSource() = std::move(source); }

void ReportMapError(std::string_view message, std::string_view detail) {
  // An empty std::function tests false, so with no source installed the place is an empty string.
  const std::string place = PlaceSource() ? PlaceSource()() : std::string();
  ReportRuntimeError(true, message, detail, place);
}

std::string FormatMapMessage(std::string_view format, std::initializer_list<int64_t> numbers,
                             std::initializer_list<std::string_view> texts) {
  std::string out;
  out.reserve(format.size() + 16);
  auto number = numbers.begin();
  auto text = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char kind = format[i + 1];
      // A lone '%' at the end, or followed by another character, is copied as it stands.
      if (kind == 'd' || kind == 's' || kind == '%') {
        ++i;
        if (kind == '%') {
          out += '%';
        } else if (kind == 'd' && number != numbers.end()) {
          out += std::to_string(*number++);
        } else if (kind == 's' && text != texts.end()) {
          out += *text++;
        }
        continue;
      }
    }
    out += format[i];
  }
  return out;
}
