// The save parts of the map: a character's part (the player, its followers
// and every live map event share it), the player's part and the map's part,
// written through gSaveStream at the current save version and read back
// from any version, each item only when the save's version holds it.
//
// Saves are untrusted: every count is checked against the bytes left before
// anything is sized by it, and the first item that does not fit sets the
// stream's overrun flag and ends the part with false.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/records/event_record_readers.h"
#include "data/records/tileset_def.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "map/character_math.h"
#include "map/event_columns.h"
#include "map/game_character.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// The save versions that added items.
constexpr int16_t kFlagsAsIntsVersion = 100;
constexpr int16_t kMapTilesVersion = 105;
constexpr int16_t kAnimationFlagsVersion = 112;
constexpr int16_t kViewZoomVersion = 114;
constexpr int16_t kColorCycleVersion = 115;
constexpr int16_t kStepSizeVersion = 120;
constexpr int16_t kOpacityEffectVersion = 133;
constexpr int16_t kOverlayVersion = 138;
constexpr int16_t kAnimateAlwaysVersion = 139;
constexpr int16_t kStopPatternVersion = 140;

// The player part always holds this many follower parts.
constexpr int32_t kSavedFollowers = kFollowerCount;
// Autotile names by version: 7 before 115, 15 before 138, then 31.
constexpr int kOldAutotileNames = 7;
constexpr int kMiddleAutotileNames = 15;
constexpr int kAutotileNames = 31;
// Before 138 the tile flags lacked 16 entries before entry 16.
constexpr size_t kInsertedFlagsAt = 16;
constexpr size_t kInsertedFlagCount = 16;
// The saved tiles of a map written without them.
constexpr int32_t kTilesNotSaved = -1;
// The fewest bytes any character part takes (an empty name, two empty
// routes, no reserved values, the oldest version): a count of parts is
// bounded by the bytes left over this.
constexpr int64_t kSmallestCharacterPart = 72;
constexpr int kZoomInts = 11;

SaveStream& Stream() { return gSaveStream; }

bool HasVersion(int16_t first) { return Stream().version >= first; }

// A count from the save whose entries take at least bytesEach bytes.
bool CountFits(int64_t count, int64_t bytesEach) {
  if (count >= 0 && count <= Stream().BytesLeft() / bytesEach) return true;
  Stream().overrun = 1;
  return false;
}

// A damaged route (more commands than a route holds) ends the part like a
// cut one.
bool ReadRoute(MoveRoute& route) {
  if (ReadMoveRoute(route, 1)) return true;
  Stream().overrun = 1;
  return false;
}

bool ReadInt16Into(int32_t& field) {
  int16_t value = 0;
  if (!Stream().ReadInt16(value)) return false;
  field = value;
  return true;
}

// int32 lists: the whole block at once on a little-endian machine.
void WriteInts(const std::vector<int32_t>& values) {
  if constexpr (std::endian::native == std::endian::little) {
    Stream().WriteBytes(values.data(), values.size() * sizeof(int32_t));
  } else {
    for (int32_t v : values) Stream().WriteInt32(v);
  }
}

bool ReadInts(std::vector<int32_t>& values, size_t count) {
  values.assign(count, 0);
  if constexpr (std::endian::native == std::endian::little) {
    return Stream().ReadBytes(values.data(), count * sizeof(int32_t));
  } else {
    for (int32_t& v : values) {
      if (!Stream().ReadInt32(v)) return false;
    }
    return true;
  }
}

// An int32 count, then the entries.
void WriteCountedInts(const std::vector<int32_t>& values) {
  Stream().WriteInt32(static_cast<int32_t>(values.size()));
  WriteInts(values);
}

bool ReadCountedInts(std::vector<int32_t>& values) {
  int32_t count = 0;
  return Stream().ReadInt32(count) && CountFits(count, sizeof(int32_t)) && ReadInts(values, static_cast<size_t>(count));
}

// An overlay name is stored as read, without conversion.
bool ReadRawShortString(std::string& text) {
  int16_t count = 0;
  if (!Stream().ReadInt16(count) || !CountFits(count, 1)) return false;
  std::string bytes(static_cast<size_t>(count), '\0');
  if (!Stream().ReadBytes(bytes.data(), bytes.size())) return false;
  text.assign(bytes.c_str());
  return true;
}

