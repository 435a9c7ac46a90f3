// Reading a whole game file into memory: the one place through which the
// data streams read files, so that the archive-aware file layer can take
// over here alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Reads the whole file at path (relative to the current folder; "\" or "/").
// False when it is missing or unreadable; out is then empty.
bool LoadWholeFile(std::string_view path, std::vector<uint8_t>& out);

// True when path names a plain file on disk and the file source reads that
// file for it, i.e. one that can be renamed; false for a file served from an
// archive, even when a plain file of the same path exists.
bool IsPlainDiskFile(std::string_view path);
