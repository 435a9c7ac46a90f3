/*
 * Finds the label a jump seeks in one pass, tracking the loops open at each line and recording the
 * loop-stack steps between jump and label. The pass has three states: before both, between a label
 * found first and the jump, and after the jump. A label before the jump ends the scan at the jump
 * line; otherwise the scan runs on past the jump to the first matching label.
 */
#include "interpreter/label_scan.h"

#include <deque>

#include "interpreter/line_args.h"

namespace {

constexpr int32_t kLabelCode = 212;
constexpr int32_t kEndlessLoopCode = 170;
constexpr int32_t kCountedLoopCode = 179;
constexpr int32_t kFastCountedLoopCode = 179000;
constexpr int32_t kLoopEndCode = 498;
constexpr int32_t kFastEndlessLoopEndCode = 498000;
constexpr int32_t kFastCountedLoopEndCode = 498001;

// The loop entry a line opens, -1 when it opens none.
int32_t LoopEntryOf(const EventLine& line) {
  const int32_t code = CommandCodeOf(line);
  // An entry value, e.g. an endless loop at indent 2 gives 2 x 10 + 1 = 21, a counted loop there
  // 20.
  const int32_t base = line.indent * kLoopEntryScale;
  if (code == kEndlessLoopCode) return base + kEndlessLoopMark;
  if (code == kCountedLoopCode || code == kFastCountedLoopCode) return base;
  return -1;
}

bool ClosesLoop(const EventLine& line) {
  const int32_t code = CommandCodeOf(line);
  return code == kLoopEndCode || code == kFastEndlessLoopEndCode || code == kFastCountedLoopEndCode;
}

enum class ScanState { kBeforeBoth, kBetweenLabelAndJump, kAfterJump };

}  // namespace

LabelScan ScanForLabel(const std::vector<EventLine>& lines, int64_t jumpIndex,
                       const std::function<bool(const EventLine&)>& matches) {
  LabelScan scan;
  // The loops open at the scan position. A loop end with no loop open
  // closes nothing.
  std::vector<int32_t> open;
  std::deque<int32_t> steps;
  ScanState state = ScanState::kBeforeBoth;
  for (size_t k = 0; k < lines.size(); ++k) {
    const EventLine& line = lines[k];
    if (static_cast<int64_t>(k) == jumpIndex) {
      // A backward target is already known; lines after the jump cannot change it.
      if (state == ScanState::kBetweenLabelAndJump) break;
      state = ScanState::kAfterJump;
      continue;
    }
    const int32_t opened = LoopEntryOf(line);
    int32_t closed = -1;
    if (opened >= 0) {
      open.push_back(opened);
    } else if (ClosesLoop(line) && !open.empty()) {
      closed = open.back();
      open.pop_back();
    }
    const bool isLabel = CommandCodeOf(line) == kLabelCode && matches(line);
    switch (state) {
      case ScanState::kBeforeBoth:
        if (isLabel) {
          scan.target = static_cast<int64_t>(k);
          state = ScanState::kBetweenLabelAndJump;
        }
        break;
      case ScanState::kBetweenLabelAndJump:
        // Pushed to the front, so the loop nearest the jump comes first: loops opened here are
        // left and loops closed here re-entered.
        if (opened >= 0) steps.push_front(kPopLoop);
        if (closed >= 0) steps.push_front(closed);
        break;
      case ScanState::kAfterJump:
        if (opened >= 0) steps.push_back(opened);
        if (closed >= 0) steps.push_back(kPopLoop);
        if (isLabel) scan.target = static_cast<int64_t>(k);
        break;
    }
    if (state == ScanState::kAfterJump && scan.target >= 0) break;
  }
  // With no match the steps stay empty.
  if (scan.target >= 0) scan.steps.assign(steps.begin(), steps.end());
  return scan;
}
