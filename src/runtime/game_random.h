// The game's random generator: a Park-Miller generator over one seed for the
// whole process. Saves and replays carry the seed, so its sequence is part
// of the formats.
#pragma once

#include <cstdint>

inline constexpr int kGameRandomDraw = 0;
inline constexpr int kGameRandomRead = 1;
inline constexpr int kGameRandomSet = 2;

// Mode 0 draws the next number (1..2,000,000,000) and returns it; mode 2 sets
// the seed to value and returns it; any other mode returns the seed. A
// result of 0 is never given: the seed becomes the tick count, which is
// returned. The seed starts from the tick count at first use (also during
// static construction).
int32_t GameRandom(int mode, int32_t value);

// The tick count the generator seeds from; tests fix it. Null restores
// KitGetTickCount.
using GameRandomTickSource = uint32_t (*)();
void SetGameRandomTickSource(GameRandomTickSource source);
