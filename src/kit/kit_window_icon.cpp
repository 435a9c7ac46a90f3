// The window icon, drawn in code: a rounded square in a diagonal gradient
// with a light "V" across it. The id of the original's icon resource only
// tints it, so re-applying the same id gives the same picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kit/kit_core_state.h"

KitPixelStore KitMakeWindowIcon(int id) {
  constexpr int kSize = 32;
  KitPixelStore icon;
  icon.Resize(kSize, kSize, 0, 0, 0, 0);
  icon.hasAlpha = true;
  int hueShift = (id % 7 + 7) % 7 * 12;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Rounded corners: outside a radius-6 corner circle stays transparent.
      int cx = std::clamp(x, 6, kSize - 7);
      int cy = std::clamp(y, 6, kSize - 7);
      int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy > 36) continue;
      uint8_t* p = icon.At(x, y);
      p[0] = static_cast<uint8_t>(40 + x * 3 + hueShift);
      p[1] = static_cast<uint8_t>(60 + y * 4);
      p[2] = static_cast<uint8_t>(200 - (x + y) * 2);
      p[3] = 255;
      // The "V": two strokes from the top corners to the bottom middle.
      double t = static_cast<double>(y) / (kSize - 1);
      double left = 6 + t * 10;
      double right = kSize - 7 - t * 10;
      if (y >= 6 && y <= 26 && (std::fabs(x - left) < 2.0 || std::fabs(x - right) < 2.0)) {
        p[0] = p[1] = p[2] = 245;
      }
    }
  }
  return icon;
}
