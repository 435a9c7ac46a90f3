// The map the player is on: its tileset (images, tags and flags), its
// definition with the three tile layers, the live map events, the parallel
// common-event slots, the screen scroll, shake and zoom, and the loop
// settings. One instance, gMapState, is live; save records hold others.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/records/map_def.h"
#include "data/records/tileset_def.h"
#include "map/game_character.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/parallel_common_event_slot.h"

// The map animation counter wraps here.
inline constexpr int32_t kMapAnimationFrameWrap = 2'400'000;
inline constexpr int32_t kNeutralZoomPercent = 100;

class MapState {
 public:
  MapState();

  // No map: number -1, scroll, zoom, shake, refresh request and animation
  // cleared, no events, slots or reserved values. The definition and the
  // tileset copy stay.
  static void Reset(MapState& map);
  // Enters map n: loads its file (System DB type 0, data n, field 0), takes
  // its tileset, builds one live event per definition and the parallel
  // slots (only into an empty list), the scroll request, panorama, loop
  // and name index. False when the file cannot be loaded: the scene
  // becomes -1 and the previous map stays.
  static bool SetupMap(MapState& map, int32_t mapNumber);
  // Takes only the tile layers (with their size) of map n's file again,
  // for a save written without them; a failed load ends the scene.
  static void LoadMapLayers(MapState& map, int32_t mapNumber);
  // Starts the map's BGM and BGS (System DB type 0 fields 1, 2, 5, 6).
  static void PlayMapSound(MapState& map);
  // Refreshes every event's page and every slot (when a map is set) and
  // clears the request.
  static void RefreshEvents(MapState& map);
  // The frame step: refresh, scroll, shake, zoom easing, the events, the
  // animation counter.
  static void Update(MapState& map);
  // Scroll and shake (map/scroll_shake.cpp). Starts a scroll by dx, dy
  // quarter pixels at speed 0-7 (slow to fast) or 8 (at once).
  static void StartScroll(MapState& map, int32_t dx, int32_t dy, int32_t speed);
  // Scroll progress and shake oscillator of one frame.
  static void UpdateScroll(MapState& map);
  static void UpdateShake(MapState& map);

  // The map's part of a save (map/map_save_parts.cpp): the map number,
  // scroll, tiles (or none when system value 127 is set), image names, tile
  // flags, the live events, zoom and reserved values. setUp: the live map
  // is being loaded, so the saved map is entered first. False, with the
  // stream's overrun flag set, when the part is cut short or damaged, and
  // when the saved map cannot be entered.
  static bool WriteSaveData(const MapState& map);
  static bool ReadSaveData(MapState& map, bool setUp);

  static int32_t Width(const MapState& map) { return map.mapDef.properties.width; }
  static int32_t Height(const MapState& map) { return map.mapDef.properties.height; }

  // Tile queries (map/tile_queries.cpp). Half-tile points; layers 0-2.
  static int TileAt(const MapState& map, int32_t x, int32_t y, int layer);
  static bool IsPassable(const MapState& map, int32_t x, int32_t y, int d, int stepSize, bool tall);
  static bool IsPointPassable(const MapState& map, int32_t x, int32_t y);
  static bool IsCounterAt(const MapState& map, int32_t x, int32_t y);
  static int TileTagAt(const MapState& map, int32_t x, int32_t y);

  TileSetDef tileSet;
  // The current map: properties (tileset number, width and height in
  // tiles), the three layers (layers[layer][x][y]) and the event list.
  MapDef mapDef;
  int32_t mapNumber = -1;
  // Screen scroll in quarter pixels (a tile is chip size x 4 units).
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  // A running scroll: 4 left, 6 right; 8 up, 2 down.
  int32_t scrollDirX = 0;
  int32_t scrollDirY = 0;
  int32_t scrollRemainX = 0;
  int32_t scrollRemainY = 0;
  int32_t scrollSpeedX = 0;
  int32_t scrollSpeedY = 0;
  std::string baseTileImageName;
  // Autotile k in slot k - 1; the 32nd slot stays empty.
  std::array<std::string, kTileSetImageCount> autotileImageNames;
  uint8_t refreshRequested = 0;
  std::vector<uint8_t> tileTags;
  // Event commands may change entries; tileFlagsOriginal keeps the
  // tileset's.
  std::vector<int32_t> tileFlags;
  std::vector<int32_t> tileFlagsOriginal;
  // In the order of the map's definitions: an event's index is its
  // position there, not its id.
  std::vector<Game_Event> events;
  std::vector<ParallelCommonEventSlot> parallelCommonEvents;
  int32_t animationFrame = 0;
  uint8_t loopX = 0;
  uint8_t loopY = 0;
  int32_t shakeOffsetX = 0;
  int32_t shakeOffsetY = 0;
  int32_t shakeAmplitudeX = 0;
  int32_t shakeSpeedX = 0;
  int32_t shakeAmplitudeY = 0;
  int32_t shakeSpeedY = 0;
  int32_t shakeFramesX = 0;
  int32_t shakeFramesY = 0;
  // Unused; cleared with the shake.
  int32_t shakeSpare = 0;
  int32_t shakeValueX = 0;
  int32_t shakeValueY = 0;
  int32_t shakeDirX = 0;
  int32_t shakeDirY = 0;
  // Carried through saves unchanged.
  std::vector<int32_t> reservedInts;
  // Zoom easing set by the effect command, then the current centre and
  // percent.
  int32_t viewZoomTargetX = 0;
  int32_t viewZoomStartX = 0;
  int32_t viewZoomTargetY = 0;
  int32_t viewZoomStartY = 0;
  int32_t viewZoomTarget = kNeutralZoomPercent;
  int32_t viewZoomStart = kNeutralZoomPercent;
  int32_t viewZoomDuration = 0;
  int32_t viewZoomFramesLeft = 0;
  int32_t viewZoomX = 0;
  int32_t viewZoomY = 0;
  int32_t viewZoom = kNeutralZoomPercent;
  std::map<std::string, int32_t> eventIdByName;
};

extern MapState gMapState;

// No map event that blocks (solid, with a graphic) covers the half-tile
// point.
bool IsPointFreeOfEvents(int32_t x, int32_t y);
// The index of the live map event with that id, -1 when there is none.
int32_t FindMapEventIndex(int32_t id);
// Set around the map update of a restore after a reset or load.
extern uint8_t gRestoringMap;

// The scroll in quarter pixels that puts a target (half tiles) in the
// middle of a screen of screenSize pixels: kept on a looping map, else
// clamped to the map (0 when the map is smaller than the screen).
int32_t TransferScroll(int32_t target, int tileSize, int screenSize, int mapSize, int offset, bool loops);
