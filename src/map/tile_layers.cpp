// The three tile layers drawn in three passes a frame: pass 0 below the
// characters, pass 1 one map row at a time between them, pass 2 above
// them. Within a cell the layers go bottom-up; a tile whose priority is
// above the pass stops the cell, and the per-cell mark lets a later pass
// go on from there, so every layer of a cell is drawn exactly once a frame.
// This runs for every visible cell of every drawn frame: nothing allocates,
// no name is looked up, handles come straight from the cache's vectors.
#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "kit/render/kit_render.h"
#include "map/character_math.h"
#include "map/map_draw_kit.h"
#include "map/map_drawer.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/graphic_cache.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// gMapDrawRange's six values.
constexpr int kRangeStartColumn = 0;
constexpr int kRangeStartRow = 1;
constexpr int kRangeEndColumn = 2;
constexpr int kRangeEndRow = 3;
constexpr int kRangeColumnOffset = 4;
constexpr int kRangeRowOffset = 5;
// The tileset range starts one cell left of and above the screen; its
// cells sit this far into the per-cell arrays.
constexpr int32_t kTilesetStart = -1;
constexpr int32_t kTilesetColumnOffset = 1;
constexpr int32_t kTilesetRowOffset = 2;
// The range reaches one more cell when this many pixels would otherwise be
// uncovered at the far edge.
constexpr int32_t kRangeEdgePixels = 32;
// Picture-tile ranges: extra rows above the screen, at most this many
// cells per axis.
constexpr int32_t kPictureRowsAbove = 10;
constexpr int32_t kPictureRangeCells = 150;
constexpr int32_t kPictureRangeReach = 300;
// Autotile cells stop at autotile 31; 1 is the empty autotile.
constexpr int32_t kAutotileCellLimit = 3'300'000;
constexpr int32_t kEmptyAutotile = 1;
constexpr int32_t kFirstAutotile = 2;
constexpr int32_t kMaxQuarterShape = 4;
// Picture-tile values that draw nothing, and the offset of base chips into
// the picture tiles.
constexpr int32_t kPictureBlankA = 100000;
constexpr int32_t kPictureBlankB = 104444;
constexpr int32_t kPictureChipOffset = 33;
constexpr int32_t kPictureSkipFirst = 100000;
constexpr int32_t kPictureSkipLast = 199999;
constexpr int32_t kCellSizeWidthUnit = 10000;
constexpr int32_t kNeutralZoom = 100;
constexpr int32_t kOpaque = 255;
constexpr int32_t kTransparent = 1;
// layerDrawValue: masking off, on.
constexpr int32_t kMaskOffA = -1;
constexpr int32_t kMaskOffB = 0;
constexpr int32_t kMaskOn = 1;
constexpr int32_t kPictureTileMode = 1;
constexpr int32_t kSmoothScaling = 1;

