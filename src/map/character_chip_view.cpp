// Drawing one character: the cell from its facing and pattern, the
// position with both shakes and the map zoom, opacity and blend, the
// shadow, colour effects, the half-transparent lower body on marked tiles
// and the overlay chips. Every character of every drawn frame goes through
// here: handles come from the cache's vectors, the plain draws are used
// unless zoom or screen scaling forces stretching, and sub-images are made
// only for the stretched translucent body.
#include "map/character_chip_view.h"

#include <algorithm>
#include <limits>

#include "data/records/game_info.h"
#include "kit/render/kit_render.h"
#include "map/character_math.h"
#include "map/game_character.h"
#include "map/map_draw_kit.h"
#include "map/map_state.h"
#include "map/tile_queries.h"
#include "map/tile_rules.h"
#include "presentation/effects/screen_tone.h"
#include "presentation/graphic_cache.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"

namespace {

constexpr int32_t kOnTopValue = 999;
constexpr int64_t kOpaque = 255;
constexpr int kTransparent = 1;
constexpr int kNeutralZoom = 100;
// The lower body on a marked tile is drawn at this fraction of the opacity.
constexpr int kTranslucentDivisor = 3;
// Character blend settings.
constexpr int kBlendNormal = 0;
constexpr int kBlendAdditive = 1;
constexpr int kBlendSubtractive = 2;
constexpr int kBlendMultiply = 3;
constexpr int kShadowsOn = 1;
// Colour effects: components packed 0-200 (100 neutral) as red << 16,
// green << 8, blue; ratios in thousandths; a percent step is 2.55 levels.
constexpr int32_t kNeutralComponent = 100;
constexpr int64_t kRatioScale = 1000;
constexpr double kLevelsPerPercent = 2.55;
constexpr int kCycleMirrored = 0;
constexpr int kCycleFalling = 1;
constexpr int kMaskOff = 0;
constexpr int kMaskOn = 1;
// A sheet row per facing; an 8-direction sheet keeps the diagonals in its
// right half.
constexpr int kSheetRows = 4;

// A screen value moved by the zoom about its centre. A save may hold any
// zoom and centre, whose product with the distance can pass 64 bits: it is
// taken in 128, and its hundredth fits 64 again.
int64_t Zoomed(int64_t v, int64_t centre, int64_t zoom) {
  return v + static_cast<int64_t>(static_cast<Int128>(v - centre) * (zoom - kNeutralZoom) / kNeutralZoom);
}

const std::vector<int>* EntryOf(int32_t entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= gGraphicCache.entries.size()) return nullptr;
  return &gGraphicCache.entries[static_cast<size_t>(entry)];
}

struct SheetRow {
  int row;
  bool right;
};

SheetRow RowOfFacing(int facing, bool eightDirections) {
  if (eightDirections) {
    switch (facing) {
      case kDirectionDown: return {0, false};
      case kDirectionLeft: return {1, false};
      case kDirectionRight: return {2, false};
      case kDirectionUp: return {3, false};
      case kDirectionDownLeft: return {0, true};
      case kDirectionDownRight: return {1, true};
      case kDirectionUpLeft: return {2, true};
      case kDirectionUpRight: return {3, true};
      default: break;
    }
  }
  // A facing no sheet row stands for (from a save or a command) keeps to
  // the sheet's rows.
  return {std::clamp((facing - 2) / 2, 0, kSheetRows - 1), false};
}

void ChooseCells(CharacterChipView& view, const Game_Character& c, bool inMotion) {
  const int patterns = CharacterPatternCount();
  const SheetRow sheetRow = RowOfFacing(c.facing, c.eightDirections != 0);
  const int64_t pattern = c.pattern;
  int64_t column = pattern;
  if (view.chipKind == kChipKindTall) {
    column = inMotion ? pattern + 1 : 0;
  } else if (view.chipKind == kChipKindTallExtended) {
    column = inMotion ? patterns + pattern : pattern;
  }
  if (sheetRow.right) column += view.columns / 2;
  view.cell = SaturateToInt32(int64_t{sheetRow.row} * view.columns + column + 1);
  const int64_t shadowColumn = pattern + (sheetRow.right ? view.shadowColumns / 2 : 0);
  view.shadowCell = SaturateToInt32(int64_t{sheetRow.row} * view.shadowColumns + shadowColumn + 1);
  const std::vector<int>* entry = EntryOf(view.imageEntry);
  const int64_t elements = entry != nullptr ? static_cast<int64_t>(entry->size()) : 0;
  if (c.frameOverride >= 1 && c.frameOverride < elements) view.cell = c.frameOverride;
}

