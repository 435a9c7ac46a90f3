// The screen filters: their save order, their per-frame timers and the
// three drawing passes of SystemState::ApplyScreenFilters.
#include "presentation/effects/screen_filter.h"

#include <algorithm>

#include "kit/render/kit_render.h"
#include "presentation/effects/effect_arithmetic.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int32_t kHueTypeRelative = 0;
constexpr int32_t kHueTypeAbsolute = 1;
constexpr int64_t kHalfTurn = 180;
constexpr int64_t kTurn = 360;
// Blur strength is given in whole units and passed in hundredths.
constexpr int64_t kBlurUnit = 100;
constexpr int64_t kMaxFadingBlur = 1600;
// Pixel widths of the blur: the wider one above this strength.
constexpr int64_t kWideBlurFrom = 800;
constexpr int32_t kWideBlurTarget = 8;
constexpr int kNarrowBlurWidth = 8;
constexpr int kWideBlurWidth = 16;

int32_t Fall(int32_t left) { return left > 0 ? left - 1 : 0; }

// target + (from - target) × t / d, or × t alone when d < 1; saturating.
int32_t Interpolate(int32_t target, int32_t from, int32_t t, int32_t d) {
  const int64_t moved = SaturatingMultiply(int64_t{from} - target, t);
  return ClampTo<int32_t>(SaturatingAdd(target, d < 1 ? moved : moved / d));
}

void ApplyHsb(int32_t surface, int32_t hueType, const int32_t (&values)[kHsbValues]) {
  KitFilterImage(surface, kKitFilterHsb, hueType, WrapFilterHue(values[0], hueType), values[1], values[2]);
}

void FilterHsb(int32_t surface, int32_t hueType, const ScreenFilterSet& set) {
  const int32_t t = set.hsbLeft;
  const int32_t d = set.hsbDuration;
  if (t != d) {
    int32_t values[kHsbValues];
    for (int i = 0; i < kHsbValues; ++i) values[i] = Interpolate(set.hsbTarget[i], set.hsbFrom[i], t, d);
    ApplyHsb(surface, hueType, values);
    return;
  }
  const bool anyTarget = set.hsbTarget[0] != 0 || set.hsbTarget[1] != 0 || set.hsbTarget[2] != 0;
  if (hueType == kHueTypeAbsolute || (t <= 0 && anyTarget)) ApplyHsb(surface, hueType, set.hsbTarget);
}

void FilterBlur(int32_t surface, const ScreenFilterSet& set) {
  const int32_t t = set.blurLeft;
  const int32_t d = set.blurDuration;
  if (t != d) {
    const int64_t moved = SaturatingMultiply(SaturatingMultiply(int64_t{set.blurFrom} - set.blurTarget, t), kBlurUnit);
    const int64_t strength =
        std::min(SaturatingAdd(int64_t{set.blurTarget} * kBlurUnit, moved / std::max(d, 1)), kMaxFadingBlur);
    KitFilterImage(surface, kKitFilterBlur, strength > kWideBlurFrom ? kWideBlurWidth : kNarrowBlurWidth,
                   ClampTo<int32_t>(strength));
    return;
  }
  if (t <= 0 && set.blurTarget != 0) {
    KitFilterImage(surface, kKitFilterBlur, set.blurTarget > kWideBlurTarget ? kWideBlurWidth : kNarrowBlurWidth,
                   ClampTo<int32_t>(int64_t{set.blurTarget} * kBlurUnit));
  }
}

}  // namespace

void StepScreenFilterTimers(ScreenFilter& filter) {
  if (filter.filterOn == 0) return;
  for (ScreenFilterSet& set : filter.filterSets) {
    set.hsbLeft = Fall(set.hsbLeft);
    set.blurLeft = Fall(set.blurLeft);
  }
}

int32_t WrapFilterHue(int32_t hue, int32_t hueType) {
  // Whole turns at once (a saved hue may be far out of range); the ends of
  // the range are kept, as a turn-by-turn loop would keep them.
  int64_t h = hue;
  if (hueType == kHueTypeRelative) {
    if (h > kHalfTurn) h -= (h - kHalfTurn + kTurn - 1) / kTurn * kTurn;
    if (h < -kHalfTurn) h += (-kHalfTurn - h + kTurn - 1) / kTurn * kTurn;
  } else if (hueType == kHueTypeAbsolute) {
    if (h > kTurn) h -= (h - kTurn + kTurn - 1) / kTurn * kTurn;
    if (h < 0) h += (-h + kTurn - 1) / kTurn * kTurn;
  }
  return static_cast<int32_t>(h);
}

void SystemState::CreateFilterScreen() {
  if (screenFilter.filterScreen == -1) screenFilter.filterScreen = KitCreateRenderTarget(gScreenWidth, gScreenHeight, 0);
}

void SystemState::ApplyScreenFilters(int pass) {
  ScreenFilter& f = screenFilter;
  // Any value but 0 counts as on in all three passes, so a surface the
  // scene was drawn onto is always copied back.
  const bool on = f.filterOn != 0;
  if (pass == 0) {
    // The live record makes its surface at the first pass that needs it (a
    // save read into another record makes none), and again when a reset
    // deleted every image under it.
    if (on && this == &gSystemState) {
      int width = 0, height = 0;
      if (f.filterScreen != -1 && KitGetImageSize(f.filterScreen, &width, &height) != 0) f.filterScreen = -1;
      CreateFilterScreen();
    }
    KitSetDrawTarget(on && f.filterScreen != -1 ? f.filterScreen : kKitBackBufferTarget);
    return;
  }
  if (!on || f.filterScreen == -1 || pass < 1 || pass > kScreenFilterSets) return;
  const int index = pass - 1;
  FilterHsb(f.filterScreen, f.hueType[index], f.filterSets[index]);
  FilterBlur(f.filterScreen, f.filterSets[index]);
  if (pass == kScreenFilterSets) {
    KitSetDrawTarget(kKitBackBufferTarget);
    KitSetBlendMode(kKitBlendNone, 255);
    KitSetDrawTint(255, 255, 255);
    KitDrawImage(0, 0, f.filterScreen, 0);
  }
}
