/*
 * Wraps a text in double quotes with backslash escapes so a dumped item stays on one line.
 */
#include "vesk_dump/dump_text.h"

#include <cstdio>

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes become two-digit hex, 0x1B giving \x1B; bytes from 0x20 upward,
        // UTF-8 included, pass through unchanged.
        if (byte < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", byte);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}
