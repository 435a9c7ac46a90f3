/*
 * Reads the windows' system values from the live system state, steps a layout's typewriter and
 * reads the window image rows of the System DB. None of these functions keeps state of its own:
 * every call reads gSystemState, gInput, gFrameStep or gSystemDb afresh.
 */
#include "presentation/windows/window_settings.h"

#include <algorithm>

#include "data/database/database.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"

namespace {

// The progress never runs further than this.
constexpr double kLargestProgress = 50'000'000.0;
constexpr double kTicksPerSpeedUnit = 30.0;
// windowSettings holds system values 0, 1, 2, 3, 4, 17, 18, 19, 7 in this
// order.
constexpr int kDecisionSoundSlot = 5;
constexpr int kInitialCursorSlot = 8;

}  // namespace

int32_t WindowSystemValue(int n) {
  const SystemState& s = gSystemState;
  switch (n) {
    case 1:
    case 2:
    case 3:
    // Values 1-4 read slots 1-4 directly. Slot 0 holds system value 0, which no case returns.
    case 4: return s.windowSettings[n];
    case 5: return s.systemValue5;
    case 6: return s.systemValue6;
    case 7: return s.windowSettings[kInitialCursorSlot];
    case 9: return s.systemValue9;
    case 10: return s.systemValue10;
    case 14: return s.systemValue14;
    case 17:
    case 18:
    // Values 17-19 sit in slots 5-7, so value 18 reads slot 5 + 18 - 17 = 6.
    case 19: return s.windowSettings[kDecisionSoundSlot + n - 17];
    case 22: return s.layerValues[0];
    case 26: return s.systemValue26;
    case 27: return s.systemValue27;
    case 73: return s.systemValue73;
    default: return 0;
  }
}

void SetInitialChoiceCursor(int32_t value) { gSystemState.windowSettings[kInitialCursorSlot] = value; }

bool MouseActsAsKeys() { return WindowSystemValue(73) == 1; }

void AdvanceTypewriter(TextLayout& layout) {
  layout.savedProgress = layout.progress;
  if (layout.keyStop == 0 && layout.waitFrames <= 0) {
    // With speed 60 and a frame step of 1, the progress moves on 60 / 30 = 2 units a frame.
    layout.progress = std::min(kLargestProgress, layout.progress + gFrameStep * layout.speed / kTicksPerSpeedUnit);
  }
  // A short wait is counted before it runs down, so the progress moves again on the step after the
  // wait reaches 0 or below.
  if (layout.waitFrames >= 1) layout.waitFrames -= gFrameStep;
  if (layout.keyReleasesStop != 0 && gInput.confirmPressed != 0) layout.keyStop = 0;
}

bool TypewriterDone(const TextLayout& layout) {
  // The progress is truncated before the compare, and skipped units count as reached: progress 4.9
  // with 1 skipped completes a text of 5 units.
  return static_cast<int64_t>(layout.progress) + layout.skippedUnits >= static_cast<int64_t>(layout.workingText.size());
}

std::string ReadWindowImageName(int data) {
  if (gSystemDb.contents.empty()) return {};
  return gSystemDb.ReadString(kWindowImageType, data, kWindowImageNameField);
}

int32_t ReadCursorFrames(int data) {
  if (gSystemDb.contents.empty()) return 1;
  // A count of zero or below in the data reads as 1.
  return std::max<int32_t>(1, gSystemDb.ReadInt(kWindowImageType, data, kWindowImageFramesField));
}
