#include "data/text_search.h"

#include <cstdint>

#include "data/text_command.h"

namespace {

constexpr size_t kLongPatternBytes = 4;
// A malformed command (length below 2): its 0x01 and length byte.
constexpr size_t kMalformedCommandBytes = 2;

// The number of bytes the command at i spans: L + 1 for a well-formed one,
// 2 for a malformed one, never past the end of the text.
size_t CommandSpan(std::string_view text, size_t i) {
  size_t span = kMalformedCommandBytes;
  if (i + 1 < text.size()) {
    const int length = static_cast<int8_t>(text[i + 1]);
    if (length >= kTextCommandMinLength) span = static_cast<size_t>(length) + 1;
  }
  return span < text.size() - i ? span : text.size() - i;
}

template <typename Char>
std::basic_string<Char> ReplaceAllIn(std::basic_string_view<Char> text,
                                     std::basic_string_view<Char> search,
                                     std::basic_string_view<Char> replacement) {
  std::basic_string<Char> result(text);
  if (search.empty()) return result;
  size_t position = 0;
  while ((position = result.find(search, position)) != std::basic_string<Char>::npos) {
    result.replace(position, search.size(), replacement);
    position += replacement.size();
  }
  return result;
}

}  // namespace

int FindOutsideEscapes(std::string_view text, std::string_view pattern, int start) {
  if (pattern.empty()) return -1;
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > text.size()) return -1;
  if (pattern.size() >= kLongPatternBytes) {
    const size_t found = text.find(pattern, static_cast<size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
  }
  const bool patternIsCommand = static_cast<uint8_t>(pattern[0]) == kTextCommandByte;
  size_t i = static_cast<size_t>(start);
  while (i + pattern.size() <= text.size()) {
    if (static_cast<uint8_t>(text[i]) == kTextCommandByte && !patternIsCommand) {
      i += CommandSpan(text, i);
      continue;
    }
    if (text.compare(i, pattern.size(), pattern) == 0) return static_cast<int>(i);
    ++i;
  }
  return -1;
}

std::string UnescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t size = text.size();
  while (i < size) {
    if (static_cast<uint8_t>(text[i]) != kTextCommandByte) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    const size_t span = CommandSpan(text, i);
    const bool wellFormed =
        i + 1 < size && static_cast<int8_t>(text[i + 1]) >= kTextCommandMinLength;
    const uint8_t code = wellFormed && i + 2 < size ? static_cast<uint8_t>(text[i + 2]) : 0;
    if (!wellFormed) {
      i += span;
    } else if (code == kTextCommandBackslash) {
      out.push_back('\\');
      i += size - i < 3 ? size - i : 3;
    } else if (code == kTextCommandRuby) {
      // Keep the base text; drop the "," the ruby text and the "]".
      i += span;
      const size_t comma = text.find(',', i);
      if (comma == std::string_view::npos) {
        out.append(text.substr(i));
        i = size;
      } else {
        out.append(text.substr(i, comma - i));
        const size_t close = text.find(']', comma);
        i = close == std::string_view::npos ? size : close + 1;
      }
    } else if (code == kTextCommandImage || code == kTextCommandInlineImage) {
      i += span;
      const size_t close = text.find(']', i);
      i = close == std::string_view::npos ? size : close + 1;
    } else {
      i += span;
    }
  }
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement) {
  return ReplaceAllIn<char>(text, search, replacement);
}

std::u16string ReplaceAllW(std::u16string_view text, std::u16string_view search,
                           std::u16string_view replacement) {
  return ReplaceAllIn<char16_t>(text, search, replacement);
}
