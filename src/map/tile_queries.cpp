// Which tile stands at a half-tile point, and what its flags allow: the
// step test across tile edges and quarters, the wall test of a point, the
// counter test and the tag under a footprint. These run for every step
// attempt of every character each frame: no allocation, and each layer of
// a column is read at most once per walk.
#include "map/tile_queries.h"

#include <algorithm>

#include "data/records/game_info.h"
#include "map/map_state.h"
#include "map/tile_rules.h"

namespace {

// The tile that decides a column, found from a layer downward: empty cells
// are skipped; when every layer is empty, index 0 itself decides (with
// layer -1: nothing lies below it).
struct DecidingTile {
  int index;
  int layer;
};

DecidingTile FindDecidingTile(const MapState& map, int64_t x, int64_t y, int fromLayer) {
  for (int layer = fromLayer; layer >= 0; --layer) {
    const int index = TileIndexAt(map, x, y, layer);
    if (index != kEmptyTileIndex) return {index, layer};
  }
  return {kEmptyTileIndex, -1};
}

// The flags of a tile index; false when the list does not cover it.
bool FlagsOf(const MapState& map, int index, int32_t& flags) {
  if (index < 0 || static_cast<size_t>(index) >= map.tileFlags.size()) return false;
  flags = map.tileFlags[static_cast<size_t>(index)];
  return true;
}

// Under the quarter rules the low four bits mark blocked quarters of the
// tile; column c and row r pick the quarter.
bool QuarterBlocks(int32_t f, int64_t c, int64_t r) {
  if (IsEven(c)) return (IsOdd(r) && (f & kTileEdgeLeft) != 0) || (IsEven(r) && (f & kTileEdgeTop) != 0);
  if (IsOdd(c)) return (IsEven(r) && (f & kTileEdgeRight) != 0) || (IsOdd(r) && (f & kTileEdgeBottom) != 0);
  return false;
}

// Whether one tile's flags let a footprint at (x, y) leave or enter in
// direction d through its column i (0 the left, 1 the right).
bool TilePasses(int32_t f, int64_t x, int64_t y, int d, int s, int i) {
  if ((f & kTileQuarterRules) != 0) {
    if (s == 2 && (f & kTileEdgeBits) != 0) return false;
    return !QuarterBlocks(f, x + i, y + 1);
  }
  if (d == 6 && i == 0 && (f & kTileEdgeRight) != 0 && IsOdd(x)) return false;
  if (d == 4 && i == 1 && (f & kTileEdgeLeft) != 0 && IsOdd(x)) return false;
  const int32_t edge = EdgeBitOf(d);
  if (s == 1 && (f & edge) != 0) {
    if ((d == 6 || d == 4) && i == 0 && IsEven(x)) return false;
    if (d == 2 && IsEven(y)) return false;
    if (d == 8 && IsOdd(y)) return false;
  }
  if (s == 2 && (f & edge) != 0) return false;
  return (f & kTileEdgeBits) != kTileEdgeBits;
}

}  // namespace

int TileIndexAt(const MapState& map, int64_t x, int64_t y, int layer) {
  if (layer < 0 || layer >= kMapLayerCount) return kEmptyTileIndex;
  const int64_t wx = WrapInto(x, HalfTileSpan(MapState::Width(map))) / 2;
  const int64_t wy = WrapInto(y, HalfTileSpan(MapState::Height(map))) / 2;
  // The layers and the size agree wherever the map is set up or loaded; a
  // cell they do not hold reads as empty rather than past a column.
  const auto& columns = map.mapDef.layers[static_cast<size_t>(layer)];
  if (static_cast<uint64_t>(wx) >= columns.size()) return kEmptyTileIndex;
  const auto& column = columns[static_cast<size_t>(wx)];
  if (static_cast<uint64_t>(wy) >= column.size()) return kEmptyTileIndex;
  return TileIndexOfCell(column[static_cast<size_t>(wy)]);
}

