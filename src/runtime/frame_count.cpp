/*
 * Counts frames in two alternating half-second slots and adds play time in whole seconds, both
 * measured on the wrapping millisecond clock. All state sits in one file-level FrameClock that the
 * first call starts, and results leave only through the hooks and the runtime state's
 * playTimeSecondStart.
 */
#include "runtime/frame_count.h"

#include <algorithm>

#include "kit/kit_time.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"

namespace {

constexpr int32_t kHalfSecondMs = 500;
constexpr int32_t kSecondMs = 1000;

struct FrameClock {
  bool started = false;
  int32_t halfSecondStart = 0;
  int32_t secondStart = 0;
  int32_t frames = 0;
  int32_t slots[2] = {};
  int slot = 0;
};

FrameClock gClock;

constinit FrameCountHooks gHooks;

// The millisecond clock wraps at 2^32; differences are taken modulo that.
int32_t Since(int32_t now, int32_t start) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start));
}

}  // namespace

void CountFrames(bool count) {
  FrameClock& c = gClock;
  const int32_t now = KitGetMilliseconds();
  if (!c.started) {
    c.started = true;
    c.halfSecondStart = now;
    c.secondStart = now;
  }
  if (count) {
    ++c.frames;
    if (Since(now, c.halfSecondStart) >= kHalfSecondMs) {
      c.slots[c.slot] = c.frames;
      // The slots alternate, so their sum covers the last two complete half-seconds.
      c.slot ^= 1;
      c.frames = 0;
      c.halfSecondStart = now;
    }
  }
  const int32_t passed = Since(now, c.secondStart);
  if (passed >= kSecondMs) {
    // With 2,300 ms passed, 2 seconds are added and secondStart moves by 2,000, so the remaining
    // 300 ms carry over to the next second.
    const int32_t seconds = passed / kSecondMs;
    if (gHooks.addPlaySeconds != nullptr) gHooks.addPlaySeconds(seconds);
    c.secondStart = static_cast<int32_t>(static_cast<uint32_t>(c.secondStart) +
                                         static_cast<uint32_t>(seconds * kSecondMs));
  }
  gRuntimeState.playTimeSecondStart = c.secondStart;
  if (gHooks.publish != nullptr) gHooks.publish(Since(now, c.secondStart), c.slots[0] + c.slots[1]);
}

void RestartFrameCounting() { gClock = FrameClock{}; }

void SetFrameSkipMode(int32_t mode) {
  mode = std::clamp(mode, 0, kMaxFrameSkipMode);
  gFrameSkipMode = mode;
  if (gHooks.applyFrameSkipMode != nullptr) gHooks.applyFrameSkipMode(mode);
}

void SetFrameCountHooks(const FrameCountHooks& hooks) { gHooks = hooks; }
