// Number formatting and the encodings of texts sent or stored by event
// commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The decimal form of value, with "-" when negative.
std::string FormatInt(int32_t value);

// Standard Base64 (RFC 4648 alphabet, "=" padding) on one line.
std::string EncodeBase64(const void* bytes, size_t length);
inline std::string EncodeBase64(std::string_view bytes) {
  return EncodeBase64(bytes.data(), bytes.size());
}

// Form encoding: ASCII letters, digits and "* . - _ & =" are kept, a space
// becomes "+", every other byte "%XX" (upper-case hexadecimal). "&" and "="
// are kept so a whole query of name=value pairs can be encoded at once.
std::string UrlEncode(std::string_view text);
