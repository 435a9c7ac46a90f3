// The picture part of the effect command, over a range of picture numbers:
// copying or moving one picture onto every number of the range, switching
// the mask screen on or off for the pictures of the range, and every other
// code a picture effect on each picture of the range.
#pragma once

#include <cstdint>

// The codes beside the effect kinds.
enum PictureRangeCode : int32_t {
  kRangeCopy = 15,
  kRangeMove = 16,
  kRangeMaskOn = 1001,
  kRangeMaskOff = 1002,
};

// Dispatches by code over from..to (from never above to): kRangeCopy and
// kRangeMove place copies of picture a; kRangeMaskOn and kRangeMaskOff set
// and clear each existing picture's rangeFlag; any other code is the
// effect of that kind with the values a, b, c and the duration d on each
// existing picture, in ascending order. Numbers without a picture are
// skipped.
void ApplyPictureRange(int32_t from, int32_t to, int32_t code, int32_t a, int32_t b, int32_t c, int32_t d);

// Places a copy of picture source at every number from..to, replacing the
// pictures there and inserting the missing ones; with move the source
// leaves the list first. A filtered copy gets a filtered image of its own.
// Nothing when the list is empty, there is no picture source, or source is
// the whole one-number range. A list that reaches its limit stops taking
// copies, with the sprite-limit report, and the numbers after stay as they
// were.
void CopyPictureRange(int32_t from, int32_t to, int32_t source, bool move);
