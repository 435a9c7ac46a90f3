// The screen tone and the screen flash: two whole-screen effects kept in the
// system state, so they are saved with the game. An event command starts
// them; SystemState::UpdateScreenEffects runs their fades once a frame.
#pragma once

#include <cstdint>

inline constexpr int kToneComponents = 3;  // red, green, blue
// toneLeft and flashLeft of an effect that is not running.
inline constexpr int16_t kScreenEffectIdle = -1;

struct ScreenTone {
  // Each component is meaningful in -255..255: below 0 the component is
  // darkened through the draw tint, above 0 brightened by an additive fill.
  int16_t toneCurrent[kToneComponents] = {};
  int16_t toneTarget[kToneComponents] = {};
  int16_t toneStart[kToneComponents] = {};
  // Frames left of the fade (-1 idle) and its length.
  int16_t toneLeft = kScreenEffectIdle;
  int16_t toneDuration = kScreenEffectIdle;
};

struct ScreenFlash {
  // 0..510 as the event command sets it; drawn clamped to 0..255.
  int16_t flashColour[kToneComponents] = {};
  // Frames left (0 or less: no flash) and the flash's length.
  int16_t flashLeft = kScreenEffectIdle;
  int16_t flashDuration = kScreenEffectIdle;
};

// The draw tint that darkens by the tone's components at or below 0: per
// component 255 + the component (clamped to 0), 255 for a brightening one.
// False when all three brighten: the tint is then left as it is. The
// scene's base pass and the character drawing share this rule.
bool ToneBaseTint(const ScreenTone& tone, int32_t tint[kToneComponents]);

// The alpha of a flash with this many frames left: left × 255 / duration,
// 255 when the duration is not positive (a save can hold such a flash).
int FlashAlpha(const ScreenFlash& flash);
