/*
 * Draws a Park-Miller sequence: each draw multiplies the seed by 16807 modulo 2^31 - 1 and draws
 * again while the result is above 2,000,000,000. The seed is one function-local static, taken from
 * the tick source at first call, and shared by all modes.
 */
#include "runtime/game_random.h"

#include "kit/kit_time.h"

namespace {

constexpr uint64_t kMultiplier = 16807;
constexpr uint64_t kModulus = 2147483647;  // 2^31 - 1
constexpr uint32_t kLargestDraw = 2000000000;

// Constant-initialised, so the generator works during static construction.
constinit GameRandomTickSource gTickSource = nullptr;

uint32_t TickCount() { return gTickSource != nullptr ? gTickSource() : KitGetTickCount(); }

uint32_t& Seed() {
  // Set on the first call, not at load, so a tick source set before that call decides the first
  // seed.
  static uint32_t seed = TickCount();
  return seed;
}

}  // namespace

int32_t GameRandom(int mode, int32_t value) {
  uint32_t& seed = Seed();
  if (mode == kGameRandomDraw) {
    do {
      seed = static_cast<uint32_t>((static_cast<uint64_t>(seed) * kMultiplier) % kModulus);
    } while (seed > kLargestDraw);
  } else if (mode == kGameRandomSet) {
    seed = static_cast<uint32_t>(value);
  }
  // Zero is the generator's fixed point (0 × 16807 stays 0), so a zero seed would stick.
  if (seed == 0) seed = TickCount();
  return static_cast<int32_t>(seed);
}

void SetGameRandomTickSource(GameRandomTickSource source) { gTickSource = source; }
