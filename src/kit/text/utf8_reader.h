// Reading UTF-8 text from game data and the input method, which may be any
// bytes: every maximal invalid sequence reads as one U+FFFD, and nothing is
// read past the text's length or its first zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The text up to its first zero byte.
std::string_view TextUpToZero(std::string_view text);

// Decodes the character at text[pos] (pos < text.size()); *bytes receives
// the number of bytes it takes (at least 1).
uint32_t DecodeUtf8At(std::string_view text, size_t pos, size_t* bytes);

// Calls visit(codePoint, byteOffset, byteCount) for every character.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit&& visit) {
  text = TextUpToZero(text);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t n = 1;
    uint32_t cp = DecodeUtf8At(text, pos, &n);
    visit(cp, pos, n);
    pos += n;
  }
}

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values
// past U+10FFFF).
void AppendUtf8(uint32_t codePoint, std::string& out);
