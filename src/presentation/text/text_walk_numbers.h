// The arithmetic of text walks: positions come from texts a game or a save
// wrote, so every sum saturates and every float-to-int conversion clamps,
// rather than overflowing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

inline int32_t SaturateToInt(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Truncates toward zero, as a C cast does, within the int32 range (NaN
// gives 0).
// The cast truncates what the clamp leaves, which lies within the range:
// no call to trunc is needed, and a walk makes several per glyph.
inline int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The whole part of a typewriter progress.
inline int64_t WholeProgress(double progress) { return TruncateToInt(progress); }

// Extends a per-line list with zeros so that it holds entry `index`.
template <typename T>
void GrowToHold(std::vector<T>& list, int32_t index) {
  if (index >= 0 && list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
}