bool IsPassableAt(const MapState& map, int64_t x, int64_t y, int d, int s, bool tall) {
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  const int64_t rows = HalfTileSpan(MapState::Height(map));
  if (map.loopX == 0 && (x < 0 || x >= columns - 1)) return false;
  if (map.loopY == 0 && (y < (tall ? -1 : 0) || y >= rows - 1)) return false;
  for (int i = 0; i < 2; ++i) {
    const int64_t c = x + i;
    const int64_t r = y + 1;
    int fromLayer = kTopLayer;
    for (;;) {
      const DecidingTile tile = FindDecidingTile(map, c, r, fromLayer);
      int32_t f = 0;
      if (!FlagsOf(map, tile.index, f)) return false;
      if (!TilePasses(f, x, y, d, s, i)) return false;
      if ((f & kTilePassDown) == 0 || tile.layer <= 0) break;
      fromLayer = tile.layer - 1;
    }
  }
  return true;
}

int MapState::TileAt(const MapState& map, int32_t x, int32_t y, int layer) { return TileIndexAt(map, x, y, layer); }

bool MapState::IsPassable(const MapState& map, int32_t x, int32_t y, int d, int stepSize, bool tall) {
  return IsPassableAt(map, x, y, d, stepSize, tall);
}

bool MapState::IsPointPassable(const MapState& map, int32_t x, int32_t y) {
  if (map.loopX == 0 && (x < 0 || x >= HalfTileSpan(MapState::Width(map)))) return false;
  if (map.loopY == 0 && (y < 0 || y >= HalfTileSpan(MapState::Height(map)))) return false;
  int fromLayer = kTopLayer;
  while (fromLayer >= 0) {
    const DecidingTile tile = FindDecidingTile(map, x, y, fromLayer);
    int32_t f = 0;
    if (!FlagsOf(map, tile.index, f)) return false;
    if ((f & kTileEdgeBits) == kTileEdgeBits) return false;
    if ((f & kTilePassDown) == 0) {
      if ((f & kTileQuarterRules) != 0) return !QuarterBlocks(f, x, y);
      if ((f & kTileAbove) == 0) return true;
    }
    fromLayer = tile.layer - 1;
  }
  return true;
}

bool MapState::IsCounterAt(const MapState& map, int32_t x, int32_t y) {
  if (map.mapNumber < 0) return false;
  const auto isCounter = [&map](int64_t px, int64_t py, int layer) {
    int32_t f = 0;
    return FlagsOf(map, TileIndexAt(map, px, py, layer), f) && (f & kTileCounter) != 0;
  };
  const bool twoHalfTileSteps = CharacterSettingByte(kSettingByteStepSize) == 1;
  for (int layer = kTopLayer; layer >= 0; --layer) {
    if (twoHalfTileSteps) {
      if (isCounter(x, y, layer)) return true;
      continue;
    }
    for (int64_t py = y; py <= static_cast<int64_t>(y) + 1; ++py) {
      for (int64_t px = static_cast<int64_t>(x) - 1; px <= static_cast<int64_t>(x) + 1; ++px) {
        if (isCounter(px, py, layer)) return true;
      }
    }
  }
  return false;
}

int MapState::TileTagAt(const MapState& map, int32_t x, int32_t y) {
  if (map.mapNumber < 0) return 0;
  const auto tagOf = [&map](int index) {
    return index >= 0 && static_cast<size_t>(index) < map.tileTags.size() ? map.tileTags[static_cast<size_t>(index)]
                                                                          : 0;
  };
  const int64_t feet = static_cast<int64_t>(y) + 1;
  for (int layer = kTopLayer; layer >= 0; --layer) {
    const int a = tagOf(TileIndexAt(map, x, feet, layer));
    const int b = tagOf(TileIndexAt(map, static_cast<int64_t>(x) + 1, feet, layer));
    if (a != 0 || b != 0) return std::max(a, b);
  }
  return 0;
}
