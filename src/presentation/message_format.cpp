/*
 * Copies the format, replacing each %s or %d with the next value; once the values run out, and for
 * a lone trailing %, the text is copied unchanged.
 */
#include "presentation/message_format.h"

std::string FillMessage(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(format.size());
  const std::string_view* next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const bool placeholder = format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd');
    if (placeholder && next != values.end()) {
      text += *next++;
      ++i;
      continue;
    }
    text += format[i];
  }
  return text;
}
