/*
 * Decodes standard Base64 four characters at a time into a 24-bit group. It rejects unknown
 * characters, misplaced "=" and a cut-off final group.
 */
#include "data/archive/archive_base64.h"

namespace {

// Maps a character to its 6-bit value, or -1 for anything else, "=" included.
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> ArchiveBase64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int filled = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
      if (padding > 2) return std::nullopt;
      // "=" shifts in a zero sextet so the group still fills to four. The padding count then
      // decides how many of the three bytes are kept: "QQ==" yields the single byte 0x41.
      group <<= 6;
      ++filled;
    } else {
      int v = SextetOf(c);
      // A letter after any "=" fails. Setting padding to 3 after a padded group makes a further
      // "=" fail as well.
      if (v < 0 || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<uint32_t>(v);
      ++filled;
    }
    if (filled == 4) {
      out.push_back(static_cast<uint8_t>(group >> 16));
      if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
      if (padding < 1) out.push_back(static_cast<uint8_t>(group));
      group = 0;
      filled = 0;
      if (padding > 0) padding = 3;  // nothing may follow a padded group
    }
  }
  // Text that is empty or only whitespace gives an empty vector, not nullopt.
  if (filled != 0) return std::nullopt;
  return out;
}
