// The order in which the map scene draws its characters and the upper tile
// layer: characters are bucketed by the screen row of their base (a few
// pixels per bucket) in three layers (below, normal, above), then walked
// bucket by bucket. Between the buckets of the normal layer the walk hands
// out row markers, at which the upper tile layer of one map row is drawn,
// so a character stands in front of the tiles of the rows above its feet.
// Sorting by bucketing keeps the cost linear in the number of characters.
#pragma once
#include <cstdint>
#include <vector>

// Character codes the walk returns besides map event indexes (0 and up).
inline constexpr int32_t kDrawCodeEnd = -1;
inline constexpr int32_t kDrawCodePlayer = -10;
// Follower k is kDrawCodeFirstFollower - k.
inline constexpr int32_t kDrawCodeFirstFollower = -11;
// Codes down to here address a follower view; only the first five exist.
inline constexpr int32_t kDrawCodeLastFollower = -19;
// A row marker is kDrawCodeRowMarkerBase - row; row -2 stands for a row
// above the map.
inline constexpr int32_t kDrawCodeRowMarkerBase = -1000;
inline constexpr int32_t kRowAboveTheMap = -2;
// Codes at or below this one are row markers.
inline constexpr int32_t kDrawCodeFirstRowMarker = -20;

// Pixels of screen height per bucket for a tile size: 16 -> 2, 32 -> 4,
// 40 -> 5, 48 -> 4 (so a tile row holds 8 buckets, 12 for 48-pixel tiles).
int RowUnitForChipSize(int chipSize);

class CharacterDrawOrder {
 public:
  static constexpr int kLayerCount = 3;

  // Fills the buckets from the map's live events, the player and the
  // followers, for the current screen, map, zoom and view mode.
  static void Start(CharacterDrawOrder& order);
  // The next code of the walk at a pixel row offset of the scroll: a map
  // event index, the player, a follower, a row marker, or kDrawCodeEnd once
  // every layer was walked (and on every later call).
  static int32_t Next(CharacterDrawOrder& order, int32_t rowOffsetPixels);

  // Per layer, the buckets of character codes in insertion order.
  std::vector<std::vector<int32_t>> buckets[kLayerCount];
  // The walk cursor.
  int32_t cursorBucket = 0;
  int32_t cursorElement = 0;
  int32_t cursorLayer = 0;
  bool cursorMarkerChecked = false;
  int32_t rowsToWalk = 0;
  // Pixels per bucket; set once, when the scene is built.
  int32_t rowUnit = 4;
  // Buckets added before row 0 when the map is zoomed.
  int32_t rowOffset = 0;
  // Buckets per tile row, and how many buckets the walk visits at most.
  int32_t perRow = 8;
  int32_t walkLimit = 0;
};
