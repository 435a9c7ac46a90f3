// The system state: the part of the game's saved state that the
// presentation subsystem owns. This is a stand-in holding only the fields
// the shell reads and writes (frame-skip, frame counts, key configuration,
// repeat and pad options, the cursor mode, the screen tone and flash, the
// map view switches, the font size and the sounds a restore replays); the
// presentation subsystem
// replaces it with the whole record, keeping these names.
#pragma once

#include <cstdint>
#include <string>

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

  // What the scene reads of the screen effects and the map view.
  // The screen tone, each -255..255.
  int16_t toneR = 0, toneG = 0, toneB = 0;
  // The flash colour and its frames left of a flash lasting duration
  // frames (-1 before any flash).
  int16_t flashR = 0, flashG = 0, flashB = 0;
  int32_t flashFramesLeft = 0;
  int32_t flashDuration = -1;
  // 0: the screen an event command holds is shown instead of the map.
  int32_t mapDrawing = 1;
  int32_t mapSampling = 0;
  int32_t mapViewMode = 0;
  int32_t zoomSwitch = 0;
  int32_t screenOffsetX = 0, screenOffsetY = 0;
  int32_t panoramaValue = 0;
  // The system font size (12, 22 or 28 by screen width, set at every
  // reset), the default font size once a report has changed it.
  int32_t systemFontSize = 22;
  // The BGM and BGS playing (-3: played by file name) with the file names
  // and the three values they were played with, replayed by the restore.
  int32_t bgmIndex = -1, bgsIndex = -1;
  std::string savedBgmName, savedBgsName;
  int32_t savedBgmValues[3] = {};
  int32_t savedBgsValues[3] = {};
  // The keyboard text-entry state (-1: none).
  int32_t textEntryState = -1;

  // The defaults of a new game. The frame-skip mode comes from the settings
  // file's global: it is stored, clamped to 0-2 in place and applied.
  void Reset(int32_t& frameSkipMode);
};

extern SystemState gSystemState;

// The system font size for a screen width: 12 below 640, 28 from 1280,
// else 22.
int SystemFontSizeForWidth(int screenWidth);

// Applies a frame-skip mode already clamped to 0-2 to a system state.
void ApplyFrameSkipLevel(SystemState& state, int32_t mode);
