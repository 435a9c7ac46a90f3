// Keeps a character's view in step with its graphic: which image or tile
// chip it shows, the sheet layout and cell size, the shadow and the overlay
// chips. It runs at every draw of every character, so a frame without
// changes costs a few comparisons and loads nothing.
#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/records/game_info.h"
#include "map/character_chip_view.h"
#include "map/character_math.h"
#include "map/game_character.h"
#include "map/map_draw_kit.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "map/map_system_db.h"
#include "presentation/graphic_cache.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// A character sheet has four rows (one per facing); a "$" image is one
// cell.
constexpr int kSheetRows = 4;
constexpr int kTileChipColumns = 8;
constexpr int kFallbackPatternCount = 3;
// Shadow number 255 and setting byte 5 other than 1: no shadow.
constexpr int kNoShadow = 255;
constexpr int kShadowsOn = 1;

struct ImageSize {
  int width = 0;
  int height = 0;
};

ImageSize SizeOfEntry(int entry) {
  ImageSize size;
  if (entry < 0 || static_cast<size_t>(entry) >= gGraphicCache.entries.size()) return size;
  const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(entry)];
  if (!handles.empty()) gMapDrawKit.getImageSize(handles[0], &size.width, &size.height);
  return size;
}

// Loads a name; its entry, or -1 when it is not in the cache afterwards.
int LoadEntry(int columns, int rows, const std::string& name) {
  if (!gMapDrawKit.loadImageFile(columns, rows, kImageGridByCount, name)) return -1;
  return gGraphicCache.Find(name);
}

int SheetColumns(int kind, int patterns, bool eightDirections) {
  const int columns = kind == kChipKindTall ? 2 * patterns + 2 : kind == kChipKindTallExtended ? 4 * patterns : 2 * patterns;
  return eightDirections ? columns : columns / 2;
}

void TakeTileChip(CharacterChipView& view) {
  const int chip = std::max<int>(1, gChipSize);
  view.imageEntry = gMapDrawKit.loadImageFile(chip, chip, kImageGridByCellSize, gMapState.baseTileImageName)
                        ? gGraphicCache.Find(gMapState.baseTileImageName)
                        : -1;
  // A tile index from a save can be the largest int.
  view.cell = SaturateToInt32(int64_t{view.graphicIndex} + 1);
  view.cellWidth = view.cellHeight = view.anchorHeight = chip;
  view.anchorHalfWidth = chip / 2;
  view.columns = kTileChipColumns;
  if (view.imageEntry >= 0) view.hidden = 0;
}

// Loads the sheet of a character; false when it failed and the view hides.
// reloaded tells whether this counts as a new graphic.
bool TakeSheet(CharacterChipView& view, const Game_Character& c, bool& reloaded) {
  const int patterns = CharacterPatternCount();
  view.chipKind = kChipKindNormal;
  view.columns = 2 * patterns;
  if (view.graphicName.empty()) {
    view.imageEntry = -1;
    view.shadowEntry = -1;
    reloaded = false;
    return true;
  }
  view.chipKind = c.chipKind;
  view.columns = SheetColumns(c.chipKind, patterns, c.eightDirections != 0);
  if (c.chipKind == kChipKindSingleFrame) {
    view.columns = 1;
    view.imageEntry = LoadEntry(1, 1, view.graphicName);
    const ImageSize size = SizeOfEntry(view.imageEntry);
    view.cellWidth = size.width;
    view.cellHeight = size.height;
  } else {
    view.imageEntry = LoadEntry(view.columns, kSheetRows, view.graphicName);
    if (view.imageEntry < 0) {
      view.hidden = 1;
      return false;
    }
    const ImageSize size = SizeOfEntry(view.imageEntry);
    view.cellWidth = size.width / view.columns;
    view.cellHeight = size.height / kSheetRows;
  }
  view.anchorHalfWidth = view.cellWidth / 2;
  view.anchorHeight = view.cellHeight;
  // A sheet that loads shows the character again after an earlier failure.
  if (view.imageEntry >= 0) view.hidden = 0;
  return true;
}

void RefreshShadow(CharacterChipView& view, Game_Character& c, bool reloaded) {
  if (view.graphicIndex >= 0) {
    view.shadowEntry = -1;
    c.appliedShadow = -1;
    return;
  }
  const int shadow = c.options.empty() ? 0 : c.options[0];
  if (!reloaded && (c.appliedShadow == shadow || c.graphicName.empty())) return;
  c.appliedShadow = static_cast<int16_t>(shadow);
  const int patterns = CharacterPatternCount();
  view.shadowColumns = c.eightDirections != 0 ? 2 * patterns : patterns;
  view.shadowEntry = -1;
  if (shadow == kNoShadow || CharacterSettingByte(kSettingByteShadows) != kShadowsOn) return;
  const std::string name = gSystemDb.ReadString(kShadowImageType, shadow, kShadowImageField);
  if (name.empty()) return;
  view.shadowEntry = LoadEntry(view.shadowColumns, kSheetRows, name);
  const ImageSize size = SizeOfEntry(view.shadowEntry);
  view.shadowHalfWidth = size.width / view.shadowColumns / 2;
  view.shadowHeight = size.height / kSheetRows;
}

