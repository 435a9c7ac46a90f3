/*
 * Scans names in the archive's code page one character at a time. The other functions step through
 * text only with ArchiveCharLength. For 65001 it follows the lead byte of each UTF-8 character.
 * For the double-byte code pages a lead byte takes the next byte with it, and every other byte
 * stands alone. Upper-casing, separator search and wildcard matching all advance by whole
 * characters, so they test single-byte characters only.
 */
#include "data/archive/archive_names.h"

#include <limits>

namespace {

bool IsLeadByte(uint8_t b, uint32_t codePage) {
  switch (codePage) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    default:
      return false;
  }
}

// Bytes 0x80-0xBF and 0xF8-0xFF count as one-byte characters, so a stray byte is stepped over on
// its own.
size_t Utf8Length(uint8_t b) {
  if (b >= 0xF0 && b <= 0xF7) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

size_t ArchiveCharLength(std::string_view text, size_t at, uint32_t codePage) {
  if (at >= text.size()) return 0;
  uint8_t b = static_cast<uint8_t>(text[at]);
  size_t length = 1;
  if (codePage == 65001) {
    length = Utf8Length(b);
  } else if (IsLeadByte(b, codePage)) {
    length = 2;
  }
  // A character cut short by the end of the text counts only the bytes that are left, so callers
  // never step past size().
  size_t left = text.size() - at;
  return length < left ? length : left;
}

std::string ArchiveUpperCaseName(std::string_view name, uint32_t codePage) {
  std::string out(name);
  for (size_t i = 0; i < out.size();) {
    size_t n = ArchiveCharLength(out, i, codePage);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

ArchiveNameKey ArchiveMakeNameKey(std::string_view element, uint32_t codePage) {
  ArchiveNameKey key;
  // units * 4 is always larger than the length, so at least one zero byte pads the key. Example:
  // 'abc' gives units 1, the bytes 'ABC' plus one zero, and parity 65 + 66 + 67 = 198. A 4-byte
  // name gets units 2.
  size_t units = element.size() / 4 + 1;
  if (units > std::numeric_limits<uint16_t>::max()) return key;
  key.units = static_cast<uint16_t>(units);
  key.bytes = ArchiveUpperCaseName(element, codePage);
  uint16_t parity = 0;
  for (char c : key.bytes) parity = static_cast<uint16_t>(parity + static_cast<uint8_t>(c));
  key.parity = parity;
  key.bytes.resize(units * 4, '\0');
  return key;
}

size_t ArchiveFindLastSeparator(std::string_view path, uint32_t codePage, bool colonToo) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size();) {
    size_t n = ArchiveCharLength(path, i, codePage);
    char c = path[i];
    if (n == 1 && (c == '\\' || c == '/' || (colonToo && c == ':'))) last = i;
    i += n;
  }
  return last;
}

void ArchiveSplitSearchPath(std::string_view path, uint32_t codePage, std::string& folder, std::string& pattern) {
  size_t cut = ArchiveFindLastSeparator(path, codePage, true);
  if (cut == std::string_view::npos) {
    folder.clear();
    pattern = ArchiveUpperCaseName(path, codePage);
    return;
  }
  // A cut at offset 0 keeps the separator as the folder. Any other cut drops it: 'a/b*' gives
  // folder 'A' and pattern 'B*', and 'c:x' gives 'C' and 'X'.
  folder = ArchiveUpperCaseName(path.substr(0, cut == 0 ? 1 : cut), codePage);
  pattern = ArchiveUpperCaseName(path.substr(cut + 1), codePage);
}

bool ArchiveMatchPattern(std::string_view name, std::string_view pattern, uint32_t codePage) {
  size_t i = 0;
  size_t j = 0;
  while (j < pattern.size()) {
    if (pattern[j] == '*') {
      while (j < pattern.size() && pattern[j] == '*') ++j;
      if (j == pattern.size()) return true;
      // Skip to the first occurrence of the next pattern character, which
      // is then compared as it stands (a "?" here is a literal "?").
      size_t pn = ArchiveCharLength(pattern, j, codePage);
      std::string_view next = pattern.substr(j, pn);
      while (i < name.size() && name.substr(i, ArchiveCharLength(name, i, codePage)) != next) {
        i += ArchiveCharLength(name, i, codePage);
      }
      if (i >= name.size()) return false;
      i += pn;
      j += pn;
      continue;
    }
    if (i >= name.size()) return false;
    size_t pn = ArchiveCharLength(pattern, j, codePage);
    size_t nn = ArchiveCharLength(name, i, codePage);
    // Outside a star, '?' takes one whole character of the name, however many bytes it has.
    if (!(pn == 1 && pattern[j] == '?') && pattern.substr(j, pn) != name.substr(i, nn)) return false;
    i += nn;
    j += pn;
  }
  // A pattern used up before the name ends fails: 'A?' against 'ABC' is false.
  return i == name.size();
}
