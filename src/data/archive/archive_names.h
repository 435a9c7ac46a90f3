// Names inside an archive: the search key of a path element, path splitting
// and wildcard matching. Names are bytes in the archive's code page; all
// scanning steps over whole characters so that a trail byte of a double-byte
// character is never taken for a separator or a letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes in the character that starts at text[at] (1 for single bytes, at
// most what is left of the text).
size_t ArchiveCharLength(std::string_view text, size_t at, uint32_t codePage);

// The upper-cased copy of a name: ASCII "a"-"z" become "A"-"Z", bytes of
// multi-byte characters stay as they are.
std::string ArchiveUpperCaseName(std::string_view name, uint32_t codePage);

// The search key of one path element, as stored in name entries.
struct ArchiveNameKey {
  uint16_t units = 0;      // byte length / 4 + 1
  uint16_t parity = 0;     // 16-bit sum of the upper-cased bytes
  std::string bytes;       // upper-cased, zero-padded to units * 4 bytes
};

// The key of a name, or units 0 when the name is too long for a name entry.
ArchiveNameKey ArchiveMakeNameKey(std::string_view element, uint32_t codePage);

// The offset of the last "\", "/" or ":" of a path, or npos.
size_t ArchiveFindLastSeparator(std::string_view path, uint32_t codePage, bool colonToo);

// Cuts a search path at its last "\", "/" or ":" into a folder part (without
// that separator) and a name pattern, both upper-cased. A path without one is
// all pattern. The separator itself is kept as the folder when it is the
// path's first character, so "/x" searches the root.
void ArchiveSplitSearchPath(std::string_view path, uint32_t codePage, std::string& folder, std::string& pattern);

// Wildcard match of an upper-cased name: "?" is any one character; "*"
// (several count as one) matches the empty rest at the pattern's end, else
// skips to the first occurrence of the next pattern character, without
// trying later ones.
bool ArchiveMatchPattern(std::string_view name, std::string_view pattern, uint32_t codePage);
