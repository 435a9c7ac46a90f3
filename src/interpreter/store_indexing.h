// The bounds checks every access to the store's lists goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether index names an element of a list of size elements.
inline bool IsIndexIn(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Grows list to exactly index + 1 elements when it is shorter; index >= 0.
template <typename T>
void GrowToHold(std::vector<T>& list, int32_t index) {
  if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(index) + 1);
}
