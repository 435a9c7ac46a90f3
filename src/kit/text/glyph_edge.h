// The edge (outline) of a glyph: its coverage dilated by a disc.
#pragma once

#include <cstdint>
#include <vector>

// out(x, y) = the largest coverage at (x + dx, y + dy) over the offsets with
// dx^2 + dy^2 <= radius^2 + radius (a disc that includes the diagonal
// neighbours at radius 1). Pixels outside the bitmap count as 0.
std::vector<uint8_t> DilateCoverage(const std::vector<uint8_t>& coverage, int width, int height, int radius);
