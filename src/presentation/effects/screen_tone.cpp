// The tone and flash steps of SystemState::UpdateScreenEffects and the two
// drawing passes of the tone.
#include <algorithm>

#include "kit/render/kit_render.h"
#include "presentation/effects/effect_arithmetic.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kFullTint = 255;
constexpr int kOpaque = 255;

// One frame of the tone fade. The first step after a start shows
// toneStart (toneLeft = toneDuration) and the step after toneLeft reached 0
// shows toneTarget.
void StepTone(ScreenTone& tone) {
  if (tone.toneLeft < 0) return;
  if (tone.toneDuration <= 0) {
    // Nothing to fade over (a tone command of -1 frames, or a save): the
    // target applies at once.
    std::copy(std::begin(tone.toneTarget), std::end(tone.toneTarget), std::begin(tone.toneCurrent));
    tone.toneLeft = kScreenEffectIdle;
    return;
  }
  for (int c = 0; c < kToneComponents; ++c) {
    const int64_t span = int64_t{tone.toneStart[c]} - tone.toneTarget[c];
    const int64_t value = tone.toneTarget[c] + span * tone.toneLeft / tone.toneDuration;
    tone.toneCurrent[c] = ClampTo<int16_t>(value);
  }
  tone.toneLeft = tone.toneLeft == 0 ? kScreenEffectIdle
                                     : ClampTo<int16_t>(std::max<int64_t>(int64_t{tone.toneLeft} - gFrameStep, 0));
}

int ClampComponent(int value) { return std::clamp(value, 0, kOpaque); }

}  // namespace

bool ToneBaseTint(const ScreenTone& tone, int32_t tint[kToneComponents]) {
  const int16_t* c = tone.toneCurrent;
  if (c[0] > 0 && c[1] > 0 && c[2] > 0) return false;
  for (int i = 0; i < kToneComponents; ++i) tint[i] = c[i] <= 0 ? ClampComponent(c[i] + kFullTint) : kFullTint;
  return true;
}

int FlashAlpha(const ScreenFlash& flash) {
  if (flash.flashDuration <= 0) return kOpaque;
  return ClampComponent(flash.flashLeft * kOpaque / flash.flashDuration);
}

void SystemState::UpdateScreenEffects() {
  StepTone(screenTone);
  // The flash counts in game ticks and may end below 0.
  if (screenFlash.flashLeft > 0) screenFlash.flashLeft = ClampTo<int16_t>(int64_t{screenFlash.flashLeft} - gFrameStep);
  StepScreenFilterTimers(screenFilter);
  screenCapture.shotTaken = 0;
  screenCapture.mapShotTaken = 0;
}

void SystemState::ApplyScreenTone(bool additive, int32_t* tint) {
  const int16_t* c = screenTone.toneCurrent;
  if (!additive) {
    // Only components at or below 0 darken, through the draw tint; when all
    // three brighten the caller's tint stands.
    int32_t t[kToneComponents];
    if (!ToneBaseTint(screenTone, t)) return;
    KitSetDrawTint(t[0], t[1], t[2]);
    if (tint != nullptr) std::copy(t, t + kToneComponents, tint);
    return;
  }
  KitSetBlendMode(kKitBlendAdd, kOpaque);
  KitSetDrawTint(kFullTint, kFullTint, kFullTint);
  if (c[0] > 0 || c[1] > 0 || c[2] > 0) {
    const unsigned colour = KitMakeColor(ClampComponent(c[0]), ClampComponent(c[1]), ClampComponent(c[2]));
    KitDrawRectangle(0, 0, gScreenWidth, gScreenHeight, colour, 1);
  }
  // The blend mode stays additive; the caller sets it back.
}
