// The system state: the part of the game's saved state that the
// presentation subsystem owns. This is a stand-in holding only the fields
// the shell reads and writes (frame-skip, frame counts, key configuration,
// repeat and pad options, the cursor mode); the presentation subsystem
// replaces it with the whole record, keeping these names.
#pragma once

#include <cstdint>

#include "presentation/key_config.h"

inline constexpr int kDefaultRepeatDelayTicks = 16;
inline constexpr int kDefaultRepeatIntervalTicks = 5;

struct SystemState {
  // The share of frames drawn: 1.0, 0.5 or 0.25 for frame-skip modes 0-2.
  float drawFactor = 1.0f;
  int32_t frameSkipLevel = 0;
  // Frames of the last two complete half-seconds.
  int32_t internalFps = 0;
  int32_t msIntoSecond = 0;
  int32_t playTimeSeconds = 0;
  int32_t drawnFps = 0;
  int32_t frameCounter = 0;
  KeyConfig keyConfig;
  // In 60-per-second ticks; never below 1 when used.
  int32_t repeatDelay = kDefaultRepeatDelayTicks;
  int32_t repeatInterval = kDefaultRepeatIntervalTicks;
  uint8_t hatAsDirections = 1;
  uint8_t stickAsDirections = 1;
  // DirectInput pads: map the second stick and the triggers by pad type.
  int32_t analogueMapping = 1;
  // 0: the input poll hides and shows the mouse cursor itself.
  uint8_t cursorMode = 1;

  // The defaults of a new game. The frame-skip mode comes from the settings
  // file's global: it is stored, clamped to 0-2 in place and applied.
  void Reset(int32_t& frameSkipMode);
};

extern SystemState gSystemState;

// Applies a frame-skip mode already clamped to 0-2 to a system state.
void ApplyFrameSkipLevel(SystemState& state, int32_t mode);
