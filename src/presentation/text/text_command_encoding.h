// Reading and writing the embedded text commands (data/text_command.h): the
// span of a command inside a text, and the base-64 payload digits. The
// expansion writes commands through these; the text renderer reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes the command starting at pos (a 0x01) covers: its length byte
// plus two, cut at the end of the text. A 0x01 without a length byte covers
// itself alone.
size_t TextCommandSpan(std::string_view text, size_t pos);

// One command as found in a text: its code and payload, cut at the end of
// the text (a cut command has a shorter payload, or code 0 when even the
// code byte is missing).
struct TextCommandView {
  uint8_t code = 0;
  std::string_view payload;
  size_t span = 0;  // bytes from the 0x01 to the end of the command
};
TextCommandView ReadTextCommand(std::string_view text, size_t pos);

// Appends value as count base-64 digits, most significant first. The first
// digit holds all that the others leave (up to 241, the largest byte minus
// the offset), as two digits carry the offsets of up to 10000.
void AppendTextCommandDigits(std::string& out, uint32_t value, int count);

// The value of the digits d (one to three digit bytes; more are ignored), as the renderer reads
// them: d - 14, d1 x 64 + d0 - 910, d2 x 4096 + d1 x 64 + d0 - 58254.
// Bytes below the digit offset read as negative digits, so damaged payloads
// give small or negative values rather than anything undefined.
int32_t ReadTextCommandDigits(std::string_view digits);
