// The screen scroll an event command starts, its progress each frame, the
// screen shake's oscillator, and the scroll that centres a transfer target.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "map/character_math.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "runtime/start_globals.h"

namespace {

// The fastest scroll speed moves the whole distance in one frame.
constexpr int32_t kScrollAtOnce = 8;
constexpr int32_t kSlowestDoubledSpeed = 7;
// A whole-distance scroll never asks for more than this many quarter pixels
// a frame before the chip factor.
constexpr double kAtOnceLimit = 2'000'000'000.0;
// Shakes of more frames than this run until a command stops them.
constexpr int32_t kEndlessShakeFrames = 99'999;
// The shake step: speed x amplitude x direction x 64 / frame step / 10; the
// direction turns once the value passes 128 x amplitude.
constexpr int64_t kShakeStepScale = 64;
constexpr int64_t kShakeStepDivisor = 10;
constexpr int64_t kShakeTurnScale = 128;

int32_t WrapToInt32(Int128 value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// trunc(part / length x base), at least 1, saturated.
int32_t ScrollSpeed(int64_t part, double length, double base) {
  if (!(length > 0.0)) return 1;
  const double speed = std::trunc(static_cast<double>(part) / length * base);
  if (!(speed >= 1.0)) return 1;
  if (speed >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(speed);
}

// The whole distance of one axis for the fastest speed.
double AtOnceBase(int64_t distance) {
  const double cell = static_cast<double>(gChipSize) * 2.0;
  return std::min(std::trunc(kAtOnceLimit / cell), static_cast<double>(distance)) * cell;
}

// One axis of the scroll: back (left, up) wraps on a looping map and stops
// at 0 on another; forth (right, down) stops at the map's far edge unless
// the map loops (then it is left unwrapped). The remaining distance falls
// by the speed even when the scroll stopped at an edge.
void ScrollAxis(int32_t& scroll, int32_t& remain, int32_t speed, int32_t direction, int back, int forth, bool loops,
                int32_t tiles, int32_t viewPixels) {
  if (remain <= 0) return;
  const int64_t step = std::clamp<int64_t>(speed, -static_cast<int64_t>(remain), remain);
  const int64_t span = HalfTileSpan(tiles) * gChipSize * 2;
  int64_t value = scroll;
  if (direction == back) {
    value -= step;
    value = loops ? WrapInto(value, span) : std::max<int64_t>(value, 0);
  } else if (direction == forth) {
    value += step;
    if (!loops) {
      const int64_t far = (static_cast<int64_t>(tiles) * gChipSize - viewPixels) * 4;
      value = std::max<int64_t>(std::min(value, far), 0);
    }
  }
  scroll = SaturateToInt32(value);
  remain = SaturateToInt32(std::max<int64_t>(0, static_cast<int64_t>(remain) - speed));
}

// One axis of the shake.
void ShakeAxis(int32_t& value, int32_t& direction, int32_t& frames, int32_t amplitude, int32_t speed) {
  if (frames <= 0 && value == 0) return;
  const int32_t framesRead = frames;
  const int64_t f = std::max(1, gFrameStep);
  const int32_t d =
      WrapToInt32(static_cast<Int128>(speed) * amplitude * direction * kShakeStepScale / f / kShakeStepDivisor);
  const int64_t next = static_cast<int64_t>(d) + value;
  // The step goes on while frames remain or while it does not reach or
  // cross the centre; the step that would, ends the shake at the centre.
  const bool sameSide = (next > 0 && value > 0) || (next < 0 && value < 0);
  value = framesRead > 1 || sameSide ? WrapToInt32(next) : 0;
  const int64_t bound = static_cast<int64_t>(amplitude) * kShakeTurnScale;
  if (value > bound) direction = -1;
  if (value < -bound) direction = 1;
  if (framesRead >= 1 && framesRead <= kEndlessShakeFrames) frames = framesRead - 1;
}

}  // namespace

void MapState::StartScroll(MapState& map, int32_t dx, int32_t dy, int32_t speed) {
  map.scrollDirX = dx > 0 ? kDirectionRight : kDirectionLeft;
  map.scrollDirY = dy > 0 ? kDirectionDown : kDirectionUp;
  const int64_t ax = std::llabs(static_cast<int64_t>(dx));
  const int64_t ay = std::llabs(static_cast<int64_t>(dy));
  map.scrollRemainX = SaturateToInt32(ax);
  map.scrollRemainY = SaturateToInt32(ay);
  const double length = std::sqrt(static_cast<double>(ax) * static_cast<double>(ax) +
                                  static_cast<double>(ay) * static_cast<double>(ay));
  double baseX;
  double baseY;
  if (speed == kScrollAtOnce) {
    baseX = AtOnceBase(ax);
    baseY = AtOnceBase(ay);
  } else {
    baseX = baseY = std::exp2(speed <= kSlowestDoubledSpeed ? speed + 1.0 : static_cast<double>(speed));
  }
  map.scrollSpeedX = ScrollSpeed(ax, length, baseX);
  map.scrollSpeedY = ScrollSpeed(ay, length, baseY);
}

void MapState::UpdateScroll(MapState& map) {
  const int scale = std::max(1, gScreenScale);
  ScrollAxis(map.scrollX, map.scrollRemainX, map.scrollSpeedX, map.scrollDirX, kDirectionLeft, kDirectionRight,
             map.loopX != 0, Width(map), gScreenWidth / scale);
  ScrollAxis(map.scrollY, map.scrollRemainY, map.scrollSpeedY, map.scrollDirY, kDirectionUp, kDirectionDown,
             map.loopY != 0, Height(map), gScreenHeight / scale);
}

void MapState::UpdateShake(MapState& map) {
  ShakeAxis(map.shakeValueX, map.shakeDirX, map.shakeFramesX, map.shakeAmplitudeX, map.shakeSpeedX);
  ShakeAxis(map.shakeValueY, map.shakeDirY, map.shakeFramesY, map.shakeAmplitudeY, map.shakeSpeedY);
}

int32_t TransferScroll(int32_t target, int tileSize, int screenSize, int mapSize, int offset, bool loops) {
  // 64 bits: positions, sizes and offsets come from game data and events.
  const int64_t scroll = (2 * static_cast<int64_t>(target) + 2) * tileSize - 2 * static_cast<int64_t>(screenSize) -
                         4 * static_cast<int64_t>(offset);
  const int64_t maximum = (static_cast<int64_t>(mapSize) * tileSize - screenSize) * 4;
  int64_t result = scroll;
  if (!loops) result = maximum < 0 ? 0 : std::clamp<int64_t>(scroll, 0, maximum);
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}
