#include "shell/run/character_draw_order.h"

#include <algorithm>

#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

namespace {

constexpr int kLayerNormal = 1;
constexpr int kLayerAbove = 2;
// The map drawer leaves here the first map row it drew (above the screen
// when the map is zoomed or seen in view mode 1).
constexpr int kMapDrawStartRow = 1;
constexpr int kUnzoomedPercent = 100;
// Tile rows the walk looks past the bottom of the screen.
constexpr int kExtraWalkRows = 30;
constexpr int kZoomedWalkRowsScale = 3000;
constexpr int kZoomedRowsScale = 200;
// Tile rows of buckets added below a map not taller than the screen.
constexpr int kShortMapExtraRows = 2;
// The most tile rows above the map the buckets reach: a picture-tile range
// spans at most 150 rows, and a zoom centre far off the screen (a save or
// a command may set any) must not size the buckets by its distance.
constexpr int64_t kMostRowsAbove = 152;

struct DrawGeometry {
  int tile = 32;
  int screenHeight = 480;
  int zoom = kUnzoomedPercent;
  int rows = 0;  // R: tile rows the screen shows, plus two
  bool cullingOff = false;
};

// The buckets kept above row 0 for a drawn range that starts at startRow.
int32_t RowOffsetAbove(int32_t startRow, int tile, const CharacterDrawOrder& order) {
  const int64_t offset = -int64_t{startRow} * tile / order.rowUnit;
  return static_cast<int32_t>(std::clamp<int64_t>(offset, 0, kMostRowsAbove * order.perRow));
}

int ScreenHeightInGamePixels() { return gScreenHeight / std::max(1, static_cast<int>(gScreenScale)); }

// Places one character into its layer's bucket for the base row, unless it
// lies outside the buckets or (when culled) below the rows the walk shows.
void Place(CharacterDrawOrder& order, const DrawGeometry& g, int layer, int32_t code, int32_t baseRow,
           int32_t chipHeight, bool cull) {
  auto& table = order.buckets[layer];
  const int32_t n = static_cast<int32_t>(table.size()) - 1 - order.rowOffset;
  if (n <= 0) return;
  const int32_t b = (baseRow / order.rowUnit) % n + order.rowOffset;
  if (b < 0) return;
  if (cull && !g.cullingOff && (b - order.rowOffset) > (chipHeight / g.tile + g.rows) * order.perRow) return;
  table[static_cast<size_t>(b)].push_back(code);
}

int32_t RowMarker(const CharacterDrawOrder& order, int32_t bucket, int32_t offset) {
  const int tile = std::max(1, static_cast<int>(gChipSize));
  const int32_t rowInBuckets = (bucket - order.rowOffset) / order.perRow;
  int32_t row;
  if (offset >= 0 && offset < order.rowUnit) {
    row = rowInBuckets - 1 + (offset - order.rowUnit) / tile;
  } else if (bucket < order.rowOffset) {
    row = rowInBuckets + offset / tile - 1;
  } else {
    row = rowInBuckets + (offset - order.rowUnit) / tile;
  }
  if (gMapState.loopY && MapState::Height(gMapState) > 0) {
    while (row < 0) row += MapState::Height(gMapState);
  }
  if (row <= -1) row = kRowAboveTheMap;
  return kDrawCodeRowMarkerBase - row;
}

}  // namespace

int RowUnitForChipSize(int chipSize) {
  switch (chipSize) {
    case 16:
      return 2;
    case 40:
      return 5;
    default:  // 32 and 48
      return 4;
  }
}

