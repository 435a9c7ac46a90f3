// The way a character walking off a looping map comes back on its far side:
// once its grid position has left the map on a looping axis, the grid and
// drawn positions are shifted together by whole map sizes until the grid
// position is inside again.
#pragma once
#include <cstdint>

class Game_Character;

// When the drawn position counts as having reached the grid position.
enum class LoopWrapWhen {
  // The player and its followers: the drawn position equals it.
  kArrived,
  // Map events: the drawn position lies at it or on the map's side of it.
  kAtOrMapSide,
};

// The shift made on each axis, in half tiles (0: none).
struct LoopShift {
  int64_t x = 0;
  int64_t y = 0;
};

LoopShift WrapOnLoopingMap(Game_Character& c, LoopWrapWhen when);
