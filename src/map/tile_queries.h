// The tile queries in 64-bit coordinates, for the map's own rules: a step
// target or a footprint column may lie one past the int32 range.
#pragma once
#include <cstdint>

class MapState;

// The tile index at a half-tile point (always wrapped into the map); a
// cell the layers do not hold reads as empty.
int TileIndexAt(const MapState& map, int64_t x, int64_t y, int layer);
// MapState::IsPassable.
bool IsPassableAt(const MapState& map, int64_t x, int64_t y, int d, int s, bool tall);