// The K overlay names become the list as saved (a character has five
// slots: names past them are not kept as entries), then each is applied to
// slot i + 1 through SetOverlayChip, which drops trailing empty names and
// puts names past the fifth slot into it. An erased map event ignores the
// applying, so it keeps the saved list as it stands (its graphic, by
// contrast, stays the constructed one).
bool ReadOverlayNames(Game_Character& c) {
  int16_t count = 0;
  if (!Stream().ReadInt16(count) || !CountFits(count, sizeof(int16_t))) return false;
  std::vector<std::string> names(static_cast<size_t>(count));
  for (std::string& name : names) {
    if (!ReadRawShortString(name)) return false;
  }
  c.overlayNames.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min<size_t>(names.size(), kOverlayChipCount)));
  for (size_t i = 0; i < names.size(); ++i) {
    Game_Character::SetOverlayChip(c, names[i], static_cast<int>(std::min<size_t>(i + 1, kOverlayChipCount)));
  }
  return true;
}

// The tile layers: layer by layer, column by column, each column's cells
// top to bottom (the order they are held in).
void WriteLayers(const MapDef& def) {
  const int32_t width = std::max(0, def.properties.width);
  const int32_t height = std::max(0, def.properties.height);
  for (const auto& layer : def.layers) {
    for (int32_t x = 0; x < width; ++x) {
      const std::vector<int32_t>* column =
          static_cast<size_t>(x) < layer.size() ? &layer[static_cast<size_t>(x)] : nullptr;
      if (column != nullptr && column->size() == static_cast<size_t>(height)) {
        WriteInts(*column);
        continue;
      }
      for (int32_t y = 0; y < height; ++y) {
        const bool held = column != nullptr && static_cast<size_t>(y) < column->size();
        Stream().WriteInt32(held ? (*column)[static_cast<size_t>(y)] : kEmptyMapCell);
      }
    }
  }
}

bool ReadLayers(MapDef& def, int32_t width, int32_t height) {
  // A first cell of -1 means the save holds no tiles.
  int32_t first = 0;
  if (!Stream().ReadInt32(first)) return false;
  const int64_t cells = static_cast<int64_t>(width) * height;
  if (first == kTilesNotSaved) {
    // The layers stay zero until the shell loads them from the map file; a
    // size that file could not have is damage.
    if (cells > kMaxMapCellsWithoutLayerData ||
        static_cast<int64_t>(width) * kLayerColumnCostInCells > kMaxMapCellsWithoutLayerData) {
      Stream().overrun = 1;
      return false;
    }
    def.properties.width = width;
    def.properties.height = height;
    for (auto& layer : def.layers) {
      layer.assign(static_cast<size_t>(width), std::vector<int32_t>(static_cast<size_t>(height), 0));
    }
    gRuntimeState.reloadMapLayers = 1;
    return true;
  }
  Stream().position -= static_cast<int32_t>(sizeof(int32_t));
  if (!CountFits(cells, kMapLayerCount * sizeof(int32_t))) return false;
  def.properties.width = width;
  def.properties.height = height;
  for (auto& layer : def.layers) {
    layer.assign(static_cast<size_t>(width), std::vector<int32_t>());
    for (std::vector<int32_t>& column : layer) {
      if (!ReadInts(column, static_cast<size_t>(height))) return false;
    }
  }
  gRuntimeState.reloadMapLayers = 0;
  return true;
}

bool ReadTileFlags(MapState& map) {
  int32_t count = 0;
  const bool bytes = !HasVersion(kFlagsAsIntsVersion);
  if (!Stream().ReadInt32(count) || !CountFits(count, bytes ? 1 : sizeof(int32_t))) return false;
  if (bytes) {
    std::vector<uint8_t> values(static_cast<size_t>(count));
    if (!Stream().ReadBytes(values.data(), values.size())) return false;
    map.tileFlags.assign(values.begin(), values.end());
  } else if (!ReadInts(map.tileFlags, static_cast<size_t>(count))) {
    return false;
  }
  if (!HasVersion(kOverlayVersion) && map.tileFlags.size() > kInsertedFlagsAt) {
    map.tileFlags.insert(map.tileFlags.begin() + kInsertedFlagsAt, kInsertedFlagCount, 0);
  }
  return true;
}

