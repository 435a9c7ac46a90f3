// A live map event: a character built from its definition, with the page
// that applies, its trigger and lines, a start request for the main
// interpreter, an optional parallel interpreter and an erase fade.
#pragma once
#include <cstdint>
#include <vector>

#include "data/records/event_records.h"
#include "interpreter/event_interpreter.h"
#include "map/game_character.h"

class Game_Event : public Game_Character {
 public:
  Game_Event() = default;
  // Places the event from its definition and takes the appearance of its
  // first page. A placeholder until the page refresh, triggers and
  // autonomous movement land: it selects no page and starts nothing.
  Game_Event(int32_t mapNumber, const MapEventDef& definition);

  void RefreshPage(int force) override;
  // The frame step; for now the character step alone.
  static void Update(Game_Event& event);

  int32_t mapNumber = -1;
  // Empty, or the one interpreter of a parallel page (the first one draws
  // its text-entry box).
  std::vector<EventInterpreter> interpreters;
  int32_t pageIndex = -1;
  int32_t appliedPageIndex = -1;
  EventPage page;
  // 0 confirm key, 1 auto, 2 parallel, 3 player touch, 4 event touch.
  int32_t trigger = 0;
  uint8_t startRequest = 0;
  MapEventDef def;
  std::vector<EventLine> lines;
  int32_t eraseFramesLeft = -1;
  // -1: not erasing.
  int32_t eraseFrames = -1;
  int32_t eraseStartOpacity = 0;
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