int ToInt(double v) {
  return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// What a frame's passes share: the map, the screen and how chips reach the
// drawing surface.
struct TileFrame {
  const std::array<std::vector<std::vector<int32_t>>, kMapLayerCount>* layers;
  int32_t chip;
  int64_t width;
  int64_t height;
  bool loopX;
  bool loopY;
  int64_t columnBase;
  int64_t rowBase;
  int32_t shiftX;
  int32_t shiftY;
  // Drawing is plain at scale 1 and zoom 100, else stretched.
  bool plain;
  bool smooth;
  int32_t scale;
  int32_t zoom;
  int32_t centreX;
  int32_t centreY;
};

TileFrame MakeFrame(const MapDrawer& drawer) {
  const MapState& map = gMapState;
  TileFrame f;
  f.layers = drawer.layers != nullptr ? drawer.layers : &map.mapDef.layers;
  f.chip = std::max<int32_t>(1, gChipSize);
  f.width = MapState::Width(map);
  f.height = MapState::Height(map);
  f.loopX = map.loopX != 0;
  f.loopY = map.loopY != 0;
  f.columnBase = drawer.pixelScrollX / f.chip;
  f.rowBase = drawer.pixelScrollY / f.chip;
  f.shiftX = drawer.pixelScrollX % f.chip;
  f.shiftY = drawer.pixelScrollY % f.chip;
  f.scale = std::max<int32_t>(1, gScreenScale);
  f.zoom = map.viewZoom;
  f.plain = f.scale == 1 && f.zoom == kNeutralZoom;
  f.smooth = gSystemState.systemValue122 == kSmoothScaling;
  f.centreX = map.viewZoomX;
  f.centreY = map.viewZoomY;
  return f;
}

// The value of a cell; a cell the layers do not hold reads as empty.
int32_t CellValue(const TileFrame& f, int layer, int64_t column, int64_t row) {
  const auto& columns = (*f.layers)[static_cast<size_t>(layer)];
  if (static_cast<uint64_t>(column) >= columns.size()) return kAutotileCellUnit;
  const std::vector<int32_t>& cells = columns[static_cast<size_t>(column)];
  if (static_cast<uint64_t>(row) >= cells.size()) return kAutotileCellUnit;
  return cells[static_cast<size_t>(row)];
}

// A surface coordinate moved by the map zoom about its centre.
double Zoomed(double p, int32_t centre, const TileFrame& f) {
  return p + (p - static_cast<double>(centre) * f.scale) * (f.zoom - kNeutralZoom) / kNeutralZoom;
}

// Draws a size × size image at game pixel (x, y). Unzoomed, a pixel past
// the int range is off the screen and stays there when saturated; zoomed,
// the exact pixel goes into the zoom, which may bring it onto the screen.
void DrawChip(const TileFrame& f, int64_t x, int64_t y, int32_t size, int handle) {
  if (f.plain) {
    gMapDrawKit.drawImage(SaturateToInt32(x), SaturateToInt32(y), handle, kTransparent);
    return;
  }
  const double x1 = Zoomed(static_cast<double>(x) * f.scale, f.centreX, f);
  const double y1 = Zoomed(static_cast<double>(y) * f.scale, f.centreY, f);
  const double x2 = Zoomed((static_cast<double>(x) + size) * f.scale, f.centreX, f);
  const double y2 = Zoomed((static_cast<double>(y) + size) * f.scale, f.centreY, f);
  if (f.smooth) {
    gMapDrawKit.drawImageStretchedF(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                    static_cast<float>(y2), handle, kTransparent);
  } else {
    gMapDrawKit.drawImageStretched(ToInt(x1), ToInt(y1), ToInt(x2), ToInt(y2), handle, kTransparent);
  }
}

// The game pixel of a range cell, before the zoom. A zoom centre far off
// puts the picture range's cells so far out that their pixel lies past the
// int range; the zoom can still move them onto the screen, so the pixel is
// kept whole.
int64_t ScreenPosition(int32_t cell, int32_t chip, int32_t shift) { return int64_t{cell} * chip - shift; }

const std::vector<int>* EntryOf(int32_t entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= gGraphicCache.entries.size()) return nullptr;
  return &gGraphicCache.entries[static_cast<size_t>(entry)];
}

uint8_t PriorityOf(const MapDrawer& drawer, int64_t index) {
  if (index < 0 || static_cast<uint64_t>(index) >= drawer.priorities.size()) return kPriorityBelow;
  return drawer.priorities[static_cast<size_t>(index)];
}

void ApplyLayerMask() {
  if (gMaskScreen.on == 0) return;
  const int32_t value = gSystemState.layerDrawValue;
  if (value == kMaskOffA || value == kMaskOffB) {
    gMapDrawKit.enableMaskBuffer(0);
  } else if (value == kMaskOn) {
    gMapDrawKit.enableMaskBuffer(1);
  }
}

// A cell value below 0 cannot be drawn: the report, then the end of the
// program. The exit seam may return, so the caller stops the frame's pass.
void ReportNegativeCell(int32_t value, int layer, int64_t column, int64_t row) {
  const std::string line = FormatMapMessage(LocalizeMessage("　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)"),
                                            {value, layer + 1, column, row});
  ReportRuntimeError(true, LocalizeMessage("【エラー】"),
                     LocalizeMessage("存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください"),
                     line);
  ExitProgram(1);
}