// The flags of the tile at a half-tile point of a layer; the list is
// read at its last entry past its end.
int32_t FlagsAt(int64_t x, int64_t y, int layer) {
  const std::vector<int32_t>& flags = gMapState.tileFlags;
  const int64_t index = std::clamp<int64_t>(TileIndexAt(gMapState, x, y, layer), 0,
                                            static_cast<int64_t>(flags.size()) - 1);
  return flags[static_cast<size_t>(index)];
}

// Whether the character's lower body shows through a marked tile under
// its feet: the topmost layer where both points below carry the mark
// decides.
bool LowerBodyTranslucent(const Game_Character& c) {
  if (gMapState.tileFlags.empty()) return false;
  for (int layer = kTopLayer; layer >= 0; --layer) {
    const bool left = (FlagsAt(c.x, int64_t{c.y} + 1, layer) & kTileTranslucentLower) != 0;
    const bool right = (FlagsAt(int64_t{c.x} + 1, int64_t{c.y} + 1, layer) & kTileTranslucentLower) != 0;
    if (left && right) return c.jumpFrames == 0 && c.heightOffset < 1;
  }
  return false;
}

void SetBlend(int blend, int64_t opacity, bool translucent) {
  const int divisor = translucent ? kTranslucentDivisor : 1;
  const int value = SaturateToInt32(opacity / divisor);
  switch (blend) {
    case kBlendNormal:
      if (opacity == kOpaque && !translucent) {
        gMapDrawKit.setBlendMode(kKitBlendNone, kOpaque);
      } else {
        gMapDrawKit.setBlendMode(kKitBlendAlpha, value);
      }
      break;
    case kBlendAdditive:
      gMapDrawKit.setBlendMode(kKitBlendAdd, value);
      break;
    case kBlendSubtractive:
      gMapDrawKit.setBlendMode(kKitBlendSubtract, value);
      break;
    case kBlendMultiply:
      gMapDrawKit.setBlendMode(kKitBlendAlphaMultiply, value);
      break;
    default:
      break;
  }
}

int32_t Component(int32_t packed, int i) { return (packed >> (16 - 8 * i)) & 0xFF; }

// The colour effect's three components: the flash and the colour cycle
// added up, each step in integers and the scaling to levels in double.
void ColourEffect(const Game_Character& c, int64_t out[3]) {
  const int64_t f1 = int64_t{c.flashFramesLeft} * kRatioScale / std::max<int64_t>(1, c.flashDuration);
  const int64_t period = c.colorCyclePeriod;
  int64_t f2 = f1;
  if (c.colorCycleMode == kCycleMirrored) {
    const int64_t distance = int64_t{c.colorCyclePhase} - period;
    f2 = (distance < 0 ? -distance : distance) * kRatioScale / std::max<int64_t>(1, period);
  } else if (c.colorCycleMode == kCycleFalling) {
    f2 = (period - c.colorCyclePhase) * kRatioScale / std::max<int64_t>(1, period);
  }
  for (int i = 0; i < 3; ++i) {
    const int64_t flash = (Component(c.flashColor, i) - kNeutralComponent) * f1 / kRatioScale;
    const double k1 = static_cast<double>(static_cast<int64_t>(static_cast<double>(flash) * kLevelsPerPercent));
    const int64_t cycle = (Component(c.colorCycleColor, i) - kNeutralComponent) * f2 / kRatioScale;
    out[i] = static_cast<int64_t>(static_cast<double>(cycle) * kLevelsPerPercent + k1);
  }
}

void SetTint(int64_t r, int64_t g, int64_t b) {
  gMapDrawKit.setDrawTint(SaturateToInt32(r), SaturateToInt32(g), SaturateToInt32(b));
}

