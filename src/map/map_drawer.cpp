// The map drawer's record, its tileset images and draw priorities, and the
// tile codes the variable operation+ command reads.
#include "map/map_drawer.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "map/map_draw_kit.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

MapDrawer* gSceneMapDrawer = nullptr;

namespace {

// Chips per row of a base tileset image, and chip rows of an autotile
// image (one per quarter shape 0-4).
constexpr int kBaseChipsPerRow = 8;
constexpr int kAutotileShapeRows = 5;
// System value 121: the map is drawn from picture tiles.
constexpr int32_t kPictureTileMode = 1;
constexpr int32_t kTilesetMode = 0;
// A picture tile's cell size is kept as width × this + height.
constexpr int32_t kCellSizeWidthUnit = 10000;
// The decimal places of an autotile value's quarter shapes, top-left first.
constexpr int32_t kQuarterDigitPlaces[4] = {1000, 100, 10, 1};
// The shape digits of every quarter plus one.
constexpr int32_t kAllQuartersPlusOne = 1111;
constexpr int32_t kShapeDigits = 10000;

void ReportTilesetSize(const std::string& message) {
  ReportRuntimeError(true, message, LocalizeMessage("このままでは強制終了の可能性があります。"),
                     LocalizeMessage("「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

// The size of an entry's whole image; 0 x 0 when there is none.
void EntryImageSize(int entry, int& width, int& height) {
  width = height = 0;
  if (entry < 0 || static_cast<size_t>(entry) >= gGraphicCache.entries.size()) return;
  const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(entry)];
  if (!handles.empty()) gMapDrawKit.getImageSize(handles[0], &width, &height);
}

// Loads a name into the cache; its entry, or -1 when it is not there.
int LoadEntry(int columns, int rows, int sizeMode, const std::string& name) {
  if (!gMapDrawKit.loadImageFile(columns, rows, sizeMode, name)) return -1;
  return gGraphicCache.Find(name);
}

void LoadBaseImage(MapDrawer& drawer) {
  const int chip = std::max<int>(1, gChipSize);
  const int entry = LoadEntry(chip, chip, kImageGridByCellSize, drawer.baseImageName);
  drawer.baseEntry = entry;
  int width = 0;
  int height = 0;
  EntryImageSize(entry, width, height);
  if (entry >= 0 && width != kBaseChipsPerRow * chip) {
    ReportTilesetSize(FormatMapMessage(LocalizeMessage("基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル"),
                                       {kBaseChipsPerRow * chip, width}));
  }
  // Every chip of the image gets a flag entry.
  const size_t chips = static_cast<size_t>(kBaseChipFirstIndex) + kBaseChipsPerRow * static_cast<size_t>(height / chip);
  if (gMapState.tileFlags.size() < chips) gMapState.tileFlags.resize(chips, 0);
}

void LoadAutotileImage(MapDrawer& drawer, size_t slot) {
  const int chip = std::max<int>(1, gChipSize);
  const int quarter = std::max(1, chip / 2);
  const std::string& name = drawer.autotileNames[slot];
  const int entry = LoadEntry(quarter, quarter, kImageGridByCellSize, name);
  drawer.autotileEntries[slot] = entry;
  int width = 0;
  int height = 0;
  EntryImageSize(entry, width, height);
  drawer.autotileFrames[slot] = width / chip;
  if (entry >= 0 && (width < chip || height < kAutotileShapeRows * chip)) {
    ReportTilesetSize(FormatMapMessage(
        LocalizeMessage("オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)"),
        {width, height, chip, kAutotileShapeRows * chip}, {name}));
  }
}

// Counts and intervals come from saves and event commands: below 1 they
// count as 1.
int32_t ListValueAtLeastOne(const std::vector<int32_t>& list, size_t i) {
  return i < list.size() ? std::max<int32_t>(1, list[i]) : 1;
}

void LoadPictureTiles(MapDrawer& drawer) {
  TilesetOverrides& overrides = gSystemState.tilesetOverrides;
  const size_t count = overrides.imageNames.size();
  drawer.pictureImages.assign(count, 0);
  drawer.pictureCells.assign(count, {});
  overrides.cellSizes.resize(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const std::string& name = overrides.imageNames[i];
    if (name.empty()) continue;
    const int32_t frames = ListValueAtLeastOne(gSystemState.tileOverrideLists.frameCounts, i);
    const int entry = LoadEntry(1, frames, kImageGridByCount, name);
    if (entry < 0) continue;
    const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(entry)];
    drawer.pictureImages[i] = handles[0];
    drawer.pictureCells[i].assign(handles.begin() + 1, handles.end());
    int width = 0;
    int height = 0;
    if (!drawer.pictureCells[i].empty()) gMapDrawKit.getImageSize(drawer.pictureCells[i][0], &width, &height);
    overrides.cellSizes[i] = width * kCellSizeWidthUnit + height;
  }
}

// The shape digit of quarter q (0 top-left, 1 top-right, 2 bottom-left, 3
// bottom-right) of an autotile value.
int32_t QuarterDigit(int32_t value, int q) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  return static_cast<int32_t>(magnitude / kQuarterDigitPlaces[q] % 10);
}

}  // namespace

