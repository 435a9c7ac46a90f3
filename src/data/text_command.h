// The embedded text commands that the text-code expansion writes into
// texts: the byte 0x01, a length byte L, a code byte, then L - 2 payload
// bytes; L + 1 bytes in all. This header is the one place the command codes
// and the payload encoding are named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint8_t kTextCommandByte = 0x01;

// The bytes of the character at pos whose lead byte claims `claimed` bytes:
// fewer where the text ends first, or where a 0x01 comes first, since a
// command is never part of a character: a broken lead byte before a command
// never swallows the command's head.
inline size_t CharacterBytesBeforeCommand(std::string_view text, size_t pos, size_t claimed) {
  size_t bytes = claimed > 1 ? 1 : claimed;
  while (bytes < claimed && pos + bytes < text.size() && static_cast<uint8_t>(text[pos + bytes]) != kTextCommandByte) {
    ++bytes;
  }
  return bytes;
}
// The smallest well-formed length: the length and code bytes themselves.
inline constexpr int kTextCommandMinLength = 2;

// Command codes. Codes 8, 10, 13 and 28 are never written.
inline constexpr uint8_t kTextCommandBackslash = 1;  // a literal backslash
inline constexpr uint8_t kTextCommandColour = 2;
inline constexpr uint8_t kTextCommandFontSize = 3;
inline constexpr uint8_t kTextCommandLineHeight = 4;
inline constexpr uint8_t kTextCommandOutlineOn = 5;
inline constexpr uint8_t kTextCommandOutlineOff = 6;
inline constexpr uint8_t kTextCommandLetterSpacing = 7;
inline constexpr uint8_t kTextCommandRuby = 9;  // base text, ",", ruby text, "]" follow
inline constexpr uint8_t kTextCommandInstantOff = 11;
inline constexpr uint8_t kTextCommandSpeed = 12;
inline constexpr uint8_t kTextCommandShortWait = 14;
inline constexpr uint8_t kTextCommandKeyWait = 15;
inline constexpr uint8_t kTextCommandCloseWithoutKey = 16;
inline constexpr uint8_t kTextCommandFontSlot = 17;
inline constexpr uint8_t kTextCommandLineSpacing = 18;
inline constexpr uint8_t kTextCommandAlignLeft = 19;
inline constexpr uint8_t kTextCommandAlignCentre = 20;
inline constexpr uint8_t kTextCommandAlignRight = 21;
inline constexpr uint8_t kTextCommandIcon = 22;
inline constexpr uint8_t kTextCommandImage = 23;  // image name and "]" follow
inline constexpr uint8_t kTextCommandMoveRight = 24;
inline constexpr uint8_t kTextCommandMoveDown = 25;
inline constexpr uint8_t kTextCommandSmoothingOn = 26;
inline constexpr uint8_t kTextCommandSmoothingOff = 27;
inline constexpr uint8_t kTextCommandPenX = 29;
inline constexpr uint8_t kTextCommandPenY = 30;
inline constexpr uint8_t kTextCommandIconNearest = 31;  // icon drawn with nearest-neighbour sampling
inline constexpr uint8_t kTextCommandInstantOn = 32;
inline constexpr uint8_t kTextCommandOutlineColour = 33;
// Image name and "]" follow; drawn with nearest-neighbour sampling.
inline constexpr uint8_t kTextCommandInlineImage = 34;
inline constexpr uint8_t kTextCommandOutlineWidth = 35;
inline constexpr uint8_t kTextCommandShadowColour = 36;
inline constexpr uint8_t kTextCommandImageSize = 37;
inline constexpr uint8_t kTextCommandLineStartX = 38;
inline constexpr uint8_t kTextCommandFontSizeChange = 39;
inline constexpr uint8_t kTextCommandShadowOn = 40;
inline constexpr uint8_t kTextCommandShadowOff = 41;

// Payload numbers are written in base 64, most significant digit first, each
// digit stored as its value plus 14, so that a digit byte is never 0x00, 0x01,
// 0x0A or 0x0D. Stored values are never negative: signed settings carry a
// bias. Commands whose payload ends in a closing 0x01 name it in their length.
inline constexpr int kTextCommandDigitBase = 64;
inline constexpr int kTextCommandDigitOffset = 14;
inline constexpr int kTextCommandMaxDigits = 3;
// Letter spacing is one raw byte: the spacing plus this bias.
inline constexpr int kTextCommandLetterSpacingBias = 120;
// Line spacing is stored plus this bias.
inline constexpr int kTextCommandLineSpacingBias = 1000;
// Moves, pen positions, the line start and font size changes are stored plus
// this bias.
inline constexpr int kTextCommandOffsetBias = 5000;
// Outline and shadow colours are stored plus one (-1 is black).
inline constexpr int kTextCommandColourBias = 1;
// The display speed that means "no per-letter delay".
inline constexpr int kTextCommandSpeedInstant = 65535;
