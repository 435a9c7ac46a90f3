// Pacing of the frame loop: 60 frames a second against the microsecond
// clock when the machine keeps up, and on a slow machine three frames kept
// within three frame times with the drawing of a late frame skipped (never
// of two in a row), so the game logic keeps its speed.
#pragma once
#include <cstdint>

// The frame rate at or above which the fast branch paces.
inline constexpr int kFastBranchMinFps = 54;
// A frame of the fast branch, in microseconds.
inline constexpr int64_t kFastFrameUs = 16'651;
// Frame intervals while a replay is fast-forwarded.
inline constexpr int32_t kReplayFastIntervalMs = 5;
inline constexpr int32_t kReplayFastestIntervalMs = 1;

struct FramePacing {
  uint8_t drawDue = 0;
  float drawCredit = 1.0f;
  int32_t lastFrameMs = 0;
  int32_t frameIntervalMs = 16;
  int32_t baseFrameIntervalMs = 16;
  int32_t windowMs = 49;
  int32_t recentFrameMs[3] = {16, 16, 16};
  int64_t lastFrameUs = 0;
  uint8_t drewLastPass = 0;
  // The slow branch's late-time sum and consecutive skips.
  int32_t lateSumMs = 0;
  int32_t skipCount = 0;
};

// The values the loop starts with for a game step (frames per update).
void StartFramePacing(FramePacing& pacing, int frameStep);

// One pacing step before the frame's update; owedWaitMs is the runtime
// state's extra wait.
void PaceFrame(FramePacing& pacing, int measuredFps, int32_t& owedWaitMs);