// More saved events than the map now defines: the list grows with default
// events that take the saved state; a live load warns once.
void GrowEventList(MapState& map, size_t count, bool setUp) {
  if (count <= map.events.size()) return;
  if (setUp) {
    ReportRuntimeError(
        true,
        LocalizeMessage(
            "【警告】エディットにより、これから表示しようとしているマップのイベント数が、セーブ時より少なくなっています！"),
        LocalizeMessage("安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。"),
        LocalizeMessage("このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります"));
  }
  map.events.reserve(count);
  while (map.events.size() < count) map.events.emplace_back(map.mapNumber, MapEventDef());
  ForgetEventColumns();
}

bool ReadEvents(MapState& map, bool setUp) {
  int32_t count = 0;
  if (!Stream().ReadInt32(count) || !CountFits(count, kSmallestCharacterPart)) return false;
  GrowEventList(map, static_cast<size_t>(count), setUp);
  for (int32_t i = 0; i < count; ++i) {
    if (!Game_Character::ReadSaveData(map.events[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// The zoom easing and the current zoom, in their saved order.
std::array<int32_t*, kZoomInts> ZoomFields(MapState& map) {
  return {&map.viewZoomTargetX, &map.viewZoomStartX, &map.viewZoomTargetY,    &map.viewZoomStartY,
          &map.viewZoomTarget,  &map.viewZoomStart,  &map.viewZoomDuration,   &map.viewZoomFramesLeft,
          &map.viewZoomX,       &map.viewZoomY,      &map.viewZoom};
}

}  // namespace

bool Game_Character::WriteSaveData(const Game_Character& c) {
  SaveStream& s = Stream();
  s.WriteInt32(c.id);
  s.WriteInt32(c.x);
  s.WriteInt32(c.y);
  s.WriteInt32(c.heightOffset);
  s.WriteByte(c.erased);
  s.WriteInt32(c.graphicIndex);
  s.WriteShortString(c.graphicName);
  s.WriteInt16(c.opacity);
  s.WriteInt16(c.blendMode);
  s.WriteInt16(c.facing);
  s.WriteInt16(c.pattern);
  s.WriteByte(c.routeForced);
  s.WriteByte(c.passThrough);
  WriteMoveRoute(c.route);
  WriteMoveRoute(c.savedRoute);
  s.WriteInt16(c.movementType);
  s.WriteInt16(c.moveSpeed);
  s.WriteInt16(c.moveFrequency);
  s.WriteInt16(c.animSpeed);
  s.WriteInt16(static_cast<int16_t>(c.routeIndex));
  s.WriteInt16(static_cast<int16_t>(c.savedRouteIndex));
  s.WriteByte(c.directionFix);
  s.WriteByte(c.drawOnTop);
  s.WriteByte(c.turnedForStart);
  WriteCountedInts(c.reservedInts);
  s.WriteByte(c.walkAnimation);
  s.WriteByte(c.idleAnimation);
  s.WriteInt32(c.colorCycleColor);
  s.WriteInt32(c.colorCyclePeriod);
  s.WriteInt32(c.colorCyclePhase);
  s.WriteInt32(c.colorCycleMode);
  s.WriteInt32(c.stepSize);
  // This order, not the fields' own.
  s.WriteInt32(c.opacityTarget);
  s.WriteInt32(c.opacityDuration);
  s.WriteInt32(c.opacityFramesLeft);
  s.WriteInt16(static_cast<int16_t>(c.overlayNames.size()));
  for (const std::string& name : c.overlayNames) s.WriteShortString(name);
  s.WriteInt32(c.frameOverride);
  s.WriteByte(c.maskFlag);
  s.WriteInt32(c.subX);
  s.WriteInt32(c.subY);
  s.WriteInt32(c.animateAlways);
  s.WriteInt16(c.stopPattern);
  s.WriteInt16(c.pageFacing);
  return true;
}

bool Game_Character::ReadSaveData(Game_Character& c) {
  SaveStream& s = Stream();
  if (!s.ReadInt32(c.id) || !s.ReadInt32(c.x) || !s.ReadInt32(c.y) || !s.ReadInt32(c.heightOffset) ||
      !s.ReadByte(c.erased)) {
    return false;
  }
  NoteCharacterMoved(c);
  // The character stands still on its cell (the pixel offset comes later).
  c.drawX = SaturateToInt32(static_cast<int64_t>(c.x) * gChipSize * 2);
  c.drawY = SaturateToInt32(static_cast<int64_t>(c.y) * gChipSize * 2);
  std::string name;
  if (!s.ReadInt32(c.graphicIndex) || !s.ReadShortString(name)) return false;
  // An erased map event ignores it and keeps its constructed graphic.
  SetGraphic(c, name);
  if (!s.ReadInt16(c.opacity) || !s.ReadInt16(c.blendMode) || !s.ReadInt16(c.facing) || !s.ReadInt16(c.pattern) ||
      !s.ReadByte(c.routeForced) || !s.ReadByte(c.passThrough) || !ReadRoute(c.route) || !ReadRoute(c.savedRoute)) {
    return false;
  }
  if (!s.ReadInt16(c.movementType) || !s.ReadInt16(c.moveSpeed) || !s.ReadInt16(c.moveFrequency) ||
      !s.ReadInt16(c.animSpeed) || !ReadInt16Into(c.routeIndex) || !ReadInt16Into(c.savedRouteIndex) ||
      !s.ReadByte(c.directionFix) || !s.ReadByte(c.drawOnTop) || !s.ReadByte(c.turnedForStart) ||
      !ReadCountedInts(c.reservedInts)) {
    return false;
  }
  if (HasVersion(kAnimationFlagsVersion) && (!s.ReadByte(c.walkAnimation) || !s.ReadByte(c.idleAnimation))) {
    return false;
  }
  if (HasVersion(kColorCycleVersion) && (!s.ReadInt32(c.colorCycleColor) || !s.ReadInt32(c.colorCyclePeriod) ||
                                         !s.ReadInt32(c.colorCyclePhase) || !s.ReadInt32(c.colorCycleMode))) {
    return false;
  }
  if (HasVersion(kStepSizeVersion) && !s.ReadInt32(c.stepSize)) return false;
  if (HasVersion(kOpacityEffectVersion) &&
      (!s.ReadInt32(c.opacityTarget) || !s.ReadInt32(c.opacityDuration) || !s.ReadInt32(c.opacityFramesLeft))) {
    return false;
  }
  if (HasVersion(kOverlayVersion)) {
    if (!ReadOverlayNames(c) || !s.ReadInt32(c.frameOverride) || !s.ReadByte(c.maskFlag) || !s.ReadInt32(c.subX) ||
        !s.ReadInt32(c.subY)) {
      return false;
    }
    c.drawX = SaturateToInt32(c.drawX + 4 * static_cast<int64_t>(c.subX));
    c.drawY = SaturateToInt32(c.drawY + 4 * static_cast<int64_t>(c.subY));
  }
  if (HasVersion(kAnimateAlwaysVersion) && !s.ReadInt32(c.animateAlways)) return false;
  if (HasVersion(kStopPatternVersion)) {
    // One four-byte item: the stop pattern in its low half.
    int32_t patterns = 0;
    if (!s.ReadInt32(patterns)) return false;
    const uint32_t bits = static_cast<uint32_t>(patterns);
    c.stopPattern = static_cast<int16_t>(bits & 0xFFFFu);
    c.pageFacing = static_cast<int16_t>(bits >> 16);
  }
  return true;
}

bool Game_Player::WriteSaveData(const Game_Player& player) {
  SaveStream& s = Stream();
  Game_Character::WriteSaveData(player);
  s.WriteInt32(kSavedFollowers);
  for (const Game_Character& follower : player.followers) Game_Character::WriteSaveData(follower);
  s.WriteByte(player.singleStepMode);
  s.WriteByte(player.historyRecorded);
  WriteCountedInts(player.stepHistory);
  const size_t pairs = std::min(player.pixelHistoryX.size(), player.pixelHistoryY.size());
  s.WriteInt32(static_cast<int32_t>(pairs));
  for (size_t i = 0; i < pairs; ++i) {
    s.WriteInt32(player.pixelHistoryX[i]);
    s.WriteInt32(player.pixelHistoryY[i]);
  }
  return true;
}

bool Game_Player::ReadSaveData(Game_Player& player) {
  SaveStream& s = Stream();
  if (!Game_Character::ReadSaveData(player)) return false;
  int32_t count = 0;
  if (!s.ReadInt32(count) || !CountFits(count, kSmallestCharacterPart)) return false;
  // Always five followers: the parts past the fifth are read and dropped,
  // followers the save lacks stay as they are.
  for (int32_t i = 0; i < count; ++i) {
    if (i < kFollowerCount) {
      if (!Game_Character::ReadSaveData(player.followers[static_cast<size_t>(i)])) return false;
      continue;
    }
    Game_Character dropped = player.followers.back();
    if (!Game_Character::ReadSaveData(dropped)) return false;
  }
  if (!s.ReadByte(player.singleStepMode) || !s.ReadByte(player.historyRecorded) ||
      !ReadCountedInts(player.stepHistory)) {
    return false;
  }
  if (!HasVersion(kOverlayVersion)) return true;
  int32_t pairs = 0;
  if (!s.ReadInt32(pairs) || !CountFits(pairs, 2 * sizeof(int32_t))) return false;
  player.pixelHistoryX.assign(static_cast<size_t>(pairs), 0);
  player.pixelHistoryY.assign(static_cast<size_t>(pairs), 0);
  for (size_t i = 0; i < static_cast<size_t>(pairs); ++i) {
    if (!s.ReadInt32(player.pixelHistoryX[i]) || !s.ReadInt32(player.pixelHistoryY[i])) return false;
  }
  return true;
}

bool MapState::WriteSaveData(const MapState& map) {
  SaveStream& s = Stream();
  s.WriteInt32(map.mapNumber);
  s.WriteInt32(map.scrollX);
  s.WriteInt32(map.scrollY);
  s.WriteInt32(map.mapDef.properties.width);
  s.WriteInt32(map.mapDef.properties.height);
  if (gSystemState.systemValue127 != 0) {
    s.WriteInt32(kTilesNotSaved);
  } else {
    WriteLayers(map.mapDef);
  }
  s.WriteString(map.baseTileImageName);
  for (int i = 0; i < kAutotileNames; ++i) s.WriteString(map.autotileImageNames[static_cast<size_t>(i)]);
  WriteCountedInts(map.tileFlags);
  s.WriteInt32(static_cast<int32_t>(map.events.size()));
  for (const Game_Event& event : map.events) Game_Character::WriteSaveData(event);
  for (int32_t value : {map.viewZoomTargetX, map.viewZoomStartX, map.viewZoomTargetY, map.viewZoomStartY,
                        map.viewZoomTarget, map.viewZoomStart, map.viewZoomDuration, map.viewZoomFramesLeft,
                        map.viewZoomX, map.viewZoomY, map.viewZoom}) {
    s.WriteInt32(value);
  }
  WriteCountedInts(map.reservedInts);
  return true;
}

bool MapState::ReadSaveData(MapState& map, bool setUp) {
  SaveStream& s = Stream();
  if (!s.ReadInt32(map.mapNumber)) return false;
  if (setUp && !SetupMap(map, map.mapNumber)) return false;
  if (!s.ReadInt32(map.scrollX) || !s.ReadInt32(map.scrollY)) return false;
  if (HasVersion(kMapTilesVersion)) {
    int32_t width = 0;
    int32_t height = 0;
    if (!s.ReadInt32(width) || !s.ReadInt32(height)) return false;
    if (width < 1 || height < 1) {
      s.overrun = 1;
      return false;
    }
    if (!ReadLayers(map.mapDef, width, height)) return false;
  }
  const int names = HasVersion(kOverlayVersion)      ? kAutotileNames
                    : HasVersion(kColorCycleVersion) ? kMiddleAutotileNames
                                                     : kOldAutotileNames;
  if (!s.ReadString(map.baseTileImageName)) return false;
  for (int i = 0; i < names; ++i) {
    if (!s.ReadString(map.autotileImageNames[static_cast<size_t>(i)])) return false;
  }
  if (!ReadTileFlags(map) || !ReadEvents(map, setUp)) return false;
  if (HasVersion(kViewZoomVersion)) {
    for (int32_t* field : ZoomFields(map)) {
      if (!s.ReadInt32(*field)) return false;
    }
  }
  if (!ReadCountedInts(map.reservedInts)) return false;
  // Older saves take the flags of the map's tileset as it is now (a
  // tileset number it no longer has keeps the saved flags).
  if (!HasVersion(kColorCycleVersion)) {
    const int32_t id = map.mapDef.properties.tileSetId;
    if (id >= 0 && static_cast<size_t>(id) < gTileSets.size()) {
      map.tileSet = gTileSets[static_cast<size_t>(id)];
      map.tileFlags = map.tileSet.chipFlags;
    }
  }
  return true;
}
