// One character on the map: the player, each of its five followers and
// every live map event. Grid positions count half tiles (tile (tx, ty) is
// half-tile point (2tx, 2ty)); drawn positions count quarter pixels and
// glide toward the grid position frame by frame. Directions are numpad
// digits: 2 down, 4 left, 6 right, 8 up, 1, 3, 7, 9 the diagonals, 0 none.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/event_records.h"

class CharacterChipView;

// Character ids besides the map events' own (0 and up).
inline constexpr int32_t kPlayerCharacterId = -2;
inline constexpr int32_t kFirstFollowerId = -3;
inline constexpr int32_t kLastFollowerId = -7;
// No character.
inline constexpr int32_t kNoCharacterId = -1;

inline constexpr int kDirectionNone = 0;
inline constexpr int kDirectionDownLeft = 1;
inline constexpr int kDirectionDown = 2;
inline constexpr int kDirectionDownRight = 3;
inline constexpr int kDirectionLeft = 4;
inline constexpr int kDirectionRight = 6;
inline constexpr int kDirectionUpLeft = 7;
inline constexpr int kDirectionUp = 8;
inline constexpr int kDirectionUpRight = 9;

// Sheet layouts of a character graphic by the marks in its file name.
inline constexpr int16_t kChipKindNormal = 0;
inline constexpr int16_t kChipKindTall = 1;
inline constexpr int16_t kChipKindTallExtended = 2;
inline constexpr int16_t kChipKindSingleFrame = -1;

// Overlay chips a character may carry.
inline constexpr int kOverlayChipCount = 5;

// Wraps the pointer from a character to the view that draws it. The view
// sets it; a copy of the character (a save record, a rebuilt event list)
// starts without one, so no copy ever reaches a view of the original.
class ChipViewLink {
 public:
  ChipViewLink() = default;
  ChipViewLink(const ChipViewLink&) {}
  ChipViewLink& operator=(const ChipViewLink&) {
    view = nullptr;
    return *this;
  }
  CharacterChipView* view = nullptr;
};

class Game_Character {
 public:
  // The defaults below, then ApplySettings.
  Game_Character();
  // For the records built before main: the defaults with the settings of a
  // Game.dat that has not been read yet (nothing reads gGameInfo).
  struct BuiltBeforeMain {};
  explicit Game_Character(BuiltBeforeMain);
  virtual ~Game_Character() = default;
  Game_Character(const Game_Character&) = default;
  Game_Character& operator=(const Game_Character&) = default;
  Game_Character(Game_Character&&) = default;
  Game_Character& operator=(Game_Character&&) = default;

  // The page refresh of a map event (force: only apply, never change the
  // page); nothing for the player and its followers.
  virtual void RefreshPage(int force);

  // Setting bytes of Game.dat: tall characters, step size and the base
  // pattern of the walking cycle.
  static void ApplySettings(Game_Character& c);
  // Whether the drawn position still differs from the grid position (its
  // pixel offset counted in); also kept in `moving`.
  static bool IsMoving(Game_Character& c);
  // Places the character at (px, py) in tiles (unit 0) or half tiles
  // (unit 1), reporting and clamping a place outside the map; it then
  // stands still there.
  static void MoveTo(Game_Character& c, int32_t px, int32_t py, int unit);
  // Sets the graphic and the sheet layout its name marks; -1 when applied,
  // 0 for an erased map event (left alone).
  static int SetGraphic(Game_Character& c, std::string_view name);
  // Sets overlay chip slot 1-5 (clamped); trailing empty slots are dropped.
  static void SetOverlayChip(Game_Character& c, std::string_view name, int slot);
  // A transfer puts the character back to its standing pattern, with no
  // jump and no animation count.
  static void ResetAnimation(Game_Character& c);

  // Passability (map/passability.cpp).
  static bool CanMove(const Game_Character& c, int32_t x, int32_t y, int d);
  static bool IsPassableByOthers(const Game_Character& c);
  static bool HasGraphic(const Game_Character& c) { return !c.graphicName.empty() || c.graphicIndex != -1; }

