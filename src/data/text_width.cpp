/*
 * Measures UTF-8 text in display columns, cuts it to a column limit, and trims it to a byte limit
 * on a character boundary; the first two stop at the first zero byte.
 */
#include "data/text_width.h"

namespace {

std::string_view CutAtZero(std::string_view text) {
  const size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

uint8_t ByteAt(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

}  // namespace

int MeasureUtf8Width(std::string_view text) {
  text = CutAtZero(text);
  int width = 0;
  size_t i = 0;
  const size_t size = text.size();
  while (i < size) {
    const uint8_t lead = ByteAt(text, i);
    // Control bytes, 0x7F, stray continuation bytes and invalid lead bytes each skip one byte at
    // width 0.
    if (lead >= 0x20 && lead <= 0x7E) {
      width += 1;
      i += 1;
    } else if (lead < 0x20 || lead <= 0xC1 || lead >= 0xF5) {
      i += 1;
    } else if (lead <= 0xDF) {
      width += 2;
      i += 2;
    } else if (lead <= 0xEF) {
      bool halfWidth = false;
      // EF BD A6..BF through EF BF 80..9F encode U+FF66..U+FFDF; the i + 2 < size test keeps both
      // reads inside the text.
      if (lead == 0xEF && i + 2 < size) {
        const uint8_t second = ByteAt(text, i + 1);
        const uint8_t third = ByteAt(text, i + 2);
        halfWidth = (second == 0xBD && third >= 0xA6 && third <= 0xBF) ||
                    (second == 0xBE && third >= 0x80 && third <= 0xBF) ||
                    (second == 0xBF && third >= 0x80 && third <= 0x9F);
      }
      width += halfWidth ? 1 : 2;
      i += 3;
    } else {
      width += 2;
      i += 4;
    }
  }
  return width;
}

std::string CutTextToWidth(std::string_view text, uint32_t maxWidth, bool addDots) {
  text = CutAtZero(text);
  std::string result;
  const size_t size = text.size();
  size_t p = 0;
  uint64_t width = 0;
  while (p < size && width < maxWidth) {
    const uint8_t lead = ByteAt(text, p);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    uint64_t charWidth = 2;
    if (length == 1) {
      charWidth = (lead == '\n' || lead == '\r') ? 0 : 1;
    } else if (lead == 0xEF && p + 2 < size) {
      const uint8_t second = ByteAt(text, p + 1);
      const uint8_t third = ByteAt(text, p + 2);
      if ((second == 0xBD && third >= 0xA1 && third <= 0xBF) ||
          (second == 0xBE && third >= 0x80 && third <= 0x9F)) {
        charWidth = 1;
      }
    }
    width += charWidth;
    // A character that passes maxWidth is consumed without being appended, and it ends the loop.
    // Example: maxWidth 3 and "aあb": a brings width to 1 and あ brings it to 3, so the loop stops
    // with p = 4 < 5, giving "aあ..".
    if (width <= maxWidth) result.append(text.substr(p, length));
    p += length;
  }
  if (addDots && p < size) result += "..";
  return result;
}

std::string_view CutAtCharacterBoundary(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
