// Writes BasicData/TileSetData.dat in formats 1 to 4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/scrambled_file_writer.h"

struct TileSetRecord {
  std::string name;
  // Written as the format stores them (8, 16 or 32 names): missing names
  // are written empty, extra ones dropped.
  std::vector<std::string> imageNames;
  // As stored: with 8 (formats 1, 2), 16 (format 3) or 32 (format 4)
  // autotile entries before the base chips.
  std::vector<uint8_t> chipTags;
  std::vector<int32_t> chipFlags;  // one byte each in format 1
  uint8_t separator = 0xFF;
};

struct TileSetFileContent {
  int format = 4;
  std::vector<TileSetRecord> tileSets;
  std::optional<uint8_t> versionByte;  // none: 206 + format
  uint8_t trailer = 207;
};

// How many image names a format stores.
int TileSetImageNameCount(int format);

std::vector<uint8_t> WriteTileSetBody(const TileSetFileContent& content);
std::vector<uint8_t> WriteTileSetFile(const TileSetFileContent& content, ScrambledFileOptions options);
