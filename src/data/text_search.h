// Search, replace and plain-text extraction over texts that may carry
// embedded text commands (see data/text_command.h). The length byte of a
// command is read as a signed byte here; a command whose length is below 2
// is malformed and only its 0x01 and length byte are stepped over. A command
// whose length runs past the end of the text ends at the text end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first position at or after start where pattern occurs outside any
// text command, or -1. An empty pattern gives -1. A pattern of four or more
// bytes is searched plainly (inside commands too); a shorter one steps over
// every command, unless the pattern itself begins with 0x01.
int FindOutsideEscapes(std::string_view text, std::string_view pattern, int start = 0);

// The text with every occurrence of pattern that FindOutsideEscapes would
// find removed, as if each removal were followed by a new search from the
// start (so bytes brought together by a removal can form a further
// occurrence, and "aabb" without "ab" is empty), in one pass over the text.
// An empty pattern leaves the text unchanged.
std::string RemoveEveryOutsideEscapes(std::string_view text, std::string_view pattern);

// How many bytes FindOutsideEscapes and RemoveEveryOutsideEscapes have
// stepped over since the process began, for tests of their work: a removal
// that searched again from the start after each occurrence would step over
// the text once for every occurrence.
uint64_t TextSearchBytesExamined();

// The text with its commands made plain: a backslash command becomes "\",
// a ruby command keeps its base text and drops ",ruby]", an image command
// drops the name and "]" that follow it, every other command is dropped.
std::string UnescapeText(std::string_view text);

// Every occurrence of search replaced by replacement, left to right; the
// scan goes on after each inserted replacement, so it is never searched
// again. An empty search text leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement);
std::u16string ReplaceAllW(std::u16string_view text, std::u16string_view search,
                           std::u16string_view replacement);