void ResizeOverlays(CharacterChipView& view, size_t count) {
  view.overlayEntries.resize(count, -1);
  view.overlayNames.resize(count);
  view.overlayHalfWidths.resize(count, 0);
  view.overlayHeights.resize(count, 0);
  view.overlayCellWidths.resize(count, 0);
  view.overlayCellHeights.resize(count, 0);
}

// Loads overlay slot i; false when the slot cannot be used (reported where
// needed, emptied in the character).
bool LoadOverlay(CharacterChipView& view, Game_Character& c, size_t i) {
  const std::string& name = view.overlayNames[i];
  const bool sheet = view.chipKind >= 0;
  const int entry = sheet ? LoadEntry(view.columns, kSheetRows, name) : LoadEntry(1, 1, name);
  if (entry < 0) {
    // The loader reported the file; emptying the slot keeps that report
    // from coming back every frame.
    c.overlayNames[i].clear();
    return false;
  }
  const ImageSize size = SizeOfEntry(entry);
  const int columns = sheet ? std::max(1, view.columns) : 1;
  const int rows = sheet ? kSheetRows : 1;
  view.overlayEntries[i] = entry;
  view.overlayCellWidths[i] = size.width / columns;
  view.overlayCellHeights[i] = size.height / rows;
  view.overlayHalfWidths[i] = view.overlayCellWidths[i] / 2;
  view.overlayHeights[i] = view.overlayCellHeights[i];
  const int baseWidth = view.columns * view.cellWidth;
  const int baseHeight = rows * view.cellHeight;
  if (size.width == baseWidth && size.height == baseHeight) return true;
  ReportMapError(FormatMapMessage(LocalizeMessage("重ねキャラチップのサイズがベースと異なります！ > 横%d 縦%d (ベース %d x %d)"),
                                  {size.width, size.height, baseWidth, baseHeight}),
                 name);
  c.overlayNames[i].clear();
  view.overlayEntries[i] = -1;
  return false;
}

// The overlays follow the sheet: all of them load again when the chip kind
// the view had before this refresh differs from the character's.
void RefreshOverlays(CharacterChipView& view, Game_Character& c, int32_t previousKind) {
  const size_t count = c.overlayNames.size();
  const bool allChanged = previousKind != c.chipKind || gRuntimeState.refreshEventGraphics != 0 ||
                          view.overlayNames.size() != count;
  if (view.overlayNames.size() != count) ResizeOverlays(view, count);
  for (size_t i = 0; i < count; ++i) {
    if (!allChanged && view.overlayNames[i] == c.overlayNames[i]) continue;
    if (view.graphicIndex >= 0 && !c.overlayNames[i].empty()) {
      ReportMapError(LocalizeMessage("タイル画像には重ねキャラチップは使えません！"), "");
      c.overlayNames[i].clear();
    }
    view.overlayNames[i] = c.overlayNames[i];
    view.overlayEntries[i] = -1;
    if (view.overlayNames[i].empty()) continue;
    LoadOverlay(view, c, i);
  }
  c.overlayChanged = 0;
}

}  // namespace

int CharacterPatternCount() {
  const int patterns = CharacterSettingByte(kSettingBytePatternCount);
  return patterns < 1 ? kFallbackPatternCount : patterns;
}

void CharacterChipView::RefreshGraphic(CharacterChipView& view) {
  Game_Character* character = view.Character();
  if (character == nullptr) return;
  Game_Character& c = *character;
  const int32_t previousKind = view.chipKind;
  bool reloaded = false;
  if (gRuntimeState.refreshEventGraphics != 0 || view.graphicIndex != c.graphicIndex ||
      view.graphicName != c.graphicName || view.chipKind != c.chipKind) {
    view.graphicIndex = c.graphicIndex;
    view.graphicName = c.graphicName;
    reloaded = true;
    if (view.graphicIndex >= 0) {
      TakeTileChip(view);
    } else if (!TakeSheet(view, c, reloaded)) {
      return;
    }
  }
  c.cellWidth = view.cellWidth;
  c.cellHeight = view.cellHeight;
  RefreshShadow(view, c, reloaded);
  if (c.overlayChanged != 0) RefreshOverlays(view, c, previousKind);
}