// The four quarters of an autotile cell, each from its shape row and the
// current animation frame.
void DrawAutotile(const MapDrawer& drawer, const TileFrame& f, int32_t v, size_t slot, int64_t x, int64_t y) {
  const std::vector<int>* cells = EntryOf(drawer.autotileEntries[slot]);
  if (cells == nullptr) return;
  const int64_t g = std::max<int32_t>(1, drawer.autotileFrames[slot]);
  const int64_t m = drawer.animationCounter % g;
  const int32_t h = f.chip / 2;
  const int32_t digits[4] = {v / 1000 % 10, v / 100 % 10, v / 10 % 10, v % 10};
  for (int q = 0; q < 4; ++q) {
    const int64_t d = digits[q];
    if (d > kMaxQuarterShape) continue;
    const int64_t r = q / 2;
    const int64_t c = q % 2;
    const int64_t element = 2 * (m + g * (2 * d + r)) + c + 1;
    if (element < 1 || static_cast<uint64_t>(element) >= cells->size()) continue;
    DrawChip(f, x + c * h, y + r * h, h, (*cells)[static_cast<size_t>(element)]);
  }
}

// Draws one screen row of the tileset layers for the pass; false when the
// pass must end (the row lies outside the arrays, or a cell was fatal).
bool DrawTileRow(MapDrawer& drawer, const TileFrame& f, const int32_t* range, int pass, int32_t r) {
  const int64_t slotRow = static_cast<int64_t>(r) + range[kRangeRowOffset];
  if (slotRow < 0 || slotRow >= kDrawSlotSide) return false;
  const int64_t mapRow = f.rowBase + r;
  const int64_t row = PosMod(mapRow, f.height);
  const int64_t y = ScreenPosition(r, f.chip, f.shiftY);
  const std::vector<int>* base = EntryOf(drawer.baseEntry);
  const int64_t baseCells = base != nullptr ? static_cast<int64_t>(base->size()) - 1 : 0;
  for (int32_t c = range[kRangeStartColumn]; c < range[kRangeEndColumn]; ++c) {
    const int64_t slotColumn = static_cast<int64_t>(c) + range[kRangeColumnOffset];
    if (slotColumn < 0 || slotColumn >= kDrawSlotSide) continue;
    const int64_t mapColumn = f.columnBase + c;
    if (!f.loopX && (mapColumn < 0 || mapColumn >= f.width)) continue;
    const int64_t column = PosMod(mapColumn, f.width);
    const int64_t x = ScreenPosition(c, f.chip, f.shiftX);
    int32_t& mark = drawer.drawnLayer[static_cast<size_t>(slotRow * kDrawSlotSide + slotColumn)];
    for (int layer = mark + 1; layer < kMapLayerCount; ++layer) {
      const int32_t v = CellValue(f, layer, column, row);
      if (v < 0) {
        ReportNegativeCell(v, layer, mapColumn, mapRow);
        return false;
      }
      if (v < kAutotileCellUnit) {
        if (v >= baseCells) continue;
        if (PriorityOf(drawer, static_cast<int64_t>(v) + kBaseChipFirstIndex) > pass) break;
        mark = layer;
        DrawChip(f, x, y, f.chip, (*base)[static_cast<size_t>(v) + 1]);
        continue;
      }
      const int32_t k = v / kAutotileCellUnit;
      if (PriorityOf(drawer, k - 1) > pass) break;
      if (v >= kAutotileCellLimit || k == kEmptyAutotile) continue;
      const size_t slot = static_cast<size_t>(k - kFirstAutotile);
      if (drawer.autotilePresent[slot] == 0) continue;
      mark = layer;
      DrawAutotile(drawer, f, v, slot, x, y);
    }
  }
  return true;
}

