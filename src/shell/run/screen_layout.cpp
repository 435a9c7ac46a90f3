/*
 * Turns the sizes and setting bytes a game stores into the window layout, the game step and the
 * tile size. ComputeScreenLayout may first snap the size to the nearest table entry, then doubles
 * a 320 x 240 screen.
 */
#include "shell/run/screen_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

struct ScreenSize {
  int w;
  int h;
};

// Ties keep the earlier entry because the comparison is strict. For example, 900 x 500 picks 854 x
// 480 (distance 66) over 848 x 480 (72).
constexpr std::array<ScreenSize, 11> kSnapSizes = {{
    {320, 240}, {640, 480}, {800, 600}, {848, 480}, {854, 480}, {960, 720},
    {960, 540}, {1024, 768}, {1024, 576}, {1280, 960}, {1280, 720},
}};

constexpr int kFramesPerSecond = 60;

}  // namespace

ScreenLayout ComputeScreenLayout(int w, int h, bool snap) {
  if (snap) {
    long best = std::numeric_limits<long>::max();
    ScreenSize chosen = kSnapSizes[0];
    for (const ScreenSize& size : kSnapSizes) {
      const long distance = std::labs(static_cast<long>(size.w) - w) + std::labs(static_cast<long>(size.h) - h);
      if (distance < best) {
        best = distance;
        chosen = size;
      }
    }
    w = chosen.w;
    h = chosen.h;
  }
  ScreenLayout layout;
  // Only an exact 320 x 240, snapped or given, is scaled: it becomes a 640 x 480 window with scale
  // 2.
  layout.scale = (w == kSmallScreenWidth && h == kSmallScreenHeight) ? kSmallScreenScale : 1;
  layout.width = w * layout.scale;
  layout.height = h * layout.scale;
  return layout;
}

int FrameStepFromRate(int rateByte) {
  // Only the low 8 bits count, read as signed: 200 becomes -56, so the rate is 1 and the step is
  // 60.
  const int rate = static_cast<signed char>(static_cast<unsigned char>(rateByte));
  // A rate above 60 would give a step of 0, which later divides; such a
  // game runs at one step a frame.
  return std::max(1, kFramesPerSecond / std::max(1, rate));
}

int ChipSizeFromSetting(int settingByte, int current) {
  switch (settingByte) {
    case 16:
    case 32:
    case 40:
    case 48:
      return settingByte;
    default:
      return current;
  }
}
