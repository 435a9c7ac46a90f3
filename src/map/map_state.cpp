#include "map/map_state.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/windows_atoi.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/character_math.h"
#include "map/event_columns.h"
#include "map/map_reports.h"
#include "map/map_system_db.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"

MapState gMapState;
uint8_t gRestoringMap = 0;

namespace {

// Panorama field values: -3 takes its settings from the panorama text,
// -2 leaves them; the number -2 marks a panorama given by text.
constexpr int32_t kPanoramaFromText = -3;
constexpr int32_t kPanoramaByText = -2;
constexpr int32_t kNoPanorama = -1;
constexpr int kPanoramaFieldsNeeded = kMapPanoramaField + 1;
constexpr int kPanoramaTextFieldsNeeded = kMapPanoramaTextField + 1;
// The panorama's scroll-link divisor lives in layer value 1.
constexpr int kPanoramaLinkLayerValue = 1;
// Loop field values.
constexpr int32_t kLoopHorizontal = 1;
constexpr int32_t kLoopVertical = 2;
constexpr int32_t kLoopBoth = 3;
// The screen shake is scaled by the tile-size byte over this.
constexpr int64_t kShakeScale = 2048;
// A fresh scroll request moves this many units a frame on each axis.
constexpr int32_t kDefaultScrollSpeed = 4;
constexpr uint8_t kStartTypeMask = 0x0F;

// The tileset a map names, or a default one (its base chips refuse every
// step) after a report naming the map file and the number.
TileSetDef TileSetForMap(int32_t tileSetId, const std::string& fileName) {
  if (tileSetId >= 0 && static_cast<size_t>(tileSetId) < gTileSets.size()) {
    return gTileSets[static_cast<size_t>(tileSetId)];
  }
  ReportMapError(LocalizeMessage("タイルセットのロードに失敗しました、ファイル破損の可能性があります"),
                 fileName + ": tileset " + std::to_string(tileSetId));
  return TileSetDef();
}

// Line `index` (0-based) of a text whose lines end in line feeds; empty
// past the last line. Walks no further than the line asked for.
std::string_view LineOf(std::string_view text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Panorama settings of map n (System DB type 0, fields 4 and 7).
void SetupPanorama(int32_t n) {
  if (gSystemDb.CountFields(kMapListType) < kPanoramaFieldsNeeded) return;
  SystemState& state = gSystemState;
  const int32_t p = gSystemDb.ReadInt(kMapListType, n, kMapPanoramaField);
  if (p >= kNoPanorama) {
    state.panoramaSettings[0] = p;
    return;
  }
  if (p != kPanoramaFromText || gSystemDb.CountFields(kMapListType) < kPanoramaTextFieldsNeeded) return;
  state.panoramaSettings[0] = kPanoramaByText;
  std::string text = gSystemDb.ReadString(kMapListType, n, kMapPanoramaTextField);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  state.codeTexts[0] = std::string(LineOf(text, 0));
  state.panoramaSettings[1] = WindowsAtoi(LineOf(text, 1));
  state.panoramaSettings[2] = WindowsAtoi(LineOf(text, 2));
  state.layerValues[kPanoramaLinkLayerValue] = WindowsAtoi(LineOf(text, 3));
  if (state.codeTexts[0].empty()) {
    gRuntimeState.panoramaFlag = 0;
    state.panoramaSettings[0] = kNoPanorama;
  } else {
    gRuntimeState.panoramaFlag = 1;
  }
}

// Loads map n's file into a fresh definition; false after the reader's
// message and with the scene ended when it cannot be loaded.
bool LoadMapOfNumber(int32_t n, MapDef& loaded, std::string& fileName) {
  fileName = gSystemDb.ReadString(kMapListType, n, kMapFileField);
  if (LoadMapFile(loaded, fileName)) return true;
  gRuntimeState.scene = -1;
  return false;
}

}  // namespace

MapState::MapState() { Reset(*this); }

void MapState::Reset(MapState& map) {
  map.mapNumber = -1;
  map.scrollX = map.scrollY = 0;
  map.viewZoomTargetX = map.viewZoomStartX = map.viewZoomTargetY = map.viewZoomStartY = 0;
  map.viewZoomTarget = map.viewZoomStart = kNeutralZoomPercent;
  map.viewZoomDuration = map.viewZoomFramesLeft = 0;
  map.viewZoomX = map.viewZoomY = 0;
  map.viewZoom = kNeutralZoomPercent;
  map.refreshRequested = 0;
  map.animationFrame = 0;
  map.shakeOffsetX = map.shakeOffsetY = 0;
  map.shakeAmplitudeX = map.shakeSpeedX = map.shakeAmplitudeY = map.shakeSpeedY = 0;
  map.shakeFramesX = map.shakeFramesY = map.shakeSpare = 0;
  map.shakeValueX = map.shakeValueY = map.shakeDirX = map.shakeDirY = 0;
  map.events.clear();
  ForgetEventColumns();
  map.parallelCommonEvents.clear();
  map.reservedInts.clear();
}

bool MapState::SetupMap(MapState& map, int32_t n) {
  map.mapNumber = n;
  MapDef loaded;
  std::string fileName;
  if (!LoadMapOfNumber(n, loaded, fileName)) return false;
  map.mapDef = std::move(loaded);

  map.tileSet = TileSetForMap(map.mapDef.properties.tileSetId, fileName);
  map.baseTileImageName = map.tileSet.imageNames[0];
  // Autotile k goes into slot k - 1; the 32nd slot stays empty.
  for (size_t k = 1; k < kTileSetImageCount; ++k) map.autotileImageNames[k - 1] = map.tileSet.imageNames[k];
  map.autotileImageNames[kTileSetImageCount - 1].clear();
  map.tileFlags = map.tileSet.chipFlags;
  map.tileFlagsOriginal = map.tileFlags;
  map.tileTags = map.tileSet.chipTags;

  map.scrollX = map.scrollY = 0;
  map.refreshRequested = 0;

  // Each event places itself on this map (its size is already the new one).
  map.events.clear();
  map.events.reserve(map.mapDef.events.size());
  for (const MapEventDef& definition : map.mapDef.events) map.events.emplace_back(n, definition);
  ForgetEventColumns();

  // The slots outlive map changes: only an empty list is filled.
  if (map.parallelCommonEvents.empty()) {
    for (size_t id = 0; id < gCommonEvents.size(); ++id) {
      const int startType = gCommonEvents[id].startCondition & kStartTypeMask;
      if (startType != kCommonEventParallelWhile && startType != kCommonEventParallelAlways) continue;
      ParallelCommonEventSlot slot(static_cast<int32_t>(id));
      ParallelCommonEventSlot::Refresh(slot);
      map.parallelCommonEvents.push_back(std::move(slot));
    }
  }

  map.scrollDirX = map.scrollDirY = 0;
  map.scrollRemainX = map.scrollRemainY = 0;
  map.scrollSpeedX = map.scrollSpeedY = kDefaultScrollSpeed;

  SetupPanorama(n);

  const int32_t loop = gSystemDb.ReadInt(kMapListType, n, kMapLoopField);
  map.loopX = (loop == kLoopHorizontal || loop == kLoopBoth) ? 1 : 0;
  map.loopY = (loop == kLoopVertical || loop == kLoopBoth) ? 1 : 0;

  map.eventIdByName.clear();
  for (const MapEventDef& definition : map.mapDef.events) map.eventIdByName[definition.name] = definition.id;
  return true;
}

void MapState::LoadMapLayers(MapState& map, int32_t n) {
  map.mapNumber = n;
  MapDef loaded;
  std::string fileName;
  if (!LoadMapOfNumber(n, loaded, fileName)) return;
  // The size comes with the layers, so the tile queries never read past
  // a column of the new layers.
  map.mapDef.layers = std::move(loaded.layers);
  map.mapDef.properties.width = loaded.properties.width;
  map.mapDef.properties.height = loaded.properties.height;
}

void MapState::RefreshEvents(MapState& map) {
  if (map.mapNumber >= 0) {
    gVariableStore.mapOverride = map.mapNumber;
    for (size_t i = 0; i < map.events.size(); ++i) map.events[i].RefreshPage(0);
    for (size_t i = 0; i < map.parallelCommonEvents.size(); ++i) {
      ParallelCommonEventSlot::Refresh(map.parallelCommonEvents[i]);
    }
  }
  map.refreshRequested = 0;
}

void MapState::Update(MapState& map) {
  const EventColumnScope eventColumns;
  gRuntimeState.gFrameLineCount = 0;
  if (map.refreshRequested != 0) RefreshEvents(map);
  UpdateScroll(map);
  UpdateShake(map);
  const int64_t scale = static_cast<int8_t>(CharacterSettingByte(kSettingByteChipSize));
  map.shakeOffsetX = SaturateToInt32(scale * map.shakeValueX / kShakeScale);
  map.shakeOffsetY = SaturateToInt32(scale * map.shakeValueY / kShakeScale);

  if (map.viewZoomFramesLeft > 0) {
    const int64_t f = --map.viewZoomFramesLeft;
    if (f == 0) map.viewZoomStart = map.viewZoomTarget;
    // Saves and the effect command may hold a duration of 0.
    const int64_t duration = std::max(1, map.viewZoomDuration);
    const auto ease = [&](int32_t target, int32_t start) {
      return SaturateToInt32(target - f * (static_cast<int64_t>(target) - start) / duration);
    };
    map.viewZoomX = ease(map.viewZoomTargetX, map.viewZoomStartX);
    map.viewZoomY = ease(map.viewZoomTargetY, map.viewZoomStartY);
    map.viewZoom = ease(map.viewZoomTarget, map.viewZoomStart);
  } else {
    map.viewZoomX = map.viewZoomTargetX;
    map.viewZoomY = map.viewZoomTargetY;
    map.viewZoom = map.viewZoomTarget;
  }

  // Event commands run inside this loop and may change the list: it is
  // walked by index with its size read each time.
  for (size_t i = 0; i < map.events.size(); ++i) {
    Game_Event::Update(map.events[i]);
    if (gLoadedByEvent != 0) return;
  }
  map.animationFrame = static_cast<int32_t>((static_cast<int64_t>(map.animationFrame) + 1) % kMapAnimationFrameWrap);
}

int32_t FindMapEventIndex(int32_t id) {
  for (size_t i = 0; i < gMapState.events.size(); ++i) {
    if (gMapState.events[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}
