/*
 * Drives GameRandom, which takes a mode and a value. The set mode stores a seed, the draw mode
 * advances a Park-Miller generator and returns the new seed, and any other mode reads the seed
 * unchanged. The tick source is replaced by a fixed 4242, so the fallback for a zero result can be
 * checked.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/game_random.h"

namespace {

constexpr uint32_t kScriptedTick = 4242;
uint32_t ScriptedTick() { return kScriptedTick; }

class shell_random : public ::testing::Test {
 protected:
  void SetUp() override { SetGameRandomTickSource(ScriptedTick); }
  void TearDown() override { SetGameRandomTickSource(nullptr); }
};

TEST_F(shell_random, DrawsTheParkMillerSequenceFromSeedOne) {
  // Each draw multiplies the seed by 16807 modulo 2147483647 and repeats while the result exceeds
  // 2,000,000,000. From seed 1 the first draw is 16807.
  GameRandom(kGameRandomSet, 1);
  // 2007237709 lies above 2,000,000,000 and is drawn past.
  const int32_t expected[] = {16807,      282475249, 1622650073, 984943658,  1144108930,
                              470211272,  101027544, 1457850878, 1458777923, 823564440};
  for (int32_t value : expected) EXPECT_EQ(GameRandom(kGameRandomDraw, 0), value);
}

TEST_F(shell_random, AZeroResultBecomesTheTickCount) {
  // Setting 0 stores the tick count instead and returns it.
  EXPECT_EQ(GameRandom(kGameRandomSet, 0), static_cast<int32_t>(kScriptedTick));
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), static_cast<int32_t>(kScriptedTick));
  // 2147483647 times 16807 is 0 modulo 2147483647, so this draw falls back to the tick count.
  GameRandom(kGameRandomSet, 2147483647);
  EXPECT_EQ(GameRandom(kGameRandomDraw, 0), static_cast<int32_t>(kScriptedTick));
}

TEST_F(shell_random, ReadingDoesNotDraw) {
  GameRandom(kGameRandomSet, 1);
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), 1);
  // An unknown mode with any value returns the seed without drawing.
  EXPECT_EQ(GameRandom(7, 99), 1) << "any other mode reads";
  EXPECT_EQ(GameRandom(kGameRandomDraw, 0), 16807);
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), 16807);
}

TEST_F(shell_random, LargeSeedsUseUnsignedArithmetic) {
  // A seed set above INT32_MAX (as a save may hold) is multiplied as an
  // unsigned 32-bit value.
  GameRandom(kGameRandomSet, static_cast<int32_t>(0xFFFFFFFFu));
  // The expected value repeats the draw loop in 64 bits, where 0xFFFFFFFF times 16807 cannot
  // overflow.
  uint64_t seed = 0xFFFFFFFFu;
  do {
    seed = seed * 16807 % 2147483647;
  } while (seed > 2000000000);
  EXPECT_EQ(GameRandom(kGameRandomDraw, 0), static_cast<int32_t>(seed));
}

}  // namespace