void ComputeTilesetRange(int32_t* range) {
  const int32_t scale = std::max<int32_t>(1, gScreenScale);
  const int32_t chip = std::max<int32_t>(1, gChipSize);
  const auto end = [&](int32_t screen) {
    const int32_t pixels = screen / scale;
    int32_t e = pixels / chip + (pixels % chip > 0 ? 1 : 0) + 1;
    if (pixels - e * chip + kRangeEdgePixels > 0) ++e;
    return e;
  };
  range[kRangeStartColumn] = kTilesetStart;
  range[kRangeStartRow] = kTilesetStart;
  range[kRangeEndColumn] = end(gScreenWidth);
  range[kRangeEndRow] = end(gScreenHeight);
  range[kRangeColumnOffset] = kTilesetColumnOffset;
  range[kRangeRowOffset] = kTilesetRowOffset;
}

// Pass 1's screen row for a map row; false when nothing is drawn for it.
bool ByRowScreenRow(const TileFrame& f, const MapDrawer& drawer, const int32_t* range, int32_t row, int64_t top,
                    int32_t& r) {
  const int64_t screenRow = row - top / f.chip;
  if (screenRow > range[kRangeEndRow] || screenRow < std::numeric_limits<int32_t>::min()) return false;
  if (!f.loopY) {
    const int64_t mapRow = drawer.pixelScrollY / f.chip + screenRow;
    if (mapRow < 0 || mapRow >= f.height) return false;
  }
  r = static_cast<int32_t>(screenRow);
  return true;
}

bool RowOutsideMap(const TileFrame& f, int32_t r) {
  const int64_t mapRow = f.rowBase + r;
  return !f.loopY && (mapRow < 0 || mapRow >= f.height);
}

// ---- Picture-tile mode -----------------------------------------------------

void ComputePictureRange(int32_t* range) {
  const int64_t z = std::max<int32_t>(1, gMapState.viewZoom);
  const int64_t zl = std::min<int64_t>(z, kNeutralZoom);
  const int64_t k = kNeutralZoom / zl;
  const int64_t chip = std::max<int32_t>(1, gChipSize);
  const int64_t scale = std::max<int32_t>(1, gScreenScale);
  const auto axis = [&](int64_t screen, int64_t centre, int64_t rowsAbove, int32_t& start, int32_t& end) {
    int64_t s = ((z - kNeutralZoom) * centre / chip) / z - k - rowsAbove;
    int64_t e = (((screen / scale - centre) * kNeutralZoom / z + centre) / chip) + kPictureRangeReach / zl;
    if (screen - (chip * z * e) / kNeutralZoom + kRangeEdgePixels > 0) e += 1 + k;
    if (e - s > kPictureRangeCells - 1) {
      const int64_t middle = (s + e) / 2;
      s = middle - kPictureRangeCells / 2;
      e = middle + kPictureRangeCells / 2;
    }
    e = std::min(e, s + kPictureRangeCells - 1);
    start = SaturateToInt32(s);
    end = SaturateToInt32(e);
  };
  axis(gScreenWidth, gMapState.viewZoomX, 0, range[kRangeStartColumn], range[kRangeEndColumn]);
  axis(gScreenHeight, gMapState.viewZoomY, kPictureRowsAbove, range[kRangeStartRow], range[kRangeEndRow]);
  // A start saturated at the least int has no negation in 32 bits.
  range[kRangeColumnOffset] = SaturateToInt32(std::max<int64_t>(1, -int64_t{range[kRangeStartColumn]}));
  range[kRangeRowOffset] = SaturateToInt32(std::max<int64_t>(2, -int64_t{range[kRangeStartRow]}));
}

bool HasPictureContent(const TileFrame& f, int64_t column, int64_t row) {
  for (int layer = 0; layer < kMapLayerCount; ++layer) {
    const int32_t v = CellValue(f, layer, column, row);
    if (v < kPictureSkipFirst || v > kPictureSkipLast) return true;
  }
  return false;
}

