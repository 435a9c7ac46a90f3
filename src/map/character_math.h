// Arithmetic on map and character positions that never overflows: grid
// positions and offsets come from event commands and saves, so sums are taken in
// 64 bits and stored back saturated.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

#include "runtime/start_globals.h"

// For products of values from saves and commands that may pass 64 bits.
__extension__ typedef __int128 Int128;

inline int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The remainder of v by a positive m, never negative: wraps a position
// that scrolled left of or above the map back into it.
inline int64_t PosMod(int64_t v, int64_t m) {
  const int64_t r = v % m;
  return r < 0 ? r + m : r;
}

// The drawn position (quarter pixels) of a grid position with its pixel
// offset: two half tiles make a tile of gChipSize pixels.
inline int64_t DrawnPositionOf(int32_t cell, int32_t offset) {
  return static_cast<int64_t>(cell) * gChipSize * 2 + 4 * static_cast<int64_t>(offset);
}
