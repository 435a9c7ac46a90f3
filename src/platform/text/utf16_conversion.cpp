// UTF-8 <-> UTF-16, our own code so that invalid input is replaced the same
// way on every system.
#include <cstdint>

#include "platform/text/code_page_conversion.h"

namespace {

// Written once for each undecodable byte or broken sequence read from UTF-8, and for each unpaired
// surrogate read from UTF-16.
constexpr char16_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 = 0x80, so 0xA9 is one.
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::u16string PlatformUtf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Each byte gives at most one UTF-16 unit (four bytes give two), so this bound is never
  // exceeded.
  out.reserve(utf8.size());
  const size_t size = utf8.size();
  size_t i = 0;
  while (i < size) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    // The ranges leave out 0xC0, 0xC1 and 0xF5 to 0xFF: those lead bytes fall to the replacement
    // branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      value = lead & 0x1Fu;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      value = lead & 0x0Fu;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      value = lead & 0x07u;
      minimum = 0x10000;
    } else {
      // A stray continuation byte or a lead byte that never starts a valid
      // sequence: one replacement per byte.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Consume the longest valid prefix; a sequence cut short becomes one
    // replacement and reading resumes at the byte that broke it.
    size_t j = i + 1;
    int taken = 0;
    // Stops at the first byte that is not a continuation, so a truncated sequence never swallows
    // the character after it.
    while (taken < extra && j < size && IsContinuation(static_cast<uint8_t>(utf8[j]))) {
      value = (value << 6) | (static_cast<uint8_t>(utf8[j]) & 0x3Fu);
      ++j;
      ++taken;
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past 0x10FFFF and
    // encoded surrogates.
    if (taken < extra || value < minimum || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      out.push_back(kReplacement);
      // A complete but invalid sequence skips all its bytes: ED A0 80 gives one replacement and i
      // moves on by 3.
      i = (taken < extra) ? j : i + 1 + static_cast<size_t>(extra);
      continue;
    }
    // U+1F600: 0xF600 is left after the subtraction, so the high unit is 0xD800 + 0x3D = 0xD83D
    // and the low unit is 0xDC00 + 0x200 = 0xDE00.
    if (value >= 0x10000) {
      value -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
    i = j;
  }
  return out;
}

std::string PlatformUtf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    uint32_t value = text[i];
    // Only a high surrogate followed directly by a low one combines; any other surrogate unit
    // becomes the replacement, written as three bytes.
    if (value >= 0xD800 && value <= 0xDBFF && i + 1 < size && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
      value = kReplacement;
    }
    if (value < 0x80) {
      out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (value >> 6)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (value >> 12)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (value >> 18)));
      out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
  }
  return out;
}
