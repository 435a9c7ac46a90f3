// A live map event: a character built from its definition, with the page
// whose conditions hold, its trigger and lines, a start request for the
// main interpreter, an optional parallel interpreter and an erase fade.
#pragma once
#include <cstdint>
#include <vector>

#include "data/records/event_records.h"
#include "interpreter/event_interpreter.h"
#include "map/game_character.h"

// Start triggers of a page.
inline constexpr int32_t kTriggerConfirm = 0;
inline constexpr int32_t kTriggerAutoRun = 1;
inline constexpr int32_t kTriggerParallel = 2;
inline constexpr int32_t kTriggerPlayerTouch = 3;
inline constexpr int32_t kTriggerEventTouch = 4;
inline constexpr int kTriggerCount = 5;

// Movement types of a page's route.
inline constexpr int16_t kMovementNone = 0;
inline constexpr int16_t kMovementCustomRoute = 1;
inline constexpr int16_t kMovementRandom = 2;
inline constexpr int16_t kMovementTowardPlayer = 3;

class Game_Event : public Game_Character {
 public:
  Game_Event() = default;
  // Places the event on the tile of its definition (half a tile up or left
  // by the first page's option bits) and selects its page.
  Game_Event(int32_t mapNumber, const MapEventDef& definition);

  // Selects the page whose conditions hold (the last first) and applies
  // it. force 1 only applies the appearance of the selection; the page
  // itself (trigger, lines, parallel interpreter) changes with force 0.
  void RefreshPage(int force) override;
  // The frame step: erase fade, character step, autonomous movement, touch
  // starts, the loop wrap and the parallel interpreter.
  static void Update(Game_Event& event);

  // Neither erased nor fading out: only such an event may start, be
  // touched or run its parallel interpreter.
  static bool MayStart(const Game_Event& event);
  // The per-frame start checks of the event-touch and auto-run triggers.
  static void CheckAutoStart(Game_Event& event);
  // An event moving toward (tx, ty) touches the player standing there.
  static void CheckTouchAt(Game_Event& event, int32_t tx, int32_t ty);
  // The touch ranges of the current page in half tiles (0 without page).
  static int32_t TouchRangeX(const Game_Event& event);
  static int32_t TouchRangeY(const Game_Event& event);

  // The event's own steps: the touch start is checked first when the page
  // has touch ranges or the step is blocked.
  static void MoveDown(Game_Event& event, bool turn);
  static void MoveLeft(Game_Event& event, bool turn);
  static void MoveRight(Game_Event& event, bool turn);
  static void MoveUp(Game_Event& event, bool turn);
  static void MoveDownLeft(Game_Event& event, bool turn);
  static void MoveDownRight(Game_Event& event, bool turn);
  static void MoveUpLeft(Game_Event& event, bool turn);
  static void MoveUpRight(Game_Event& event, bool turn);
  // Any of the eight directions (others: nothing).
  static void MoveInDirection(Game_Event& event, int d, bool turn);
  static void MoveRandom(Game_Event& event);
  static void MoveTowardPlayer(Game_Event& event);
  static void MoveForward(Game_Event& event);

  // One frame of the event's own custom route (map/move_route.cpp).
  static void StepMoveRoute(Game_Event& event);

  int32_t mapNumber = -1;
  // Empty, or the one interpreter of a parallel page (the first one draws
  // its text-entry box).
  std::vector<EventInterpreter> interpreters;
  // The page whose conditions hold, and the page whose appearance and route
  // were applied last; -1 none.
  int32_t pageIndex = -1;
  int32_t appliedPageIndex = -1;
  EventPage page;
  int32_t trigger = kTriggerConfirm;
  uint8_t startRequest = 0;
  MapEventDef def;
  std::vector<EventLine> lines;
  // Erase fade: ticks left and total; eraseFrames -1: not erasing.
  int32_t eraseFramesLeft = -1;
  int32_t eraseFrames = -1;
  int32_t eraseStartOpacity = 0;

 private:
  void ApplyAppearance(const EventPage& shown);
  void TakeTrigger(const EventPage& selected);
};

// Option bits of a page's move-route byte 4.
inline constexpr uint8_t kPageOptionIdleAnimation = 0x01;
inline constexpr uint8_t kPageOptionWalkAnimation = 0x02;
inline constexpr uint8_t kPageOptionDirectionFix = 0x04;
inline constexpr uint8_t kPageOptionPassThrough = 0x08;
inline constexpr uint8_t kPageOptionDrawOnTop = 0x10;
inline constexpr uint8_t kPageOptionTall = 0x20;
inline constexpr uint8_t kPageOptionHalfTileUp = 0x40;
inline constexpr uint8_t kPageOptionHalfTileLeft = 0x80;

// Empties an interpreter list (a parallel page's, a parallel common event's
// slot). An interpreter whose lines are running now (the list is emptied
// from inside its own frame step) is taken out of use at once and
// destroyed once the frame is over.
void DropInterpreters(std::vector<EventInterpreter>& interpreters);

// The main interpreter runs no event.
bool MainInterpreterIdle();
