/*
 * Grows a glyph's coverage into its edge (outline) by taking the largest coverage within a disc
 * around each pixel. The disc is stored as one horizontal half-width per row offset. Each input
 * row is first spread horizontally once for every half-width the disc uses. Each output row then
 * takes the maximum of the spread rows above and below it, using for each row offset the copy
 * whose half-width matches that offset.
 */
#include "kit/text/glyph_edge.h"

#include <algorithm>

std::vector<uint8_t> DilateCoverage(const std::vector<uint8_t>& coverage, int width, int height, int radius) {
  std::vector<uint8_t> out(coverage.size(), 0);
  if (radius <= 0) return coverage;
  // Example: radius 2 gives limit 6 and half-widths 1, 2, 2, 2, 1 for row offsets -2 to 2. Radius
  // 1 gives 1, 1, 1, the full 3x3 square.
  const int limit = radius * radius + radius;
  // The disc as one horizontal half-width per row offset; rows of the input
  // are first widened by each distinct half-width (a separable pass per
  // row), then combined.
  std::vector<int> halfWidth(static_cast<size_t>(2 * radius + 1));
  for (int dy = -radius; dy <= radius; ++dy) {
    int r = 0;
    while ((r + 1) * (r + 1) + dy * dy <= limit) ++r;
    halfWidth[static_cast<size_t>(dy + radius)] = r;
  }
  std::vector<std::vector<uint8_t>> widened(static_cast<size_t>(radius + 1));
  for (int r = 0; r <= radius; ++r) {
    if (std::find(halfWidth.begin(), halfWidth.end(), r) == halfWidth.end()) continue;
    auto& w = widened[static_cast<size_t>(r)];
    w.assign(coverage.size(), 0);
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = coverage.data() + static_cast<size_t>(y) * width;
      uint8_t* o = w.data() + static_cast<size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        if (in[x] == 0) continue;
        const int from = std::max(0, x - r);
        const int to = std::min(width - 1, x + r);
        for (int k = from; k <= to; ++k) o[k] = std::max(o[k], in[x]);
      }
    }
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* o = out.data() + static_cast<size_t>(y) * width;
    for (int dy = -radius; dy <= radius; ++dy) {
      const int sy = y + dy;
      if (sy < 0 || sy >= height) continue;
      const auto& w = widened[static_cast<size_t>(halfWidth[static_cast<size_t>(dy + radius)])];
      const uint8_t* in = w.data() + static_cast<size_t>(sy) * width;
      for (int x = 0; x < width; ++x) o[x] = std::max(o[x], in[x]);
    }
  }
  return out;
}