MapDrawer::MapDrawer()
    : layers(&gMapState.mapDef.layers) {
  autotileEntries.fill(-1);
  priorities.assign(gMapState.tileFlags.size(), kPriorityBelow);
  Reload(*this);
}

uint8_t MapDrawer::PriorityOfFlags(int32_t flags) {
  if ((flags & kTileAbove) != 0) return kPriorityAbove;
  if ((flags & kTileMiddlePriority) != 0) return kPriorityByRow;
  return kPriorityBelow;
}

void MapDrawer::Reload(MapDrawer& drawer) {
  LoadTilesetImages(drawer);
  const std::vector<int32_t>& flags = gMapState.tileFlags;
  if (drawer.priorities.size() < flags.size()) drawer.priorities.resize(flags.size(), kPriorityBelow);
  for (size_t i = 0; i < flags.size(); ++i) drawer.priorities[i] = PriorityOfFlags(flags[i]);
}

void MapDrawer::LoadTilesetImages(MapDrawer& drawer) {
  const int32_t mode = gSystemState.systemValue121;
  if (mode == kPictureTileMode) {
    LoadPictureTiles(drawer);
    return;
  }
  if (mode != kTilesetMode) return;
  drawer.baseImageName = gMapState.baseTileImageName;
  std::copy_n(gMapState.autotileImageNames.begin(), kAutotileSlots, drawer.autotileNames.begin());
  if (!drawer.baseImageName.empty()) LoadBaseImage(drawer);
  for (size_t slot = 0; slot < kAutotileSlots; ++slot) {
    drawer.autotilePresent[slot] = drawer.autotileNames[slot].empty() ? 0 : 1;
    if (drawer.autotilePresent[slot] != 0) LoadAutotileImage(drawer, slot);
  }
}

int32_t MapDrawer::TileCodeAt(const MapDrawer& drawer, int kind, int32_t value, int32_t x, int32_t y, int layer,
                              bool quarter) {
  const auto& columns = gMapState.mapDef.layers;
  if (layer < 0 || layer >= kMapLayerCount || x < 0 || y < 0) return 0;
  const auto& column = columns[static_cast<size_t>(layer)];
  if (static_cast<size_t>(x / 2) >= column.size()) return 0;
  const std::vector<int32_t>& cells = column[static_cast<size_t>(x / 2)];
  if (static_cast<size_t>(y / 2) >= cells.size()) return 0;
  const int32_t v = cells[static_cast<size_t>(y / 2)];
  const int32_t k = v / kAutotileCellUnit;
  // Only autotiles 1-31 have a frame count; any other value reads 0.
  const int32_t frames = k >= 2 && k - 2 < kAutotileSlots ? drawer.autotileFrames[static_cast<size_t>(k - 2)] : 0;
  const int32_t g = std::max<int32_t>(1, frames);
  const int32_t m = drawer.animationCounter % g;
  const int q = (x % 2) + 2 * (y % 2);
  const int32_t dq = QuarterDigit(v, q);
  switch (kind) {
    case kTileCodeShapes:
      return quarter ? dq + 1 : v % kShapeDigits + kAllQuartersPlusOne;
    case kTileCodeFrame:
      return m + 1;
    case kTileCodeFrameCount:
      return frames;
    case kTileCodeElement: {
      if (!quarter) return -1;
      const int32_t r = q / 2;
      const int32_t c = q % 2;
      return static_cast<int32_t>(2 * (m + static_cast<int64_t>(g) * (2 * dq + r)) + c + 1);
    }
    case kTileCodeCycleTicks:
      return static_cast<int32_t>(static_cast<int64_t>(frames) * kAutotileFrameTicks);
    case kTileCodeIndex:
      return value;
    default:
      return kind;
  }
}