// The zoomed geometry of one draw.
struct ChipGeometry {
  int64_t x, y, baseY;
  int64_t anchorX, anchorY;
  int64_t cellWidth, cellHeight;
  int64_t zoom;
  int64_t scale;
  bool plain;
  int64_t ZoomSize(int64_t s) const { return s * zoom / kNeutralZoom; }
};

// One image drawn with its bottom centre at (x, y).
void DrawBody(const ChipGeometry& g, int handle, int64_t anchorX, int64_t anchorY) {
  if (g.plain) {
    gMapDrawKit.drawImage(SaturateToInt32(g.x - anchorX), SaturateToInt32(g.y - anchorY), handle, kTransparent);
    return;
  }
  gMapDrawKit.drawImageStretched(SaturateToInt32((g.x - anchorX) * g.scale), SaturateToInt32((g.y - anchorY) * g.scale),
                                 SaturateToInt32((g.x + anchorX) * g.scale), SaturateToInt32(g.y * g.scale), handle,
                                 kTransparent);
}

// The base cell and each overlay of the same cell, whole.
void DrawWhole(const CharacterChipView& view, const ChipGeometry& g, int handle) {
  DrawBody(g, handle, g.anchorX, g.anchorY);
  for (size_t i = 0; i < view.overlayEntries.size(); ++i) {
    const std::vector<int>* overlay = EntryOf(view.overlayEntries[i]);
    if (overlay == nullptr || static_cast<size_t>(view.cell) >= overlay->size()) continue;
    DrawBody(g, (*overlay)[static_cast<size_t>(view.cell)], g.ZoomSize(view.overlayHalfWidths[i]),
             g.ZoomSize(view.overlayHeights[i]));
  }
}

// One image's cell split at the lower half chip: the part above it
// (upper) or the half chip itself (lower).
struct BodySheet {
  int image;
  int64_t cellWidth, cellHeight;
  int64_t anchorX, anchorY;
};

void DrawBodyPart(const ChipGeometry& g, const BodySheet& sheet, int64_t column, int64_t row, bool lower) {
  const int64_t half = std::max<int32_t>(1, gChipSize) / 2;
  const int64_t sx = column * sheet.cellWidth;
  const int64_t sy = lower ? (row + 1) * sheet.cellHeight - half : row * sheet.cellHeight;
  const int64_t height = lower ? half : sheet.cellHeight - half;
  const int64_t left = g.x - sheet.anchorX;
  const int64_t top = g.y - sheet.anchorY;
  if (g.plain) {
    const int64_t dy = lower ? top + sheet.cellHeight - half : top;
    gMapDrawKit.drawImageRegion(SaturateToInt32(left), SaturateToInt32(dy), SaturateToInt32(sx), SaturateToInt32(sy),
                                SaturateToInt32(sheet.cellWidth), SaturateToInt32(height), sheet.image, kTransparent,
                                0, 0);
    return;
  }
  const int64_t zoomedWidth = g.ZoomSize(sheet.cellWidth);
  const int64_t zoomedHeight = g.ZoomSize(sheet.cellHeight);
  const int64_t lowerHeight = g.zoom * std::max<int32_t>(1, gChipSize) / (2 * kNeutralZoom);
  const int64_t upperHeight = zoomedHeight - lowerHeight;
  const int64_t y1 = lower ? top + upperHeight : top;
  const int64_t y2 = lower ? top + zoomedHeight : top + upperHeight;
  const int sub = gMapDrawKit.createSubImage(SaturateToInt32(sx), SaturateToInt32(sy), SaturateToInt32(sheet.cellWidth),
                                             SaturateToInt32(height), sheet.image);
  gMapDrawKit.drawImageStretched(SaturateToInt32(left * g.scale), SaturateToInt32(y1 * g.scale),
                                 SaturateToInt32((left + zoomedWidth) * g.scale), SaturateToInt32(y2 * g.scale), sub,
                                 kTransparent);
  gMapDrawKit.deleteHandle(sub);
}

