// The folders start-up settles on, read by every part that builds a path.
#pragma once

#include <string>

// The game folder (where the executable's folder would be on Windows):
// absolute, "/" separators, ending in "/". Set by start-up; tests set it to
// their temporary game folders.
extern std::string gExeFolder;
// The data folder's name as given (default "Data/"), ending in "/".
extern std::string gDataFolder;
// gExeFolder followed by gDataFolder: the prefix of every data file path.
extern std::string gPathPrefix;
