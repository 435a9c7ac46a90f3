// The map and its characters as far as the shell drives them. Stand-ins:
// the current map's number and size, the scroll, the player with five
// followers and the parallel common-event slots; each call is recorded
// (interpreter/stand_in_call_log.h).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/tileset_def.h"
#include "interpreter/event_interpreter.h"

// The player's followers.
inline constexpr int kFollowerCount = 5;

// A parallel common event of the map: its index and, while it runs, the
// interpreter that runs it (0 or 1 entries).
struct ParallelCommonEventSlot {
  int32_t commonEventId = -1;
  std::vector<EventInterpreter> interpreters;
};

// What the draw order reads of a character: where its base lies on the
// screen, how tall its chip is and whether it draws below or above the
// others.
class Game_Character {
 public:
  // The screen row of the character's base, in pixels from the top.
  int32_t screenBaseRow = 0;
  int32_t chipHeight = 32;
  bool drawsBelow = false;
  bool drawsAbove = false;
  // Set when the draw record must load the character's graphic again.
  uint8_t graphicRefresh = 0;
  // -2 the player, -3..-7 the followers, 0 and above a map event's id.
  int32_t id = -2;
  int16_t opacity = 255;
  int16_t facing = 2;
  // A forced move route (event command) is running.
  uint8_t routeForced = 0;
  // The facing to give back when the event the player started ends; 0 none.
  int32_t savedFacing = 0;
  uint8_t directionFix = 0;
  // The map event turned toward the player when it was started.
  uint8_t turnedForStart = 0;
  // The character's graphic: a file name and the overlay chips drawn over
  // it, or a tile (graphicIndex 0 and above, map events only).
  std::string graphicName;
  std::vector<std::string> overlayNames;
  int32_t graphicIndex = -1;

  static void SetGraphic(Game_Character& character, std::string_view fileName);
  // Takes the movement and display settings of Game.dat.
  static void ApplySettings(Game_Character& character);
  static void FaceTowardPlayer(Game_Character& character);
};

// A live map event, in the order of the map's event list, with the
// interpreters of its parallel pages (the first one draws its text-entry
// box).
class Game_Event : public Game_Character {
 public:
  // The event's name in the map file.
  std::string name;
  std::vector<EventInterpreter> interpreters;
  // 0 confirm key, 1 auto, 2 parallel, 3 player touch, 4 event touch.
  int32_t trigger = 0;
  // The event asks to be run by the main interpreter.
  uint8_t startRequest = 0;
  // The current page's command lines.
  std::vector<EventLine> lines;
  // The erase fade: ticks left (-1 while none runs) and total.
  int32_t eraseFramesLeft = -1;
  int32_t eraseFrames = -1;
  int32_t eraseStartOpacity = 0;
};

class MapState {
 public:
  int32_t mapNumber = -1;
  int32_t width = 0;
  int32_t height = 0;
  bool loopX = false;
  bool loopY = false;
  // Scroll in quarter pixels.
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t zoomPercent = 100;
  bool refreshRequested = false;
  std::vector<ParallelCommonEventSlot> parallelCommonEvents;
  std::vector<Game_Event> events;
  // The current map's tileset and what the drawing takes from it; event
  // commands change the flags (tileFlagsOriginal keeps the map's own).
  TileSetDef tileSet;
  std::string baseTileImageName;
  std::array<std::string, kTileSetImageCount> autotileImageNames;
  std::vector<uint8_t> tileTags;
  std::vector<int32_t> tileFlags;
  std::vector<int32_t> tileFlagsOriginal;
  // Scroll distance still to go, quarter pixels.
  int32_t scrollRemainX = 0;
  int32_t scrollRemainY = 0;
  // The screen shake.
  int32_t shakeAmplitudeX = 0;
  int32_t shakeSpeedX = 0;
  int32_t shakeAmplitudeY = 0;
  int32_t shakeSpeedY = 0;
  int32_t shakeFramesX = 0;
  int32_t shakeFramesY = 0;
  int32_t shakeDirX = 0;
  int32_t shakeDirY = 0;

  // No map: number -1, the scroll and the refresh request cleared.
  static void Reset(MapState& map);
  // Starts the frame: the line count of the frame back to 0.
  static void Update(MapState& map);
  // Re-evaluates the map events' pages; clears the request.
  static void RefreshEvents(MapState& map);
  // Reloads the tile layers of a map whose file changed under a load.
  static void LoadMapLayers(MapState& map, int32_t mapNumber);
  // Loads the map file that System DB type 0 names for the map number and
  // takes its number and size; false after the reader's message when it
  // cannot be loaded (the caller then ends the scene).
  static bool SetupMap(MapState& map, int32_t mapNumber);
  static void PlayMapSound(MapState& map);
};

extern MapState gMapState;

// The index of the live map event with that id, -1 when there is none.
int32_t FindMapEventIndex(int32_t id);
// Set around the map update of a restore after a reset or load.
extern uint8_t gRestoringMap;

class Game_Player : public Game_Character {
 public:
  // Position in half tiles.
  int32_t x = 0;
  int32_t y = 0;
  int32_t followerCount = 5;
  std::array<Game_Character, kFollowerCount> followers;

  static void Update(Game_Player& player, int inputStep, int movementStep);
  static void MoveTo(Game_Player& player, int32_t x, int32_t y);
  static void GatherFollowers(Game_Player& player);
  static void ResetAnimation(Game_Player& player);
};

extern Game_Player gPlayer;

class MapDrawer {
 public:
  static void Reload(MapDrawer& drawer);
  static void LoadTilesetImages(MapDrawer& drawer);
  static void DrawLayers(MapDrawer& drawer, int part, int row);
};

class ScrollLayer {
 public:
  int32_t image = -1;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  static void UpdatePanorama(ScrollLayer& layer);
  static void UpdateFog(ScrollLayer& layer);
};

// The draw record of one character.
class CharacterChipView {
 public:
  CharacterChipView() = default;
  explicit CharacterChipView(Game_Character* drawn) : character(drawn) {}
  Game_Character* character = nullptr;

  // Loads the character's graphic again and clears its refresh flag.
  static void RefreshGraphic(CharacterChipView& view);
  static void Draw(CharacterChipView& view, int code);
};

void DrawPanorama(ScrollLayer& layer);
void DrawFog(ScrollLayer& layer);
