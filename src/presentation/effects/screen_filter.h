// The two screen filters of the system state: each a hue / saturation /
// brightness change with a Gaussian blur, fading between two settings.
// No event command sets them; they arrive through a loaded save.
#pragma once

#include <cstdint>

inline constexpr int kScreenFilterSets = 2;
inline constexpr int kHsbValues = 3;  // hue, saturation, brightness

struct ScreenFilterSet {
  int32_t hsbTarget[kHsbValues] = {};
  int32_t hsbFrom[kHsbValues] = {};
  // Blur strength in whole units.
  int32_t blurTarget = 0;
  int32_t blurFrom = 0;
  // Frames left and lengths of the two fades.
  int32_t hsbLeft = 0;
  int32_t hsbDuration = 0;
  int32_t blurLeft = 0;
  int32_t blurDuration = 0;
};

struct ScreenFilter {
  ScreenFilter() = default;
  // The surface belongs to the live record's graphics: a copy (a save
  // record) starts without one and an assignment keeps the target's own.
  ScreenFilter(const ScreenFilter& other) { CopySettings(other); }
  ScreenFilter& operator=(const ScreenFilter& other) {
    CopySettings(other);
    return *this;
  }

  // Render target of the screen's size the scene is drawn onto while the
  // filters are on; -1 none. Not saved.
  int32_t filterScreen = -1;
  int32_t filterOn = 0;
  // Per set: 0 the hue is a relative shift, 1 an absolute hue.
  int32_t hueType[kScreenFilterSets] = {};
  ScreenFilterSet filterSets[kScreenFilterSets];

 private:
  void CopySettings(const ScreenFilter& other) {
    filterOn = other.filterOn;
    for (int i = 0; i < kScreenFilterSets; ++i) {
      hueType[i] = other.hueType[i];
      filterSets[i] = other.filterSets[i];
    }
  }
};

// Calls visit(value) for the 24 saved values of the two sets in their save
// order, stopping at the first false: for the first and then the second set
// hsbTarget ×3, blurTarget, hsbLeft, blurLeft; then for both sets hsbFrom
// ×3, blurFrom, hsbDuration, blurDuration.
template <class Filter, class Visit>
bool VisitSavedFilterValues(Filter& filter, Visit visit) {
  for (auto& set : filter.filterSets) {
    for (auto& v : set.hsbTarget) {
      if (!visit(v)) return false;
    }
    if (!(visit(set.blurTarget) && visit(set.hsbLeft) && visit(set.blurLeft))) return false;
  }
  for (auto& set : filter.filterSets) {
    for (auto& v : set.hsbFrom) {
      if (!visit(v)) return false;
    }
    if (!(visit(set.blurFrom) && visit(set.hsbDuration) && visit(set.blurDuration))) return false;
  }
  return true;
}

// One frame of the filters while they are on: hsbLeft and blurLeft of both
// sets fall by 1 (frames, not game ticks) to no less than 0.
void StepScreenFilterTimers(ScreenFilter& filter);

// A hue brought into the range of its hue type: type 0 into -180..180 (both
// ends kept), type 1 into 0..360 (360 kept); other types unchanged.
int32_t WrapFilterHue(int32_t hue, int32_t hueType);
