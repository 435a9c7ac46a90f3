// Folder listings inside an archive with "?" and "*" patterns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/archive/archive_reader.h"

struct ArchiveSearchResult {
  std::string name;        // the stored name in UTF-8
  std::string storedName;  // the stored name in the archive's code page
  bool isFolder = false;
  uint64_t size = 0;
  uint64_t creationTime = 0;  // Windows file times, as stored
  uint64_t writeTime = 0;
};

// One running search; it remembers its folder, so the archive's current
// folder stays where it was.
struct ArchiveSearch {
  Archive* archive = nullptr;
  uint64_t folder = 0;
  std::string pattern;
  uint64_t next = 0;  // candidate index: the entries, then ".", then ".."
};

// Starts a search of "folder/pattern" (path in the archive's code page). 0
// with the first match, or -1 when the folder is absent or nothing matches.
int ArchiveFindFirst(Archive& archive, std::string_view searchPath, ArchiveSearch& search,
                     ArchiveSearchResult& result);
// 0 with the next match, or -1.
int ArchiveFindNext(ArchiveSearch& search, ArchiveSearchResult& result);
// The next candidate that matches, from search.next on.
int ArchiveFindNextEntry(ArchiveSearch& search, ArchiveSearchResult& result);