void CharacterDrawOrder::Start(CharacterDrawOrder& order) {
  DrawGeometry g;
  // The tile size the game runs with; Game.dat's byte may hold any value.
  g.tile = std::max(1, static_cast<int>(gChipSize));
  g.screenHeight = ScreenHeightInGamePixels();
  const int h = g.screenHeight;
  const int t = g.tile;
  order.rowUnit = std::max(1, order.rowUnit);
  order.perRow = std::max(1, t / order.rowUnit);
  g.rows = h / t + 2;
  int32_t n = order.perRow * (MapState::Height(gMapState) + 1);
  int32_t& startRow = gRuntimeState.gMapDrawRange[kMapDrawStartRow];
  const bool zoomed = gSystemState.tileDrawValue == 1;
  g.zoom = std::max(1, static_cast<int>(gMapState.viewZoom));
  if (zoomed) {
    startRow = std::min(startRow, -1);
    order.rowOffset = RowOffsetAbove(startRow, t, order);
    g.rows = std::max(g.rows, h * kUnzoomedPercent / g.zoom / t + kZoomedRowsScale / g.zoom);
  }
  if (gSystemState.systemValue121 == 1) {
    startRow = std::min(startRow, -1);
    order.rowOffset = RowOffsetAbove(startRow, t, order);
    g.rows = h * kUnzoomedPercent / g.zoom / t + kZoomedRowsScale / g.zoom;
  }
  if (MapState::Height(gMapState) <= h / t) n += kShortMapExtraRows * (t / order.rowUnit);
  n = std::max(1, n);
  for (auto& table : order.buckets) {
    table.clear();
    table.resize(static_cast<size_t>(n + 1 + order.rowOffset));
  }
  order.rowsToWalk = g.rows + 1;
  int walkRows = h / t + kExtraWalkRows;
  if (zoomed) walkRows = std::max(walkRows, h * kUnzoomedPercent / g.zoom / t + kZoomedWalkRowsScale / g.zoom);
  order.walkLimit = walkRows * t / order.rowUnit;
  order.cursorBucket = 0;
  order.cursorElement = 0;
  order.cursorLayer = 0;
  order.cursorMarkerChecked = false;

  // A zoomed map that does not loop vertically shows rows the culling test
  // does not know about: everything is placed.
  g.cullingOff = zoomed && gMapState.viewZoom != kUnzoomedPercent && !gMapState.loopY;

  const auto& events = gMapState.events;
  const auto baseRow = [](const Game_Character& c) { return Game_Character::ScreenBaseY(c); };
  // Nothing draws below the other characters: the first layer stays empty.
  for (size_t i = 0; i < events.size(); ++i) {
    const Game_Event& e = events[i];
    if (e.drawOnTop == 0) Place(order, g, kLayerNormal, static_cast<int32_t>(i), baseRow(e), e.cellHeight, true);
  }
  const int playerLayer = gPlayer.drawOnTop != 0 ? kLayerAbove : kLayerNormal;
  for (int k = kFollowerCount - 1; k >= 0; --k) {
    const Game_Character& follower = gPlayer.followers[static_cast<size_t>(k)];
    Place(order, g, playerLayer, kDrawCodeFirstFollower - k, std::max(0, baseRow(follower)), follower.cellHeight,
          true);
  }
  // The player is always drawn, wherever the scroll puts it.
  Place(order, g, playerLayer, kDrawCodePlayer, std::max(0, baseRow(gPlayer)), gPlayer.cellHeight, false);
  for (size_t i = 0; i < events.size(); ++i) {
    const Game_Event& e = events[i];
    if (e.drawOnTop != 0) Place(order, g, kLayerAbove, static_cast<int32_t>(i), baseRow(e), e.cellHeight, true);
  }
}

int32_t CharacterDrawOrder::Next(CharacterDrawOrder& order, int32_t rowOffsetPixels) {
  const int32_t phase = (order.perRow - (rowOffsetPixels / order.rowUnit) % order.perRow) % order.perRow;
  while (order.cursorLayer < kLayerCount) {
    const auto& table = order.buckets[order.cursorLayer];
    const int32_t limit = std::min(static_cast<int32_t>(table.size()), order.walkLimit);
    if (order.cursorBucket >= limit) {
      ++order.cursorLayer;
      order.cursorBucket = 0;
      order.cursorElement = 0;
      order.cursorMarkerChecked = false;
      continue;
    }
    if (order.cursorLayer == kLayerNormal && !order.cursorMarkerChecked) {
      order.cursorMarkerChecked = true;
      if (order.cursorBucket % order.perRow == phase) return RowMarker(order, order.cursorBucket, rowOffsetPixels);
    }
    const auto& bucket = table[static_cast<size_t>(order.cursorBucket)];
    if (order.cursorElement < static_cast<int32_t>(bucket.size())) {
      return bucket[static_cast<size_t>(order.cursorElement++)];
    }
    ++order.cursorBucket;
    order.cursorElement = 0;
    order.cursorMarkerChecked = false;
  }
  return kDrawCodeEnd;
}
