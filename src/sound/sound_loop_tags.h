// The loop tags of BGM and BGS files: "LOOPSTART=" and "LOOPLENGTH=" in
// upper case, followed directly by decimal sample counts, anywhere in the
// file's bytes as long as the tag's "L" lies within the first 1000 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Only tags whose first letter lies below this byte count.
inline constexpr size_t kLoopTagWindowBytes = 1000;

struct LoopTagValues {
  // The last value of each tag in the window; 0 when absent or without
  // digits. Digits may run past the window but never past the image; values
  // saturate at INT32_MAX.
  int32_t start = 0;
  int32_t length = 0;
};

LoopTagValues ScanLoopTags(const uint8_t* image, size_t count);
