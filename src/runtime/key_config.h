// The configured keys and pad buttons of Confirm, Cancel and Sub Key. Kept
// inside the system state, so it is saved with the game.
#pragma once

#include <cstdint>

inline constexpr int kKeyConfigSlots = 3;  // 0 Confirm, 1 Cancel, 2 Sub Key
// The key repeat of a new game in game ticks: the delay before the first
// repeat and the interval of the next ones.
inline constexpr int kDefaultRepeatDelayTicks = 16;
inline constexpr int kDefaultRepeatIntervalTicks = 5;

struct KeyConfig {
  // Key codes towards the game: 100 + the DirectInput code (Z, X, C).
  int32_t keyCodes[kKeyConfigSlots] = {144, 145, 146};
  // Pad button masks: button n is 16 << (n - 1) (buttons 1, 2, 3).
  int32_t padMasks[kKeyConfigSlots] = {16, 32, 64};
};
