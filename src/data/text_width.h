// Display widths of UTF-8 text for fixed-width layouts: one column for
// single-byte characters and half-width katakana, two for other multi-byte
// characters. The two operations draw the half-width range slightly
// differently (see each); texts end at their first zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Control bytes and bytes that never start a UTF-8 character count 0;
// U+FF66..U+FFDF counts 1; a sequence cut by the end counts 2.
int MeasureUtf8Width(std::string_view text);

// The longest prefix of whole characters whose width stays within maxWidth
// (CR and LF count 0, U+FF61..U+FF9F counts 1), followed by ".." when
// addDots is set and text was left out. The character that would pass the
// limit ends the scan.
std::string CutTextToWidth(std::string_view text, uint32_t maxWidth, bool addDots = false);

// The longest prefix of text of at most limit bytes that does not end in
// the middle of a UTF-8 character.
std::string_view CutAtCharacterBoundary(std::string_view text, size_t limit);
