// The conventions every picture operation shares: how a transition's value
// lies between its start and its target, the argument values that keep a
// setting, packed colour arguments, anchors, the map-scroll offset of
// scroll-linked pictures and the movie volume curve. No operation builds
// its own.
#pragma once

#include <cstdint>

// A pattern, opacity, zoom or angle argument that keeps the current value.
inline constexpr int32_t kPictureKeepValue = -1000000;
// The blend bits of a show's options that keep the current blend mode.
inline constexpr int32_t kPictureBlendMask = 0xF;
inline constexpr int32_t kPictureKeepBlend = 15;
// The colour argument bit that keeps the current tint.
inline constexpr int32_t kPictureKeepColourBit = 0x1000000;

// The value shown while a transition runs:
// target + (start - target) x max(framesLeft, 0) / max(duration, 1).
// Position, zoom and corners are computed in doubles.
double InterpolatePicture(double target, double start, int32_t framesLeft, int32_t duration);
// Opacity, angle and tint in 32-bit integers: the product first, then the
// division truncating toward zero (wrapping as 32-bit arithmetic does).
int32_t InterpolatePicture(int32_t target, int32_t start, int32_t framesLeft, int32_t duration);

inline bool KeepsPictureValue(int32_t value) { return value == kPictureKeepValue; }
inline bool KeepsPictureBlend(int32_t options) { return (options & kPictureBlendMask) == kPictureKeepBlend; }
inline bool KeepsPictureColour(int32_t colour) { return (colour & kPictureKeepColourBit) != 0; }

// A colour argument packs three components 0..200 (100 no change) as
// R x 65536 + G x 256 + B, divided and taken modulo with C's truncating
// rules; each component becomes the tint trunc((v - 100) x 2.55), -254 for 0
// and 254 for 200.
void PictureColourToTint(int32_t colour, int32_t tint[3]);

// The point of a picture that its position names.
enum PictureAnchor : int32_t {
  kAnchorTopLeft = 0,
  kAnchorCentre = 1,
  kAnchorBottomLeft = 2,
  kAnchorTopRight = 3,
  kAnchorBottomRight = 4,
  kAnchorTopCentre = 5,
  kAnchorBottomCentre = 6,
};

// The offset from a picture's top-left corner to the point its anchor
// names, for a picture width x height; halves are truncated; any other
// anchor is 0.
struct PictureAnchorOffset {
  int32_t x = 0;
  int32_t y = 0;
};
PictureAnchorOffset AnchorOffset(int32_t anchor, int32_t width, int32_t height);

// The half-pixel setting of the basic settings: when on, the right and
// bottom edges of a placed picture reach half a pixel further. Game.dat
// holds no byte for it, so it is off.
inline constexpr bool kPictureHalfPixelEdges = false;

// The map scroll in pixels that scroll-linked pictures add to their
// position: the map's quarter-pixel scroll / 4, truncated toward zero.
int32_t PictureScrollOffsetX();
int32_t PictureScrollOffsetY();

// The kit movie volume for a volume in percent:
// 10000 - trunc((100 - percent)^3) / 100, computed in doubles and held to
// the kit's range 0..10000 (percents outside 0..100 would leave it).
int32_t MovieVolumeForPercent(double percent);

// A double as the 32-bit processor converts it to an int32: truncated
// toward zero, and the "integer indefinite" INT32_MIN for what has no int32
// (NaN, infinities, values out of range).
int32_t TruncateToInt32(double value);
