/*
 * Implements the shared picture arithmetic: interpolation over a transition, unpacking of colour
 * arguments into tints, anchor offsets, the scroll offset of scroll-linked pictures, the movie
 * volume curve, and double-to-int32 conversion. The integer interpolation routes its arithmetic
 * through the unsigned helpers, so overflow wraps instead of being undefined. The scroll offsets
 * read the global map state each time they are called.
 */
#include "presentation/pictures/picture_conventions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/map_state.h"

namespace {

// One red step is 256 x 256, which places red above the green and blue bytes.
constexpr int32_t kColourRedUnit = 65536;
constexpr int32_t kColourGreenUnit = 256;
constexpr int32_t kColourNeutral = 100;
constexpr double kTintPerPercent = 2.55;
constexpr int32_t kQuarterPixels = 4;
constexpr double kFullMovieVolume = 10000.0;
constexpr double kMovieVolumeDivisor = 100.0;

// Unsigned addition, subtraction and multiplication wrap modulo 2^32, and converting the result
// back gives the wrapped 32-bit value.
int32_t WrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrappingDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrappingProduct(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Because the double 2.55 lies slightly below 2.55, a component of 0 gives trunc(-254.99...) =
// -254, and 150 gives trunc(127.49...) = 127.
int32_t ToTint(int32_t component) {
  return static_cast<int32_t>(std::trunc((static_cast<double>(component) - kColourNeutral) * kTintPerPercent));
}

}  // namespace

// With framesLeft 0 or less the result is exactly the target, and a duration of 0 counts as 1.
// Example: target 100, start 0, framesLeft 15, duration 60 gives 100 - 100 x 15 / 60 = 75.
double InterpolatePicture(double target, double start, int32_t framesLeft, int32_t duration) {
  if (framesLeft <= 0) return target;
  return target + (start - target) * framesLeft / std::max(duration, 1);
}

// Example: target 255, start 0, framesLeft 10, duration 30: the product is -2550, which divided by
// 30 is -85, giving 170. Multiplying first keeps precision that dividing first would lose.
int32_t InterpolatePicture(int32_t target, int32_t start, int32_t framesLeft, int32_t duration) {
  if (framesLeft <= 0) return target;
  const int32_t product = WrappingProduct(WrappingDifference(start, target), framesLeft);
  return WrappingSum(target, product / std::max(duration, 1));
}

void PictureColourToTint(int32_t colour, int32_t tint[3]) {
  tint[0] = ToTint(colour / kColourRedUnit);
  tint[1] = ToTint(colour % kColourRedUnit / kColourGreenUnit);
  tint[2] = ToTint(colour % kColourGreenUnit);
}

// Halves truncate, so a width of 5 centres at 2; any anchor not listed falls through to top-left.
PictureAnchorOffset AnchorOffset(int32_t anchor, int32_t width, int32_t height) {
  switch (anchor) {
    case kAnchorCentre:
      return {width / 2, height / 2};
    case kAnchorBottomLeft:
      return {0, height};
    case kAnchorTopRight:
      return {width, 0};
    case kAnchorBottomRight:
      return {width, height};
    case kAnchorTopCentre:
      return {width / 2, 0};
    case kAnchorBottomCentre:
      return {width / 2, height};
    case kAnchorTopLeft:
    default:
      return {0, 0};
  }
}

// Integer division truncates toward zero, so a scroll of -6 quarter pixels gives -1, not -2.
int32_t PictureScrollOffsetX() { return gMapState.scrollX / kQuarterPixels; }
int32_t PictureScrollOffsetY() { return gMapState.scrollY / kQuarterPixels; }

// Example: 50 percent gives 50^3 = 125000, divided by 100 is 1250, giving 8750. 0 percent gives 0,
// and 150 percent gives 11250, which is clamped to 10000.
int32_t MovieVolumeForPercent(double percent) {
  const double cube = std::trunc(std::pow(kColourNeutral - percent, 3));
  const double volume = kFullMovieVolume - std::trunc(cube / kMovieVolumeDivisor);
  return static_cast<int32_t>(std::clamp(volume, 0.0, kFullMovieVolume));
}

// The range is open at both ends, so -2147483648.5 still truncates to INT32_MIN. Because the test
// is negated, NaN fails it and also gives INT32_MIN.
int32_t TruncateToInt32(double value) {
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  constexpr double kAboveHighest = static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0;
  if (!(value > kLowest - 1.0 && value < kAboveHighest)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
