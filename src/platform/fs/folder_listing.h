// Plain folder listings in a fixed order: by name without regard to ASCII
// letter case, comparing the upper-cased bytes (names equal but for case in
// byte order), so that what a game sees never depends on the order the file
// system keeps and agrees with the order of an archive's tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PlatformFolderEntry {
  std::string name;
  bool isFolder = false;
  uint64_t size = 0;
  // Seconds and nanoseconds since 1970-01-01 UTC.
  int64_t lastWriteSeconds = 0;
  uint32_t lastWriteNanoseconds = 0;
  int64_t changeSeconds = 0;
  uint32_t changeNanoseconds = 0;
};

// The entries of a folder ("." and ".." left out), sorted as above. The
// folder is found through the resolver. Empty when it cannot be read.
std::vector<PlatformFolderEntry> PlatformListFolder(std::string_view folder);

// The order of the listings: true when a sorts before b.
bool PlatformNameLess(std::string_view a, std::string_view b);

// ASCII-only case-insensitive equality.
bool PlatformNameEqualsIgnoringCase(std::string_view a, std::string_view b);