// The base image and every overlay, the lower or the upper part.
void DrawBodyParts(const CharacterChipView& view, const ChipGeometry& g, const std::vector<int>& base, bool lower) {
  const int64_t columns = std::max(1, view.columns);
  const int64_t column = (view.cell - 1) % columns;
  const int64_t row = (view.cell - 1) / columns;
  DrawBodyPart(g, {base[0], view.cellWidth, view.cellHeight, g.anchorX, g.anchorY}, column, row, lower);
  for (size_t i = 0; i < view.overlayEntries.size(); ++i) {
    const std::vector<int>* overlay = EntryOf(view.overlayEntries[i]);
    if (overlay == nullptr || overlay->empty()) continue;
    DrawBodyPart(g,
                 {(*overlay)[0], view.overlayCellWidths[i], view.overlayCellHeights[i],
                  g.ZoomSize(view.overlayHalfWidths[i]), g.ZoomSize(view.overlayHeights[i])},
                 column, row, lower);
  }
}

void DrawShadow(CharacterChipView& view, const Game_Character& c, const ChipGeometry& g) {
  const std::vector<int>* shadow = EntryOf(view.shadowEntry);
  if (shadow == nullptr || CharacterSettingByte(kSettingByteShadows) != kShadowsOn) return;
  const int32_t last = static_cast<int32_t>(shadow->size()) - 1;
  if (last < 1) return;
  view.shadowCell = std::clamp(view.shadowCell, 1, last);
  const int64_t sw = g.ZoomSize(view.shadowHalfWidth);
  const int64_t sh = g.ZoomSize(view.shadowHeight);
  const int64_t h = std::max(0, c.heightOffset);
  const int64_t s = std::min(h / 4, 4 * sw / 5);
  const int64_t t = std::min(sw / 2, h / 8);
  gMapDrawKit.drawImageStretched(SaturateToInt32((g.x - sw + s) * g.scale),
                                 SaturateToInt32((g.baseY - sh + t) * g.scale),
                                 SaturateToInt32((g.x + sw - s) * g.scale), SaturateToInt32((g.baseY - t) * g.scale),
                                 (*shadow)[static_cast<size_t>(view.shadowCell)], kTransparent);
}

void RestoreToneTint() {
  int32_t tint[kToneComponents];
  if (ToneBaseTint(gSystemState.screenTone, tint)) gMapDrawKit.setDrawTint(tint[0], tint[1], tint[2]);
}

}  // namespace

CharacterChipView::~CharacterChipView() {
  if (Game_Character* c = Character(); c != nullptr && c->chipView.view == this) c->chipView.view = nullptr;
}

Game_Character* CharacterChipView::Character() const {
  switch (target) {
    case ChipViewTarget::kPlayer:
      return &gPlayer;
    case ChipViewTarget::kFollower:
      if (targetIndex < 0 || static_cast<size_t>(targetIndex) >= gPlayer.followers.size()) return nullptr;
      return &gPlayer.followers[static_cast<size_t>(targetIndex)];
    case ChipViewTarget::kMapEvent:
      if (targetIndex < 0 || static_cast<size_t>(targetIndex) >= gMapState.events.size()) return nullptr;
      return &gMapState.events[static_cast<size_t>(targetIndex)];
    case ChipViewTarget::kNone:
      break;
  }
  return nullptr;
}

