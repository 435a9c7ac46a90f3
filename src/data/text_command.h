// The embedded text commands that the text-code expansion writes into
// texts: the byte 0x01, a length byte L, a code byte, then L - 2 payload
// bytes; L + 1 bytes in all.
#pragma once

#include <cstdint>

inline constexpr uint8_t kTextCommandByte = 0x01;
// Codes the text utilities handle on their own.
inline constexpr uint8_t kTextCommandBackslash = 1;
inline constexpr uint8_t kTextCommandRuby = 9;  // base text, ",", ruby text, "]" follow
inline constexpr uint8_t kTextCommandImage = 23;  // image name and "]" follow
inline constexpr uint8_t kTextCommandInlineImage = 34;  // image name and "]" follow
// The smallest well-formed length: the length and code bytes themselves.
inline constexpr int kTextCommandMinLength = 2;
