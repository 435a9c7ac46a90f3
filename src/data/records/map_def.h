// A loaded map file: properties, three tile layers and the map events.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/event_records.h"

inline constexpr int32_t kEmptyMapCell = 100000;
inline constexpr int kMapLayerCount = 3;
inline constexpr int32_t kDefaultMapWidth = 20;
inline constexpr int32_t kDefaultMapHeight = 15;
// A map stored without its layer data (a file, a save) has at most this
// many cells, each column counting as this many cells, since nothing in it
// pays for the layers it makes.
inline constexpr int64_t kMaxMapCellsWithoutLayerData = 16777216;
inline constexpr int64_t kLayerColumnCostInCells = 8;

struct MapProperties {
  MapProperties();

  std::string name;  // the catalogue's text for "なし" when made
  int32_t tileSetId = 0;
  int32_t width = kDefaultMapWidth;
  int32_t height = kDefaultMapHeight;
  int32_t eventCount = 0;
};

struct MapDef {
  MapDef();

  // Sizes the layers to width columns of height cells, all empty.
  void ResizeLayers();

  MapProperties properties;
  // layers[layer][x][y].
  std::array<std::vector<std::vector<int32_t>>, kMapLayerCount> layers;
  // Sorted by id; equal ids in file order.
  std::vector<MapEventDef> events;
};

// Reads gPathPrefix + fileName into mapDef. False after a message: an empty
// name or a missing file (mapDef unchanged), a file that is not a map or is
// damaged (mapDef holds default properties, no layers and no events).
bool LoadMapFile(MapDef& mapDef, std::string_view fileName);

// The properties block from gDataStream; false when damaged.
bool ReadMapProperties(MapProperties& properties);

// The index of the first event with that id, or -1.
int FindMapEventIndex(const MapDef& mapDef, int32_t eventId);
