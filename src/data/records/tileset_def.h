// Tilesets: the images a map is drawn with and the tag and flag bits of
// every chip, read from BasicData/TileSetData.dat.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTileSetImageCount = 32;
// Chip indexes 0-31 are the autotile slots; the base image's chips follow.
inline constexpr int kTileSetAutotileSlots = 32;
inline constexpr const char* kTileSetFileName = "BasicData/TileSetData.dat";
inline constexpr int kLatestTileSetFormat = 4;

struct TileSetDef {
  TileSetDef();

  std::string name;
  // [0] the base image, [1]-[31] the autotile images.
  std::array<std::string, kTileSetImageCount> imageNames;
  std::vector<uint8_t> chipTags;
  std::vector<int32_t> chipFlags;
};

// One default tileset.
std::vector<TileSetDef> InitTileSetList();

extern std::vector<TileSetDef> gTileSets;
// 1-4, from the file's version byte; 4 until a file is read.
extern int gTileSetFormat;

// Reads gPathPrefix + "BasicData/TileSetData.dat" into gTileSets, exactly
// the file's count of tilesets. 1 when loaded; 0 when missing or of an
// unknown version (no message, gTileSets unchanged) or damaged (a box; the
// tilesets read stay, the list keeps those it held past the damaged one up
// to the file's count, and none is added after the damaged one).
int LoadTileSets();

// One tileset record of format gTileSetFormat from gDataStream, turned into
// the layout of the latest format. False when the stream ran out or a
// count cannot be right (the stream is then damaged).
bool ReadTileSet(TileSetDef& tileSet);