// Each visible cell gets the range-relative column of the next cell with
// something to draw (the range width + 1 after the last), so the walk of a
// row visits only cells that draw.
void BuildSkipList(MapDrawer& drawer, const TileFrame& f, const int32_t* range) {
  std::fill(drawer.pictureSkips.begin(), drawer.pictureSkips.end(), 0);
  const int32_t width = range[kRangeEndColumn] - range[kRangeStartColumn];
  for (int32_t r = range[kRangeStartRow]; r < range[kRangeEndRow]; ++r) {
    const int64_t slotRow = static_cast<int64_t>(r) + range[kRangeRowOffset];
    if (slotRow < 0 || slotRow >= kDrawSlotSide || RowOutsideMap(f, r)) continue;
    const int64_t row = PosMod(f.rowBase + r, f.height);
    int32_t next = width + 1;
    // Walked in 64 bits: a range saturated at the least int has no column
    // below it in 32.
    for (int64_t c = int64_t{range[kRangeEndColumn]} - 1; c >= range[kRangeStartColumn]; --c) {
      const int64_t slotColumn = c + range[kRangeColumnOffset];
      const int64_t mapColumn = f.columnBase + c;
      const bool inside = f.loopX || (mapColumn >= 0 && mapColumn < f.width);
      if (slotColumn >= 0 && slotColumn < kDrawSlotSide) {
        drawer.pictureSkips[static_cast<size_t>(slotRow * kDrawSlotSide + slotColumn)] = next;
      }
      if (inside && HasPictureContent(f, PosMod(mapColumn, f.width), row)) {
        next = static_cast<int32_t>(c - range[kRangeStartColumn]);
      }
    }
  }
}

int32_t ListValue(const std::vector<int32_t>& list, size_t i, int32_t fallback) {
  return i < list.size() ? list[i] : fallback;
}

void DrawPictureTile(const MapDrawer& drawer, const TileFrame& f, size_t i, int64_t x, int64_t y) {
  const std::vector<int32_t>& frames = drawer.pictureCells[i];
  const TileOverrideLists& lists = gSystemState.tileOverrideLists;
  const int64_t interval = std::max<int32_t>(1, ListValue(lists.frameIntervals, i, 1));
  const int64_t count = std::max<int32_t>(1, ListValue(lists.frameCounts, i, 1));
  const int64_t frame = PosMod(gMapState.animationFrame / interval, count);
  if (static_cast<uint64_t>(frame) >= frames.size()) return;
  const int handle = frames[static_cast<size_t>(frame)];
  const TilesetOverrides& overrides = gSystemState.tilesetOverrides;
  const int32_t offsetX = ListValue(overrides.offsetsX, i, 0);
  const int32_t offsetY = ListValue(overrides.offsetsY, i, 0);
  if (f.plain) {
    gMapDrawKit.drawImage(SaturateToInt32(int64_t{offsetX} + x), SaturateToInt32(int64_t{offsetY} + y), handle,
                          kTransparent);
    return;
  }
  const int32_t size = ListValue(overrides.cellSizes, i, 0);
  const double cellWidth = size / kCellSizeWidthUnit;
  const double cellHeight = size % kCellSizeWidthUnit;
  const double x1 = Zoomed(static_cast<double>(x) * f.scale + offsetX, f.centreX, f);
  const double y1 = Zoomed(static_cast<double>(y) * f.scale + offsetY, f.centreY, f);
  const double x2 = Zoomed((static_cast<double>(x) + cellWidth) * f.scale + offsetX, f.centreX, f);
  const double y2 = Zoomed((static_cast<double>(y) + cellHeight) * f.scale + offsetY, f.centreY, f);
  gMapDrawKit.drawImageStretchedF(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                  static_cast<float>(y2), handle, kTransparent);
}

void DrawPictureCell(MapDrawer& drawer, const TileFrame& f, int pass, int32_t& mark, int64_t column, int64_t row,
                     int64_t x, int64_t y) {
  for (int layer = mark + 1; layer < kMapLayerCount; ++layer) {
    const int32_t v = CellValue(f, layer, column, row);
    if (v == kPictureBlankA || v == kPictureBlankB || v < 0) continue;
    const int64_t i = v < kAutotileCellUnit ? int64_t{v} + kPictureChipOffset : v / kAutotileCellUnit;
    if (static_cast<uint64_t>(i) >= drawer.pictureImages.size() || drawer.pictureImages[static_cast<size_t>(i)] == 0) {
      continue;
    }
    if (PriorityOf(drawer, i + 1) > pass) break;
    mark = layer;
    DrawPictureTile(drawer, f, static_cast<size_t>(i), x, y);
  }
}

