/*
 * Builds characters from Game.dat's setting bytes and handles their placement, graphic and overlay
 * changes, and animation reset. Every constructor delegates to the StartSettings one. The default
 * constructor reads the current bytes, while BuiltBeforeMain uses fixed defaults so that nothing
 * reads gGameInfo. MoveTo reports and clamps a place outside the map, then tells the event column
 * index about the new column.
 */
#include "map/game_character.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "data/records/game_info.h"
#include "map/character_math.h"
#include "map/event_columns.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

// Game.dat's defaults, for the characters built before it is read.
constexpr int kDefaultPatternCount = 3;
// Pattern counts whose sheets have a base column.
constexpr int kThreePatterns = 3;
constexpr int kFivePatterns = 5;

// File-name marks of the sheet layouts, tested in this order; a later
// match wins.
struct ChipKindMark {
  const char* lower;
  const char* upper;
  int16_t kind;
};
constexpr ChipKindMark kChipKindMarks[] = {
    {"T.png", "T.PNG", kChipKindTall},
    {"TX.png", "TX.PNG", kChipKindTallExtended},
    {"$.png", "$.PNG", kChipKindSingleFrame},
};

// An erased map event keeps its graphic and overlays.
bool IgnoresGraphicChanges(const Game_Character& c) { return c.erased != 0 && c.isPlayer == 0 && c.isFollower == 0; }

}  // namespace

int CharacterSettingByte(int index) {
  const auto& bytes = gGameInfo.settingBytes;
  // An index past the end gives 0, so a Game.dat that has not been read yields 0 for every byte.
  return index >= 0 && static_cast<size_t>(index) < bytes.size() ? bytes[static_cast<size_t>(index)] : 0;
}

Game_Character::StartSettings Game_Character::CurrentStartSettings() {
  return {CharacterSettingByte(kSettingByteEightDirections) == 8, CharacterSettingByte(kSettingBytePatternCount),
          CharacterSettingByte(kSettingByteStepSize) == 1, CharacterSettingByte(kSettingByteTall) == 1};
}

Game_Character::Game_Character() : Game_Character(CurrentStartSettings()) {}

Game_Character::Game_Character(BuiltBeforeMain)
    : Game_Character(StartSettings{true, kDefaultPatternCount, false, false}) {}

Game_Character::Game_Character(const StartSettings& settings) {
  eightDirections = settings.eightDirections ? 1 : 0;
  // The walking pattern starts on the middle column: 2 of five, and 1 otherwise.
  pattern = settings.patternCount == kFivePatterns ? 2 : 1;
  ApplyStartSettings(*this, settings);
}

void Game_Character::ApplyStartSettings(Game_Character& c, const StartSettings& settings) {
  c.tall = settings.tall ? 1 : 0;
  c.stepSize = settings.twoHalfTileSteps ? 2 : 1;
  // Any other pattern count leaves patternBase and stopPattern as they were.
  if (settings.patternCount == kThreePatterns) {
    c.patternBase = c.stopPattern = 1;
  } else if (settings.patternCount == kFivePatterns) {
    c.patternBase = c.stopPattern = 2;
  }
}

void Game_Character::RefreshPage(int) {}

void Game_Character::ApplySettings(Game_Character& c) { ApplyStartSettings(c, CurrentStartSettings()); }

bool Game_Character::IsMoving(Game_Character& c) {
  const bool movingNow = c.drawX != DrawnPositionOf(c.x, c.subX) || c.drawY != DrawnPositionOf(c.y, c.subY);
  // Querying also refreshes the moving flag, which Update copies into wasMoving afterwards.
  c.moving = movingNow ? 1 : 0;
  return movingNow;
}

void Game_Character::MoveTo(Game_Character& c, int32_t px, int32_t py, int unit) {
  const MapState& map = gMapState;
  // A map smaller than one tile has no place to clamp to: taken as one tile.
  const int32_t width = std::max<int32_t>(1, MapState::Width(map));
  const int32_t height = std::max<int32_t>(1, MapState::Height(map));
  const int32_t perTile = unit + 1;
  // The largest place whose whole footprint lies on the map: the last tile,
  // or in half tiles the last even column and row.
  const int32_t lastX = unit == 1 ? 2 * width - 2 : width - 1;
  const int32_t lastY = unit == 1 ? 2 * height - 2 : height - 1;
  // px / perTile turns both units into tiles; for example, with width 10 and unit 1, px 20 gives
  // tile 10, which is out of the map and is clamped to lastX 18.
  if (px / perTile >= width || py / perTile >= height || px < 0 || py < 0) {
    const std::string first =
        FormatMapMessage(LocalizeMessage("エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に場所移動させようとしました"),
                         {c.id, px, py, map.mapNumber});
    const std::string second = FormatMapMessage(
        LocalizeMessage("強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です"), {width - 1, height - 1});
    ReportMapError(first, second);
    px = std::clamp(px, 0, lastX);
    py = std::clamp(py, 0, lastY);
  }
  // Grid positions are half tiles: unit 0 doubles the tile (tile 3 gives x 6), and unit 1 keeps
  // it. The modulo leaves any in-map value unchanged.
  c.x = (px % (2 * width)) * (2 - unit);
  c.y = (py % (2 * height)) * (2 - unit);
  // Must follow the update of x so that the event lands in the bucket of its new column.
  NoteCharacterMoved(c);
  c.subX = c.subY = 0;
  c.savedFacing = 0;
  // The drawn position is set exactly onto the grid so that IsMoving reports no glide; with chip
  // 16, x 6 gives drawX 192 quarter pixels.
  c.drawX = c.x * gChipSize * 2;
  c.drawY = c.y * gChipSize * 2;
}

int Game_Character::SetGraphic(Game_Character& c, std::string_view name) {
  // Returns 0 and changes nothing, not even the refresh flag.
  if (IgnoresGraphicChanges(c)) return 0;
  c.graphicName = std::string(name);
  c.chipKind = kChipKindNormal;
  for (const ChipKindMark& mark : kChipKindMarks) {
    if (name.find(mark.lower) != std::string_view::npos || name.find(mark.upper) != std::string_view::npos) {
      c.chipKind = mark.kind;
    }
  }
  gRuntimeState.refreshEventGraphics = 1;
  return -1;
}

void Game_Character::SetOverlayChip(Game_Character& c, std::string_view name, int slot) {
  if (IgnoresGraphicChanges(c)) return;
  // Slots below 1 go to slot 1, and slots above kOverlayChipCount go to the last slot.
  slot = std::clamp(slot, 1, kOverlayChipCount);
  auto& names = c.overlayNames;
  if (names.size() < static_cast<size_t>(slot)) names.resize(static_cast<size_t>(slot));
  names[static_cast<size_t>(slot - 1)] = std::string(name);
  c.overlayChanged = 1;
  while (!names.empty() && names.back().empty()) names.pop_back();
}

void Game_Character::ResetAnimation(Game_Character& c) {
  // Only a character with walking or idle animation snaps back to its standing pattern.
  if (c.walkAnimation != 0 || c.idleAnimation != 0) c.pattern = c.stopPattern;
  c.animAccumulator = 0.0;
  c.jumpFrames = 0;
  c.appliedShadow = -1;
}
