// Game.ini files for fixtures: the runtime's own formatting of the settings
// globals, and files as a player might edit them by hand.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The bytes WriteGameIni would write for the current settings globals.
std::string GameIniBytes(int32_t start, int32_t frameSkipMode);

// A hand-made file: key and value pairs in the given order.
struct HandMadeGameIni {
  std::vector<std::pair<std::string, std::string>> entries;
  bool header = true;            // "[DEFAULT]" first
  bool bareLineFeeds = false;    // LF rather than CR LF
  bool spacesAroundEquals = false;
  bool comments = false;         // a comment line before each key, one after each value
};
std::string HandMadeGameIniBytes(const HandMadeGameIni& ini);
