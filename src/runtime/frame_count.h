// The frame counter with its frames-per-second figure and play time, and
// the frame-skip mode.
#pragma once

#include <cstdint>

// With count, one frame is counted. Frames are counted in half-second
// slots; the frames per second are the two last complete slots; whole
// seconds are added to the play time.
void CountFrames(bool count);
// Gives the whole seconds passed since the last counted frame to the game
// running now, as the next counted frame would, and keeps the part of a
// second under way. A load calls it before it replaces the running game:
// seconds that passed while the game stood still (a window that held it, a
// long wait in the frame) belong to the game that was left, and the loaded
// game counts on from its saved play time.
void SettlePlaySeconds();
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