void DrawPictureRow(MapDrawer& drawer, const TileFrame& f, const int32_t* range, int pass, int32_t r) {
  const int64_t slotRow = static_cast<int64_t>(r) + range[kRangeRowOffset];
  if (slotRow < 0 || slotRow >= kDrawSlotSide) return;
  const int64_t row = PosMod(f.rowBase + r, f.height);
  const int64_t y = ScreenPosition(r, f.chip, f.shiftY);
  const int32_t first = range[kRangeStartColumn];
  const int32_t width = range[kRangeEndColumn] - first;
  for (int32_t rc = 0; rc < width;) {
    const int32_t c = first + rc;
    const int64_t slotColumn = static_cast<int64_t>(c) + range[kRangeColumnOffset];
    int32_t next = rc + 1;
    if (slotColumn >= 0 && slotColumn < kDrawSlotSide) {
      const size_t slot = static_cast<size_t>(slotRow * kDrawSlotSide + slotColumn);
      const int64_t mapColumn = f.columnBase + c;
      if (f.loopX || (mapColumn >= 0 && mapColumn < f.width)) {
        DrawPictureCell(drawer, f, pass, drawer.pictureDrawnLayer[slot], PosMod(mapColumn, f.width), row,
                        ScreenPosition(c, f.chip, f.shiftX), y);
      }
      next = std::max(next, drawer.pictureSkips[slot]);
    }
    rc = next;
  }
}

// The per-cell lists, made at the drawer's first drawing: no layer drawn
// yet, no skips.
void EnsureDrawSlots(MapDrawer& drawer) {
  if (!drawer.drawnLayer.empty()) return;
  drawer.drawnLayer.assign(kDrawSlotCount, -1);
  drawer.pictureDrawnLayer.assign(kDrawSlotCount, -1);
  drawer.pictureSkips.assign(kDrawSlotCount, 0);
}

}  // namespace

void MapDrawer::DrawLayers(MapDrawer& drawer, int pass, int row) {
  EnsureDrawSlots(drawer);
  MapState& map = gMapState;
  ApplyLayerMask();
  // Both modes scale by the zoom; nothing shows at 0 or less.
  if (map.viewZoom <= 0) return;
  if (gSystemState.systemValue121 == kPictureTileMode) {
    DrawLayer(drawer, pass, row);
    return;
  }
  if (map.baseTileImageName != drawer.baseImageName) Reload(drawer);
  gRuntimeState.gMapDrawer = &drawer;
  const int64_t chip = std::max<int32_t>(1, gChipSize);
  const int64_t mapPixelsY = chip * MapState::Height(map);
  if (pass == 0) {
    if (mapPixelsY > 0) drawer.pixelScrollY = static_cast<int32_t>(PosMod(drawer.pixelScrollY, mapPixelsY));
    drawer.pixelScrollX = SaturateToInt32(int64_t{drawer.pixelScrollX} - map.shakeOffsetX);
    drawer.pixelScrollY = SaturateToInt32(int64_t{drawer.pixelScrollY} - map.shakeOffsetY);
    std::fill(drawer.drawnLayer.begin(), drawer.drawnLayer.end(), -1);
  } else if (mapPixelsY > 0) {
    drawer.pixelScrollY = static_cast<int32_t>(drawer.pixelScrollY % mapPixelsY);
  }
  drawer.animationCounter = map.animationFrame / kAutotileFrameTicks;
  gMapDrawKit.setBlendMode(kKitBlendNone, kOpaque);
  gSystemState.tileDrawValue = 0;
  int32_t* range = gRuntimeState.gMapDrawRange;
  if (range[kRangeStartColumn] == kMapDrawRangeUnset) ComputeTilesetRange(range);
  if (MapState::Width(map) <= 0 || MapState::Height(map) <= 0) return;
  const TileFrame f = MakeFrame(drawer);
  if (pass == 1) {
    int64_t top = drawer.pixelScrollY;
    if (int64_t{drawer.pixelScrollY} + map.shakeOffsetY < 0 && drawer.pixelScrollY < 0) top += mapPixelsY;
    int32_t r = 0;
    if (ByRowScreenRow(f, drawer, range, row, top, r)) DrawTileRow(drawer, f, range, pass, r);
    return;
  }
  for (int32_t r = range[kRangeStartRow]; r < range[kRangeEndRow]; ++r) {
    if (RowOutsideMap(f, r)) continue;
    if (!DrawTileRow(drawer, f, range, pass, r)) return;
  }
}