  // Steps, jumps and facing (map/character_steps.cpp). The turn flag
  // faces the step's direction even when the step is refused.
  static void MoveDown(Game_Character& c, bool turn);
  static void MoveLeft(Game_Character& c, bool turn);
  static void MoveRight(Game_Character& c, bool turn);
  static void MoveUp(Game_Character& c, bool turn);
  static void MoveDownLeft(Game_Character& c, bool turn);
  static void MoveDownRight(Game_Character& c, bool turn);
  static void MoveUpLeft(Game_Character& c, bool turn);
  static void MoveUpRight(Game_Character& c, bool turn);
  // Any of the eight directions (others: nothing).
  static void MoveInDirection(Game_Character& c, int d, bool turn);
  static void MoveRandom(Game_Character& c);
  static void MoveTowardPlayer(Game_Character& c);
  static void MoveAwayFromPlayer(Game_Character& c);
  // Toward a character (byId: id) or a tile point (tx, ty); false when
  // there is nothing left to do.
  static bool MoveTowardTarget(Game_Character& c, bool byId, int32_t idOrTileX, int32_t tileY);
  static void MoveBackward(Game_Character& c);
  // A jump of (jx, jy) steps.
  static void Jump(Game_Character& c, int32_t jx, int32_t jy);
  static void TurnClockwise(Game_Character& c);
  static void TurnCounterclockwise(Game_Character& c);
  static void FaceTowardPlayer(Game_Character& c);
  static void FaceAwayFromPlayer(Game_Character& c);
  static void FaceVector(Game_Character& c, int32_t dx, int32_t dy);
  static void MoveByPixels(Game_Character& c, int32_t dx, int32_t dy);
  static void RecordStep(Game_Character& c, int d);
  // Faces d (mapped to a straight direction for a 4-direction character),
  // unless the facing is fixed.
  static void Face(Game_Character& c, int d);

  // The frame step (map/character_update.cpp).
  static void Update(Game_Character& c);
  static void UpdateMovement(Game_Character& c);
  // Screen pixels of the chip's centre, bottom (with jump arc and height)
  // and base (without them).
  static int32_t ScreenX(const Game_Character& c, bool wrap);
  static int32_t ScreenY(const Game_Character& c, bool wrap);
  static int32_t ScreenBaseY(const Game_Character& c);

  // Move routes (map/move_route.cpp). One frame of the current route: turn
  // and setting commands run in a loop up to the first move.
  static void StepMoveRoute(Game_Character& c);
  // Reports the arguments of the current route that cannot work for this
  // character (the route is not changed).
  static void ValidateMoveRoute(const Game_Character& c);

  // The character's part of a save (map/map_save_parts.cpp), through
  // gSaveStream: the writer appends it (measuring pass: only advances) and
  // returns true; the reader takes the items the save's version holds and
  // gives false, with the stream's overrun flag set, when the part is cut
  // short or damaged.
  static bool WriteSaveData(const Game_Character& c);
  static bool ReadSaveData(Game_Character& c);

