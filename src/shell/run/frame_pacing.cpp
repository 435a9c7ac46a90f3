/*
 * Paces the frame loop in two ways. At 54 fps or more it busy-waits against the microsecond clock.
 * Below that it tracks lateness against the frame interval, skipping the drawing of one late frame
 * but never two in a row. It pads on-time frames so the last three fill the three-frame window.
 * The runtime's owed wait is paid or used to absorb lateness.
 */
#include "shell/run/frame_pacing.h"

#include <algorithm>

#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"

namespace {

// 1/60 s in milliseconds, as the interval of one game step.
constexpr double kStepMs = 16.6;
constexpr int32_t kFastWaitSlackMs = 16;

void ShiftRecent(FramePacing& pacing, int32_t newest) {
  pacing.recentFrameMs[2] = pacing.recentFrameMs[1];
  pacing.recentFrameMs[1] = pacing.recentFrameMs[0];
  pacing.recentFrameMs[0] = newest;
}

void WaitAndClearOwed(int32_t& owedWaitMs) {
  if (owedWaitMs > 0) {
    KitWaitMs(owedWaitMs);
    owedWaitMs = 0;
  }
}

}  // namespace

void StartFramePacing(FramePacing& pacing, int frameStep) {
  pacing.drawCredit = 0.0f;
  pacing.lastFrameMs = KitGetMilliseconds();
  const double x = frameStep * kStepMs;
  // Rounds to the nearest millisecond: step 1 gives 16.6 + 0.5, so 17, and the window becomes 49.8
  // + 0.5, so 50.
  const auto interval = static_cast<int32_t>(x + 0.5);
  pacing.frameIntervalMs = interval;
  pacing.baseFrameIntervalMs = interval;
  for (int32_t& ms : pacing.recentFrameMs) ms = interval;
  pacing.windowMs = static_cast<int32_t>(3 * x + 0.5);
  pacing.lateSumMs = 0;
  pacing.skipCount = 0;
}

void PaceFrame(FramePacing& pacing, int measuredFps, int32_t& owedWaitMs) {
  const bool drawAllowed = pacing.drawCredit >= 1.0f;
  if (measuredFps >= kFastBranchMinFps) {
    ShiftRecent(pacing, KitGetMilliseconds() - pacing.lastFrameMs);
    // Waits the owed time minus the last frame's length plus 16 ms slack, never below zero.
    KitWaitMs(std::max(0, owedWaitMs - pacing.recentFrameMs[0] + kFastWaitSlackMs));
    // Spins, pumping messages, until kFastFrameUs have passed since lastFrameUs, which this
    // function does not update.
    while (KitGetMicroseconds() - pacing.lastFrameUs < kFastFrameUs) {
      if (KitPumpMessages() != 0) break;
    }
    owedWaitMs = 0;
    pacing.lateSumMs = 0;
    if (drawAllowed) pacing.drawDue = 1;
    return;
  }

  // Negative when the frame came early.
  const int32_t behind = KitGetMilliseconds() - pacing.frameIntervalMs - pacing.lastFrameMs;
  if (pacing.drewLastPass != 0) {
    // After a drawn pass only lateness adds up; after a skipped pass the sum restarts from behind,
    // which may be negative.
    pacing.lateSumMs += std::max(0, behind);
  } else {
    pacing.lateSumMs = behind;
  }
  ShiftRecent(pacing, KitGetMilliseconds() - pacing.lastFrameMs);

  if (pacing.lateSumMs > 0) {
    ++pacing.skipCount;
    pacing.drawDue = 0;
    // A second late frame in a row draws anyway when credit allows, and its lateness is forgiven.
    if (pacing.skipCount > 1) {
      pacing.drawDue = drawAllowed ? 1 : 0;
      pacing.skipCount = 0;
      pacing.lateSumMs = 0;
    }
    // The owed wait absorbs the lateness: owed 10 and late 4 leave a wait of 6.
    if (owedWaitMs >= 1 && owedWaitMs >= pacing.lateSumMs) {
      owedWaitMs -= pacing.lateSumMs;
      pacing.lateSumMs = 0;
      WaitAndClearOwed(owedWaitMs);
    } else {
      pacing.lateSumMs -= owedWaitMs;
      owedWaitMs = 0;
    }
    return;
  }

  if (pacing.drewLastPass != 0) {
    // Pads to the three-frame window: window 50 with recent 16, 17 and 15 waits 2 ms, which counts
    // toward the newest frame.
    const int32_t wait = std::max(
        0, pacing.windowMs - pacing.recentFrameMs[0] - pacing.recentFrameMs[1] - pacing.recentFrameMs[2]);
    KitWaitMs(wait);
    pacing.recentFrameMs[0] += wait;
    owedWaitMs -= wait;
  }
  pacing.drawDue = drawAllowed ? 1 : 0;
  pacing.skipCount = 0;
  WaitAndClearOwed(owedWaitMs);
}
