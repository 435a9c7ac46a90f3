// The arithmetic of volumes, tempos, frequencies and fade counters. Their
// inputs come from database rows and event variables and may be any int:
// products are taken in 64 bits (or in double where the sound steps compute
// in double) and saturated to the int range before they reach the kit, so
// nothing overflows; for every value whose result fits, the result is the
// plain int arithmetic's.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline constexpr int kSoundPercent = 100;

constexpr int SaturateToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// (int)value: truncated toward zero, saturated; NaN gives 0.
inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(std::trunc(value), kLowest, kHighest));
}

// value × percent / 100, truncated toward zero: a row volume scaled by a
// master volume, a base frequency scaled by a frequency percent.
constexpr int PercentOf(int value, int percent) {
  return SaturateToInt(int64_t{value} * percent / kSoundPercent);
}

// A row's volume or tempo field, where 0 stands for 100.
constexpr int RowPercent(int field) { return field == 0 ? kSoundPercent : field; }

// The kit volume of a percent volume: (int)(percent × scale).
inline int KitVolumeOf(int percent, double scale) { return TruncateToInt(percent * scale); }

// The counter and length of a fade of `ticks` ticks: ticks + 1. A fade below
// 0 counts as 0, so the counter is at least 1: the fade then takes two
// steps, as a fade of 0 does, and the length is never 0.
constexpr int FadeCounterOf(int ticks) { return SaturateToInt(int64_t{std::max(ticks, 0)} + 1); }
