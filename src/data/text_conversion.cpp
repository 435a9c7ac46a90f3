/*
 * Converts text between locale code pages, UTF-8 and UTF-16; each conversion cuts its input at the
 * first zero and hands the work to the platform converters. ConvertDataTextToUtf8 splits a text at
 * embedded commands and converts only the plain runs between them, so command bytes come through
 * unchanged. IsValidUtf8 walks lead and continuation bytes without decoding them.
 */
#include "data/text_conversion.h"

#include <cstdint>

#include "data/data_encoding.h"
#include "data/text_command.h"
#include "platform/text/code_page_conversion.h"

namespace {

// Lengths of this size or more in a stored text are not a command: the
// text is then converted as one run.
constexpr uint8_t kMaxStoredCommandLength = 16;
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

std::string_view CutAtZero(std::string_view text) {
  const size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

std::u16string_view CutAtZero(std::u16string_view text) {
  const size_t zero = text.find(u'\0');
  return zero == std::u16string_view::npos ? text : text.substr(0, zero);
}

}  // namespace

std::string ConvertCodePageToUtf8(std::string_view text, std::string_view localeName,
                                  size_t* outLength) {
  text = CutAtZero(text);
  std::string result;
  // An empty text skips the platform call and gives an empty result, with outLength 0.
  if (!text.empty()) result = PlatformCodePageToUtf8(text, CodePageOfLocale(localeName));
  if (outLength) *outLength = result.size();
  return result;
}

std::string ConvertUtf8ToCodePage(std::string_view text, std::string_view localeName) {
  return PlatformUtf8ToCodePage(CutAtZero(text), CodePageOfLocale(localeName));
}

std::string ConvertWideToCodePage(std::u16string_view text, std::string_view localeName) {
  text = CutAtZero(text);
  // The size test keeps a text that is only a single mark unit, which is then converted as it
  // stands.
  if (text.size() >= 2 && (text[0] == kByteOrderMark || text[0] == kSwappedByteOrderMark)) {
    text.remove_prefix(1);
  }
  return PlatformUtf16ToCodePage(text, CodePageOfLocale(localeName));
}

std::u16string ConvertUtf8ToWide(std::string_view text) {
  return PlatformUtf8ToUtf16(CutAtZero(text));
}

std::string ConvertWideToUtf8(std::u16string_view text) {
  return PlatformUtf16ToUtf8(CutAtZero(text));
}

std::string ConvertDataTextToUtf8(std::string_view text, std::string_view localeName) {
  text = CutAtZero(text);
  // Without any 0x01, the whole text is one run.
  if (text.find(static_cast<char>(kTextCommandByte)) == std::string_view::npos) {
    return ConvertCodePageToUtf8(text, localeName);
  }
  std::string result;
  size_t runStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) != kTextCommandByte) {
      ++i;
      continue;
    }
    if (i > runStart) result += ConvertCodePageToUtf8(text.substr(runStart, i - runStart), localeName);
    // A 0x01 at the very end has no length byte: it is kept as it stands.
    const uint8_t length = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    // A length of 16 or more means the 0x01 is not read as a command. The runs already appended
    // are discarded, and the whole text is converted as one run.
    if (length >= kMaxStoredCommandLength) return ConvertCodePageToUtf8(text, localeName);
    // The command is L + 1 bytes, cut at the end of the text.
    size_t commandSize = static_cast<size_t>(length) + 1;
    // Example: for "\x01\x05ab" at i = 0, a length of 5 claims 6 bytes, but only 4 are left, so 4
    // are copied. A trailing 0x01 with no length byte copies just that byte.
    if (commandSize > text.size() - i) commandSize = text.size() - i;
    result.append(text.substr(i, commandSize));
    i += commandSize;
    runStart = i;
  }
  if (runStart < text.size()) result += ConvertCodePageToUtf8(text.substr(runStart), localeName);
  return result;
}

bool IsValidUtf8(std::string_view text) {
  text = CutAtZero(text);
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    size_t extra;
    // Lead bytes 0x80-0xBF and 0xF8-0xFF match no branch, so a stray continuation byte or a
    // five-byte form is rejected.
    if (lead < 0x80) {
      extra = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
    } else {
      return false;
    }
    // Written as a subtraction, so the bound cannot overflow; i < size keeps size - i - 1 from
    // wrapping.
    if (extra > text.size() - i - 1) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}
