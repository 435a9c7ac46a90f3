// Filling the printf-style formats of the message catalogue ("%d", "%5d",
// "%.2i", "%s", "%lld") with values, without handing a format that is not a
// literal to the C library. Texts from game data only ever fill a "%s";
// nothing they hold is read as a format.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// One value: a number for the integer conversions, a text for "%s".
class FormatValue {
 public:
  FormatValue(int32_t number) : number_(number) {}  // NOLINT: implicit by design
  FormatValue(int64_t number) : number_(number) {}  // NOLINT
  FormatValue(std::string_view text) : text_(text), isText_(true) {}  // NOLINT
  FormatValue(const std::string& text) : text_(text), isText_(true) {}  // NOLINT
  FormatValue(const char* text) : text_(text), isText_(true) {}  // NOLINT

  int64_t Number() const { return isText_ ? 0 : number_; }
  std::string_view Text() const { return text_; }
  bool IsText() const { return isText_; }

 private:
  int64_t number_ = 0;
  std::string_view text_;
  bool isText_ = false;
};

// The format with each conversion (flags "-" and "0", a width, a precision,
// the length letters "l", "ll", "h" and the conversions d, i and s) taking
// the next value; "%%" is one "%". A number given to "%s" shows as its
// decimal text, a text given to "%d" as 0; a conversion without a value
// left stays as written.
std::string FormatCatalogueText(std::string_view format, std::initializer_list<FormatValue> values);
