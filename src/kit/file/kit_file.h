// The kit's file operations: files and folder searches by kit handle, read
// through the installed file source (kit/kit_file_source.h), so archives are
// searched too once the data layer has installed its source.
//
// File and search handles are kit handles (kind kFile): never 0, never
// reused; -1 and unknown handles are harmless. KitDeleteHandle closes a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/kit_file_source.h"

// Opens a file for reading. Paths are UTF-8, absolute or relative to the
// kit's current folder, with "/" or "\". A handle, or 0 when the file is not
// found (or no handle is free). flags is kept for callers and unused.
int KitOpenFile(std::string_view path, int flags = 0);
// The size of the file through the same road; -1 when it cannot be opened.
int64_t KitGetFileSize(std::string_view path);
// Reads up to count bytes; the number read.
size_t KitReadFile(void* buffer, size_t count, int file);
// Origin 0 start, 1 current, 2 end; 0, or -1 on error.
int KitSeekFile(int file, int64_t offset, int origin);
// The position, or -1.
int64_t KitTellFile(int file);
// -1 once a read met the end (or for no file), else 0.
int KitFileAtEnd(int file);

// Folder search: a handle with the first match in record, or -1.
int KitFindFirst(std::string_view pattern, KitFindRecord* record);
// 0 with the next match, else -1.
int KitFindNext(int search, KitFindRecord* record);
// 0, or -1 for no search.
int KitFindClose(int search);