void CharacterChipView::Draw(CharacterChipView& view) {
  Game_Character* character = view.Character();
  const MapState& map = gMapState;
  if (character == nullptr || map.mapNumber == -1) return;
  Game_Character& c = *character;
  if (view.refreshedThisFrame != 0) {
    view.refreshedThisFrame = 0;
  } else {
    RefreshGraphic(view);
  }
  c.chipView.view = &view;
  if (view.hidden != 0) return;
  if (gMaskScreen.on != 0) {
    if (c.maskFlag == kMaskOff) {
      gMapDrawKit.enableMaskBuffer(0);
    } else if (c.maskFlag == kMaskOn) {
      gMapDrawKit.enableMaskBuffer(1);
    }
  }
  const bool inMotion = c.moving != 0 || c.wasMoving != 0 || c.wasMoving2 != 0 || c.animateAlways == 1;
  if (view.graphicIndex < 0) {
    if (view.chipKind >= 0) {
      ChooseCells(view, c, inMotion);
    } else if (view.chipKind == kChipKindSingleFrame) {
      view.cell = 1;
    }
  }
  view.screenX = SaturateToInt32(int64_t{Game_Character::ScreenX(c, true)} + map.shakeOffsetX);
  view.screenY = SaturateToInt32(int64_t{Game_Character::ScreenY(c, true)} + map.shakeOffsetY);
  view.baseY = SaturateToInt32(int64_t{Game_Character::ScreenBaseY(c)} + map.shakeOffsetY);
  view.topValue = c.drawOnTop != 0 ? kOnTopValue : 0;
  view.blendMode = c.blendMode;

  const int64_t change = int64_t{c.opacityTarget} - (int64_t{c.opacityTarget} - c.opacityStart) *
                                                        c.opacityFramesLeft / std::max(1, c.opacityDuration);
  const int64_t opacity = std::min<int64_t>(c.opacity, kOpaque - gSoftMode) + change;
  // Nothing at all shows at no opacity; above 255 the kit clamps.
  if (opacity <= 0) return;
  view.opacity = SaturateToInt32(opacity);
  const bool translucent = LowerBodyTranslucent(c);
  SetBlend(view.blendMode, opacity, translucent);

  const std::vector<int>* entry = EntryOf(view.imageEntry);
  if (entry == nullptr || view.cell < 1 || static_cast<size_t>(view.cell) >= entry->size()) return;

  ChipGeometry g;
  g.zoom = map.viewZoom;
  g.scale = std::max<int32_t>(1, gScreenScale);
  g.plain = g.scale == 1 && g.zoom == kNeutralZoom;
  g.x = Zoomed(view.screenX, map.viewZoomX, g.zoom);
  g.y = Zoomed(view.screenY, map.viewZoomY, g.zoom);
  g.baseY = Zoomed(view.baseY, map.viewZoomY, g.zoom);
  g.anchorX = g.ZoomSize(view.anchorHalfWidth);
  g.anchorY = g.ZoomSize(view.anchorHeight);
  g.cellWidth = g.ZoomSize(view.cellWidth);
  g.cellHeight = g.ZoomSize(view.cellHeight);
  const int64_t chip = gChipSize;
  if (g.x + g.cellWidth < -chip || g.x - g.cellWidth > gScreenWidth / g.scale + chip || g.baseY < -4 * chip ||
      g.y - g.cellHeight > gScreenHeight / g.scale + chip) {
    return;
  }
  g.y += gSystemState.systemValue49;
  g.baseY += gSystemState.systemValue49;

  DrawShadow(view, c, g);

  const bool effect = c.flashFramesLeft > 0 || c.colorCyclePeriod > 0;
  int64_t colour[3] = {};
  if (effect) {
    ColourEffect(c, colour);
    SetTint(std::min<int64_t>(kOpaque, colour[0] + kOpaque), std::min<int64_t>(kOpaque, colour[1] + kOpaque),
            std::min<int64_t>(kOpaque, colour[2] + kOpaque));
  }
  const auto additiveTint = [&] {
    SetTint(std::min<int64_t>(kOpaque, colour[0]), std::min<int64_t>(kOpaque, colour[1]),
            std::min<int64_t>(kOpaque, colour[2]));
  };
  if (!translucent) {
    DrawWhole(view, g, (*entry)[static_cast<size_t>(view.cell)]);
    if (effect) {
      gMapDrawKit.setBlendMode(kKitBlendAdd, kOpaque);
      additiveTint();
      DrawWhole(view, g, (*entry)[static_cast<size_t>(view.cell)]);
    }
  } else {
    DrawBodyParts(view, g, *entry, true);
    gMapDrawKit.setBlendMode(view.blendMode + 1, view.opacity);
    DrawBodyParts(view, g, *entry, false);
    if (effect) {
      gMapDrawKit.setBlendMode(kKitBlendAdd, kOpaque);
      additiveTint();
      DrawBodyParts(view, g, *entry, true);
      gMapDrawKit.setBlendMode(kKitBlendAdd, view.opacity);
      DrawBodyParts(view, g, *entry, false);
    }
  }
  RestoreToneTint();
}
