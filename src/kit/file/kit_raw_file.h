// Plain files and plain folder searches, the kit's default file source.
//
// Paths are made absolute from the kit's current folder and found through
// the case-insensitive resolver, so a path a game spells in another letter
// case or with "\" finds its file. Each open file holds one descriptor; an
// open that fails for any reason (lack of descriptors included) is a failed
// open, 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/kit_file_source.h"

KitStreamHandle KitOpenRawFile(std::string_view path);
// 0, or -1 for an unknown file.
int KitCloseRawFile(KitStreamHandle file);
// The position, -1 for an unknown file.
int64_t KitTellRawFile(KitStreamHandle file);
// Origin 0 start, 1 current, 2 end; 0, or -1 on error (unknown file, bad
// origin, a position before the start).
int KitSeekRawFile(KitStreamHandle file, int64_t offset, int origin);
// Items read (bytes read / itemSize).
size_t KitReadRawFile(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle file);
// -1 once a read met the end of the file (or for an unknown file), else 0.
int KitRawFileAtEnd(KitStreamHandle file);
// Always 1: plain opens complete at once.
int KitRawFileIdle(KitStreamHandle file);

// Plain folder search. The pattern's last element may hold "*" (any run) and
// "?" (one character), matched without regard to ASCII case; "*.*" matches
// every name. Names come sorted by name without regard to case, "." and ".."
// among them as a Windows search lists them.
KitSearchHandle KitRawFindFirst(std::string_view pattern, KitFindRecord& out);
int KitRawFindNext(KitSearchHandle search, KitFindRecord& out);
int KitRawFindClose(KitSearchHandle search);

// Wildcard match of one name against one pattern element, as above.
bool KitMatchWildcard(std::string_view pattern, std::string_view name);

// For tests: how many plain files are open.
int KitOpenRawFileCountForTest();
