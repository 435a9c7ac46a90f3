// Still copies of the screen that pictures show by the names
// "<SCREENSHOT>" and "<MAP_SCREENSHOT>". Kept in the system state, never
// saved. Only the record that made a capture owns its handles: a copy of
// the record starts without captures.
#pragma once

#include <cstdint>

inline constexpr int kCaptureMapShot = 1;
inline constexpr int kCaptureShot = 2;

struct ScreenCapture {
  ScreenCapture() = default;
  // A copy takes no capture: only the record that made one owns it, so
  // destroying a copy (a cached save record) never deletes the live
  // record's images. An assignment releases the target's own captures.
  ScreenCapture(const ScreenCapture&) {}
  ScreenCapture& operator=(const ScreenCapture& other);
  ~ScreenCapture();

  // Soft images (CPU pixel copies) of the map screenshot and the screenshot.
  int32_t mapShotSoft = -1;
  int32_t shotSoft = -1;
  // Kit images made from them, which the pictures draw.
  int32_t mapShotImage = -1;
  int32_t shotImage = -1;
  // 1: take the capture again at the next call.
  int32_t mapShotRequest = 0;
  int32_t shotRequest = 0;
  // The capture was taken in this frame.
  int32_t shotTaken = 0;
  int32_t mapShotTaken = 0;
};

// Deletes the four handles and leaves the capture empty, flags cleared.
void ReleaseScreenCapture(ScreenCapture& capture);
