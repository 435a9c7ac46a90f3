/*
 * Copies bytes 0x21 through 0x7E unchanged and writes every other byte as %XY, so a space becomes
 * %20.
 */
#include "platform/http/http_url.h"

namespace {

constexpr unsigned char kFirstPrintable = 0x21;
constexpr unsigned char kLastPrintable = 0x7E;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string PlatformHttpEncodeUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= kFirstPrintable && byte <= kLastPrintable) {
      out += c;
      continue;
    }
    out += '%';
    // High nibble first: for 0xE9, 0xE9 >> 4 is 14, giving 'E', and the low nibble gives '9'.
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  }
  return out;
}
