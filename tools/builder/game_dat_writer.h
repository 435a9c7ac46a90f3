// Writes Game.dat: setting bytes, strings, setting values and the end
// marker at the offset the file stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/scrambled_file_writer.h"

struct GameDatContent {
  std::vector<uint8_t> settingBytes;
  std::vector<std::string> strings;  // bytes as stored (UTF-8 or a code page)
  std::vector<int16_t> settingValues;
  uint8_t endMarker = 0xC2;
  // The stored end offset; none: the offset right after the two skipped
  // positions, where the marker is written.
  std::optional<int32_t> endOffset;
};

// The runtime's own defaults with the stored screen size in use (byte 21
// = 1), title "Demo", data version 10000 and editor version 0.
GameDatContent DefaultGameDat();

// The body after the 10-byte header.
std::vector<uint8_t> WriteGameDatBody(const GameDatContent& content);
// The whole file; options.kind is taken as Game.dat whatever it says.
std::vector<uint8_t> WriteGameDat(const GameDatContent& content, ScrambledFileOptions options);
