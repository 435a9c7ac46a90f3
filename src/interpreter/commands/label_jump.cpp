// The jump to a label (command 213). Lists have no jumps of their own, so
// the loop stacks describe the loops open at the running line; a jump
// leaves some loops and enters others, and the stacks are repaired from a
// scan of the list before the line after the label runs.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "interpreter/commands/call_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "presentation/text/text_code_expansion.h"

namespace {

constexpr int32_t kLabelCode = 212;
constexpr int32_t kEndlessLoopCode = 170;
constexpr int32_t kCountedLoopCode = 179;
constexpr int32_t kFastCountedLoopCode = 179000;
constexpr int32_t kLoopEndCode = 498;
constexpr int32_t kFastEndlessLoopEndCode = 498000;
constexpr int32_t kFastCountedLoopEndCode = 498001;

// A loop as the scan keeps it: its indent × 10, + 1 for an endless loop.
constexpr int32_t kLoopEntryScale = 10;
constexpr int32_t kEndlessLoopMark = 1;
// The operation that pops both loop stacks.
constexpr int32_t kPopLoop = -1;

// The prepared form: [1] the label line, [2] the number of stack
// operations, then pairs from [3]: -1 pops, anything else pushes the pair
// as indent and count.
constexpr size_t kFastLabelLine = 1;
constexpr size_t kFastOperationCount = 2;
constexpr size_t kFastFirstOperation = 3;

void PopLoop(EventInterpreter& interpreter) {
  // A malformed list may leave nothing to pop.
  if (interpreter.loopIndents.empty() || interpreter.loopCounts.empty()) return;
  interpreter.loopIndents.pop_back();
  interpreter.loopCounts.pop_back();
}

void PushLoop(EventInterpreter& interpreter, int32_t indent, int32_t count) {
  interpreter.loopIndents.push_back(indent);
  interpreter.loopCounts.push_back(count);
}

void JumpPrepared(EventInterpreter& interpreter, const EventLine& line) {
  const size_t size = line.jumpTargets.size();
  const int32_t count = FastValueAt(line, kFastOperationCount);
  const size_t available = size > kFastFirstOperation ? (size - kFastFirstOperation) / 2 : 0;
  const size_t operations = count > 0 ? std::min(static_cast<size_t>(count), available) : 0;
  for (size_t i = 0; i < operations; ++i) {
    const int32_t first = FastValueAt(line, kFastFirstOperation + 2 * i);
    if (first == kPopLoop) {
      PopLoop(interpreter);
    } else {
      PushLoop(interpreter, first, FastValueAt(line, kFastFirstOperation + 2 * i + 1));
    }
  }
  interpreter.lineIndex = FastValueAt(line, kFastLabelLine);
}

enum class ScanState { kBeforeBoth, kBetweenLabelAndJump, kAfterJump };

// The loop entry a line opens, or -1 when it opens none.
int32_t LoopEntryOf(const EventLine& line) {
  const int32_t code = CommandCodeOf(line);
  const int32_t base = line.indent * kLoopEntryScale;
  if (code == kEndlessLoopCode) return base + kEndlessLoopMark;
  if (code == kCountedLoopCode || code == kFastCountedLoopCode) return base;
  return -1;
}

bool ClosesLoop(const EventLine& line) {
  const int32_t code = CommandCodeOf(line);
  return code == kLoopEndCode || code == kFastEndlessLoopEndCode || code == kFastCountedLoopEndCode;
}

}  // namespace

void JumpToLabel(EventInterpreter& interpreter, const EventLine& line) {
  if (!line.jumpTargets.empty()) {
    JumpPrepared(interpreter, line);
    return;
  }
  const std::vector<EventLine>* list = interpreter.Lines();
  if (list == nullptr) return;
  const auto expand = [&interpreter](const std::string& text) {
    return ExpandTextCodes(text, interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap, false);
  };
  const std::string label = expand(StringAt(line, 0));
  const int32_t jumpIndex = interpreter.lineIndex;

  // The loops open at the scan position, and the stack operations that
  // take the stacks from the jump line to the label line.
  std::vector<int32_t> open;
  std::deque<int32_t> operations;
  int32_t labelIndex = -1;
  ScanState state = ScanState::kBeforeBoth;
  for (size_t k = 0; k < list->size(); ++k) {
    const EventLine& scanned = (*list)[k];
    if (static_cast<int64_t>(k) == jumpIndex) {
      if (state == ScanState::kBetweenLabelAndJump) break;
      state = ScanState::kAfterJump;
      continue;
    }
    const int32_t opened = LoopEntryOf(scanned);
    int32_t closed = -1;
    if (opened >= 0) {
      open.push_back(opened);
    } else if (ClosesLoop(scanned) && !open.empty()) {
      closed = open.back();
      open.pop_back();
    }
    const bool isLabel = CommandCodeOf(scanned) == kLabelCode && expand(StringAt(scanned, 0)) == label;
    switch (state) {
      case ScanState::kBeforeBoth:
        if (isLabel) {
          labelIndex = static_cast<int32_t>(k);
          state = ScanState::kBetweenLabelAndJump;
        }
        break;
      // A backward jump leaves the loops opened since the label and enters
      // again those closed since; the nearest to the jump line comes first.
      case ScanState::kBetweenLabelAndJump:
        if (opened >= 0) operations.push_front(kPopLoop);
        if (closed >= 0) operations.push_front(closed);
        break;
      // A forward jump enters the loops opened before the label and leaves
      // those it skips the end of, in the order of the list.
      case ScanState::kAfterJump:
        if (opened >= 0) operations.push_back(opened);
        if (closed >= 0) operations.push_back(kPopLoop);
        if (isLabel) labelIndex = static_cast<int32_t>(k);
        break;
    }
    if (state == ScanState::kAfterJump && labelIndex >= 0) break;
  }
  if (labelIndex < 0) return;

  for (const int32_t operation : operations) {
    if (operation == kPopLoop) {
      PopLoop(interpreter);
    } else {
      // A counted loop entered by a jump ends at its loop end.
      const bool endless = operation % kLoopEntryScale == kEndlessLoopMark;
      PushLoop(interpreter, operation / kLoopEntryScale, endless ? kEndlessLoopCount : 0);
    }
  }
  interpreter.lineIndex = labelIndex;
}
