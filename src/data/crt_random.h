// The Windows C library's random generator, reproduced exactly: the data
// files and saves are scrambled with it, so its numbers are part of the
// formats. One state per thread, 1 until seeded, as the C library keeps it.
// Named so it never clashes with the C library's own rand and srand.
#pragma once

#include <cstdint>

inline constexpr uint32_t kCrtRandomMultiplier = 214013;
inline constexpr uint32_t kCrtRandomIncrement = 2531011;
inline constexpr int kCrtRandomMax = 0x7FFF;

// srand: sets this thread's state to seed.
void CrtSeedRandom(uint32_t seed);

// rand: state = state * 214013 + 2531011 (mod 2^32); returns bits 16-30.
int CrtRandom();

// This thread's raw state, for code that must save and restore it.
uint32_t CrtGetRandomState();
void CrtSetRandomState(uint32_t state);