void MapDrawer::DrawLayer(MapDrawer& drawer, int pass, int row) {
  EnsureDrawSlots(drawer);
  const MapState& map = gMapState;
  if (pass == 0) {
    drawer.pixelScrollX = SaturateToInt32(int64_t{drawer.pixelScrollX} - map.shakeOffsetX);
    drawer.pixelScrollY = SaturateToInt32(int64_t{drawer.pixelScrollY} - map.shakeOffsetY);
    std::fill(drawer.pictureDrawnLayer.begin(), drawer.pictureDrawnLayer.end(), -1);
  }
  drawer.animationCounter = map.animationFrame / kAutotileFrameTicks;
  gMapDrawKit.setBlendMode(kKitBlendNone, kOpaque);
  int32_t* range = gRuntimeState.gMapDrawRange;
  if (range[kRangeStartColumn] == kMapDrawRangeUnset) ComputePictureRange(range);
  if (MapState::Width(map) <= 0 || MapState::Height(map) <= 0) return;
  const TileFrame f = MakeFrame(drawer);
  if (pass == 0) {
    // The list is kept while the view stands still. A new top-left cell
    // needs a new one, and so does a new range over the same cell (a zoom
    // that widens it, or other offsets into the arrays): the old list's
    // columns and its end marks belong to the old range and would jump over
    // cells of the new one.
    const int64_t column = f.columnBase + range[kRangeStartColumn];
    const int64_t topRow = f.rowBase + range[kRangeStartRow];
    const bool sameRange = std::equal(drawer.skipListRange.begin(), drawer.skipListRange.end(), range);
    if (gRuntimeState.gLayerCacheDirty != 0 || !drawer.skipListBuilt || column != drawer.skipListColumn ||
        topRow != drawer.skipListRow || !sameRange) {
      gRuntimeState.gLayerCacheDirty = 0;
      drawer.skipListColumn = column;
      drawer.skipListRow = topRow;
      std::copy(range, range + kMapDrawRangeCount, drawer.skipListRange.begin());
      drawer.skipListBuilt = true;
      BuildSkipList(drawer, f, range);
    }
  }
  if (pass == 1) {
    const int64_t r = row - int64_t{drawer.pixelScrollY} / f.chip;
    // Rows this far above the range lie outside the arrays, and a range
    // that starts at the least int leaves them no int value.
    if (r > range[kRangeEndRow] || r < int64_t{range[kRangeStartRow]} - kDrawSlotSide ||
        r < std::numeric_limits<int32_t>::min()) {
      return;
    }
    if (RowOutsideMap(f, static_cast<int32_t>(r))) return;
    DrawPictureRow(drawer, f, range, pass, static_cast<int32_t>(r));
    return;
  }
  // Only the rows with a place in the per-cell lists draw (DrawPictureRow):
  // the walk keeps to them, as a range whose start the character drawing
  // lowered to -1 under an end saturated at the greatest int (a zoom centre
  // far out) would otherwise walk two thousand million rows every frame.
  const int64_t offset = range[kRangeRowOffset];
  const int64_t first = std::max<int64_t>(range[kRangeStartRow], -offset);
  const int64_t end = std::min<int64_t>(range[kRangeEndRow], kDrawSlotSide - offset);
  for (int64_t r = first; r < end; ++r) {
    if (RowOutsideMap(f, static_cast<int32_t>(r))) continue;
    DrawPictureRow(drawer, f, range, pass, static_cast<int32_t>(r));
  }
}
