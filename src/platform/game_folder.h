// Where the game lives: the executable's path, the rule that picks the game
// folder, and the one change of the current folder into it at start-up.
#pragma once

#include <string>
#include <string_view>

// The data folder name the runtime uses when the command line names none.
inline constexpr std::string_view kDefaultDataFolderName = "Data";
// The extension of a data archive, "<data folder name>.vesk".
inline constexpr std::string_view kArchiveExtension = ".vesk";

// Absolute path of the running executable: /proc/self/exe, else argv0 made
// absolute (searched on PATH when it holds no "/"). Empty when neither works.
std::string PlatformExecutablePath(std::string_view argv0 = {});

// The rule behind PlatformExecutablePath, with every fact passed in so it can
// be tested: procLink is what /proc/self/exe reads (empty when unreadable).
std::string PlatformResolveExecutablePath(std::string_view procLink, std::string_view argv0,
                                          std::string_view currentFolder, std::string_view searchPath);

// The game folder: the executable's folder when it holds the data folder
// (dataFolderName, a trailing "/" allowed; empty means "Data") or the archive
// "<dataFolderName>.vesk", either matched ignoring ASCII letter case; else
// the current folder. Absolute, "/" separators, ending in "/".
std::string PlatformFindGameFolder(std::string_view exePath, std::string_view dataFolderName);

// The current folder, absolute, ending in "/"; "/" when it cannot be read.
std::string PlatformCurrentFolder();

// Changes the current folder into the game folder. Only the first successful
// call does so; every later call is refused (false, and a note in the log),
// because code that moves the whole process between folders breaks every
// relative path in use on other threads.
bool PlatformEnterGameFolder(std::string_view path);