  std::string graphicName;
  int32_t id = kPlayerCharacterId;
  int32_t x = 0;
  int32_t y = 0;
  int32_t drawX = 0;
  int32_t drawY = 0;
  // >= 0: drawn as that tile of the tileset; -1: graphicName.
  int32_t graphicIndex = -1;
  int16_t opacity = 255;
  int16_t blendMode = 0;
  int16_t facing = kDirectionDown;
  int16_t pattern = 1;
  int16_t stopPattern = 0;
  int16_t pageFacing = kDirectionDown;
  int16_t chipKind = kChipKindNormal;
  uint8_t routeForced = 0;
  uint8_t passThrough = 0;
  uint8_t isPlayer = 0;
  uint8_t eightDirections = 0;
  // 0 none, 1 custom route, 2 random, 3 toward the player.
  int16_t movementType = 0;
  int16_t moveSpeed = 3;
  int16_t animSpeed = 2;
  int16_t moveFrequency = 6;
  int16_t animStep = 0;
  int16_t patternBase = 0;
  // Game ticks since the last step or turn.
  int32_t framesSinceMove = 0;
  int32_t jumpFrames = 0;
  int32_t jumpPeak = 0;
  int32_t routeWait = 0;
  // The facing to give back when the event the player started ends; 0 none.
  int32_t savedFacing = 0;
  MoveRoute route;
  MoveRoute savedRoute;
  // Command indexes in route and savedRoute (a route holds up to 65,536
  // commands; saves keep them as int16).
  int32_t routeIndex = 0;
  int32_t savedRouteIndex = 0;
  uint8_t walkAnimation = 1;
  uint8_t idleAnimation = 0;
  uint8_t directionFix = 0;
  uint8_t drawOnTop = 0;
  uint8_t turnedForStart = 0;
  // Half tiles per step: 1 or 2.
  int32_t stepSize = 1;
  // Also occupies the half-tile row above its position.
  uint8_t tall = 0;
  uint8_t slideAllowed = 0;
  uint8_t slideNow = 0;
  int16_t appliedShadow = -1;
  uint8_t erased = 0;
  uint8_t isFollower = 0;
  uint8_t historyRecorded = 0;
  uint8_t moving = 0;
  uint8_t wasMoving = 0;
  // Upward draw offset in pixels.
  int32_t heightOffset = 0;
  std::vector<int32_t> reservedInts;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t flashColor = 0;
  int32_t flashDuration = 1;
  int32_t flashFramesLeft = 0;
  int32_t shakeAmpX = 0;
  int32_t shakeAmpY = 0;
  int32_t shakeCount = 0;
  int32_t shakePeriod = 1;
  int32_t shakePhase = 0;
  int32_t shakeOffsetX = 0;
  int32_t shakeOffsetY = 0;
  int32_t colorCycleColor = 0;
  int32_t colorCyclePeriod = 0;
  int32_t colorCyclePhase = 0;
  int32_t colorCycleMode = 0;
  int32_t lastStepDir = 0;
  uint8_t wasMoving2 = 0;
  // [0] shadow number, [1] and [2] extra touch range x and y (half tiles).
  std::vector<uint8_t> options = std::vector<uint8_t>(1, 0);
  // Step directions, newest first.
  std::vector<int32_t> stepHistory;
  int32_t opacityTarget = 0;
  int32_t opacityStart = 0;
  int32_t opacityFramesLeft = 0;
  int32_t opacityDuration = 0;
  std::vector<std::string> overlayNames;
  int32_t frameOverride = 0;
  int32_t animateAlways = 0;
  int32_t overlayChanged = 0;
  uint8_t maskFlag = 0;
  ChipViewLink chipView;
  // Pixel offset inside the grid cell, 0 <= value < chip size / 2.
  int32_t subX = 0;
  int32_t subY = 0;
  int32_t pixelMoving = 0;
  int32_t crossedCell = 0;
  int32_t pixelMoveX = 0;
  int32_t pixelMoveY = 0;
  int32_t pixelMovedX = 0;
  int32_t pixelMovedY = 0;
  int32_t prevPixelMovedX = 0;
  int32_t prevPixelMovedX2 = 0;
  int32_t prevPixelMovedY = 0;
  int32_t prevPixelMovedY2 = 0;
  std::vector<int32_t> pixelHistoryX;
  std::vector<int32_t> pixelHistoryY;
  uint8_t pixelHistoryPushed = 0;
  double animAccumulator = 0.0;

 private:
  // The Game.dat values a character starts with.
  struct StartSettings {
    bool eightDirections;
    int patternCount;
    bool twoHalfTileSteps;
    bool tall;
  };
  explicit Game_Character(const StartSettings& settings);
  static StartSettings CurrentStartSettings();
  static void ApplyStartSettings(Game_Character& c, const StartSettings& settings);
};

// A setting byte of the loaded Game.dat (0 past its end).
int CharacterSettingByte(int index);
