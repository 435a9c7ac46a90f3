// Tile values, tile flags and the half-tile arithmetic shared by the tile
// queries, the passability tests and the character steps. Coordinates are
// 64-bit inside these rules: positions come from event commands and saves,
// and one step or footprint column past the int32 range must not overflow.
#pragma once
#include <algorithm>
#include <cstdint>

// Cell values below this are base-tileset chips (index = value + 32); from
// it on, autotile (value / 100000) - 1, so 100000 itself is empty.
inline constexpr int32_t kAutotileCellUnit = 100000;
inline constexpr int kBaseChipFirstIndex = 32;
inline constexpr int kEmptyTileIndex = 0;

// Tile flag bits.
inline constexpr int32_t kTileEdgeBottom = 0x1;  // under kTileQuarterRules: bottom-right quarter
inline constexpr int32_t kTileEdgeLeft = 0x2;    // bottom-left quarter
inline constexpr int32_t kTileEdgeRight = 0x4;   // top-right quarter
inline constexpr int32_t kTileEdgeTop = 0x8;     // top-left quarter
inline constexpr int32_t kTileEdgeBits = 0xF;    // all four: a wall
inline constexpr int32_t kTileAbove = 0x10;      // drawn above characters
inline constexpr int32_t kTileQuarterRules = 0x20;
inline constexpr int32_t kTileTranslucentLower = 0x40;
inline constexpr int32_t kTileCounter = 0x80;
inline constexpr int32_t kTileMiddlePriority = 0x100;
inline constexpr int32_t kTilePassDown = 0x200;  // the layer below decides too

inline constexpr int kTopLayer = 2;

inline int TileIndexOfCell(int32_t value) {
  if (value < kAutotileCellUnit) return value + kBaseChipFirstIndex;
  return value / kAutotileCellUnit - 1;
}

// The edge bit of a straight direction, 0 for the others.
inline int32_t EdgeBitOf(int d) {
  switch (d) {
    case 2:
      return kTileEdgeBottom;
    case 4:
      return kTileEdgeLeft;
    case 6:
      return kTileEdgeRight;
    case 8:
      return kTileEdgeTop;
    default:
      return 0;
  }
}

// C remainders: a negative odd value is neither even nor odd, so every
// parity rule skips it.
inline bool IsEven(int64_t v) { return v % 2 == 0; }
inline bool IsOdd(int64_t v) { return v % 2 == 1; }

// v brought into 0..size - 1 (size >= 1). Most values already lie there,
// which skips the divisions.
inline int64_t WrapInto(int64_t v, int64_t size) {
  if (v >= 0 && v < size) return v;
  return (size + v % size) % size;
}

// The half-tile columns and rows of a map (twice its size in tiles; a map
// without size counts as one tile).
inline int64_t HalfTileSpan(int32_t tiles) { return 2 * static_cast<int64_t>(std::max<int32_t>(1, tiles)); }

// The step offsets of numpad direction d by s half tiles.
inline int64_t StepDx(int d, int64_t s) { return (d == 3 || d == 6 || d == 9) ? s : (d == 1 || d == 4 || d == 7) ? -s : 0; }
inline int64_t StepDy(int d, int64_t s) { return (d >= 1 && d <= 3) ? s : (d >= 7 && d <= 9) ? -s : 0; }
