// The frame counter with its frames-per-second figure and play time, and
// the frame-skip mode.
#pragma once

#include <cstdint>

// With count, one frame is counted. Frames are counted in half-second
// slots; the frames per second are the two last complete slots; whole
// seconds are added to the play time of the game running at the call (the
// loaded one, after a load in the frame).
void CountFrames(bool count);
// Starts counting afresh at the next CountFrames, as at program start.
void RestartFrameCounting();
// Clamps the mode to 0-2 and applies it: gFrameSkipMode, the system state's
// mode and its draw factor (1.0, 0.5, 0.25).
void SetFrameSkipMode(int32_t mode);

// Where the figures go: the game's system state (presentation/, a floor
// above) keeps the play time, the frames per second and the frame-skip
// mode with its draw factor. The shell sets these at start-up
// (shell/run/shell_hooks.cpp); one left null is skipped.
struct FrameCountHooks {
  void (*addPlaySeconds)(int32_t seconds) = nullptr;
  void (*publish)(int32_t playMilliseconds, int32_t framesPerSecond) = nullptr;
  void (*applyFrameSkipMode)(int32_t mode) = nullptr;
};
void SetFrameCountHooks(const FrameCountHooks& hooks);
