// The autotile quarter codes of the map chip command (242).
#pragma once

#include <array>
#include <cstdint>

// Nine sameness bytes in row order (north-west, north, north-east, west,
// the cell, east, south-west, south, south-east), 1 = the same autotile;
// the middle byte is not read. The result holds one decimal digit per
// quarter (thousands top-left, hundreds top-right, tens bottom-left, units
// bottom-right): 0 both sides differ, 1 only the vertical side is the
// same, 2 only the horizontal, 3 both but not the corner, 4 all three.
int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& same);
