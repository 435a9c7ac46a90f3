/*
 * Walks a printf-style catalogue format by hand, copying plain bytes and turning each recognised
 * conversion into text from the next value in the list. The flags, width and precision are parsed
 * into a FieldLayout; numbers go through NumberText and texts through PaddedText. A number meant
 * for "%s" is first written with an empty layout and then padded as text.
 */
#include "shell/tools/catalogue_format.h"

#include <algorithm>

namespace {

// How one conversion lays its value out: its flags, width and precision.
struct FieldLayout {
  bool left = false;
  bool zeros = false;
  int width = 0;
  int precision = -1;
};

// Digits from the format are bounded: a width past this is taken as this.
constexpr int kLargestFieldWidth = 4096;

int ReadDigits(std::string_view format, size_t& i) {
  int value = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    // Clamping at each digit keeps value * 10 from overflowing int: with "99999" the value goes 9,
    // 99, 999, then 4096 and stays there.
    value = std::min(kLargestFieldWidth, value * 10 + (format[i] - '0'));
    ++i;
  }
  return value;
}

std::string NumberText(int64_t value, const FieldLayout& field) {
  // The magnitude as unsigned, so the smallest value has one too.
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  // The precision pads the digits with zeros before the sign is added: -5 with "%.3d" gives
  // "-005".
  if (field.precision >= 0 && static_cast<int>(digits.size()) < field.precision) {
    digits.insert(0, static_cast<size_t>(field.precision) - digits.size(), '0');
  }
  const std::string sign = negative ? "-" : "";
  const int length = static_cast<int>(sign.size() + digits.size());
  if (length >= field.width) return sign + digits;
  const size_t pad = static_cast<size_t>(field.width - length);
  if (field.left) return sign + digits + std::string(pad, ' ');
  // The zero flag pads between the sign and the digits, unless a precision
  // was given.
  if (field.zeros && field.precision < 0) return sign + std::string(pad, '0') + digits;
  // Right alignment with spaces ahead of the sign: 42 with "%5d" gives "   42".
  return std::string(pad, ' ') + sign + digits;
}

std::string PaddedText(std::string_view text, const FieldLayout& field) {
  // The precision cuts the text to that many bytes before the width pads it: "abcdef" with
  // "%-4.3s" gives "abc ".
  if (field.precision >= 0 && text.size() > static_cast<size_t>(field.precision)) {
    text = text.substr(0, static_cast<size_t>(field.precision));
  }
  if (static_cast<int>(text.size()) >= field.width) return std::string(text);
  const std::string pad(static_cast<size_t>(field.width) - text.size(), ' ');
  return field.left ? std::string(text) + pad : pad + std::string(text);
}

}  // namespace

std::string FormatCatalogueText(std::string_view format, std::initializer_list<FormatValue> values) {
  std::string out;
  out.reserve(format.size() + 16);
  const FormatValue* next = values.begin();
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    const size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    FieldLayout field;
    // The flags may repeat and come in any order; when both are set, NumberText tests the left
    // flag first, so "-" wins over "0".
    for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
      (format[i] == '-' ? field.left : field.zeros) = true;
    }
    field.width = ReadDigits(format, i);
    if (i < format.size() && format[i] == '.') {
      ++i;
      field.precision = ReadDigits(format, i);
    }
    while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
    const char conversion = i < format.size() ? format[i] : '\0';
    const bool known = conversion == 'd' || conversion == 'i' || conversion == 's';
    // An unknown conversion takes no value, so the later conversions still get their values in
    // order.
    if (!known || next == values.end()) {
      // Kept as written.
      out.append(format.substr(start, i < format.size() ? i + 1 - start : i - start));
      if (i < format.size()) ++i;
      continue;
    }
    ++i;
    const FormatValue& value = *next++;
    if (conversion == 's') {
      // A number given to "%s" is written plainly first, so the "%s" field's own precision cuts
      // its digits as it would cut a text.
      out += value.IsText() ? PaddedText(value.Text(), field)
                            : PaddedText(NumberText(value.Number(), FieldLayout{}), field);
    } else {
      out += NumberText(value.Number(), field);
    }
  }
  return out;
}
