/*
 * Keeps one state per thread; CrtRandom advances it and returns 15 bits, and the other calls seed,
 * read or restore it.
 */
#include "data/crt_random.h"

namespace {

thread_local uint32_t tCrtRandomState = 1;

}  // namespace

void CrtSeedRandom(uint32_t seed) { tCrtRandomState = seed; }

int CrtRandom() {
  tCrtRandomState = tCrtRandomState * kCrtRandomMultiplier + kCrtRandomIncrement;
  return static_cast<int>((tCrtRandomState >> 16) & kCrtRandomMax);
}

uint32_t CrtGetRandomState() { return tCrtRandomState; }

void CrtSetRandomState(uint32_t state) { tCrtRandomState = state; }
