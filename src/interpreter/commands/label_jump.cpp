// The jump to a label (command 213): the loop stacks are repaired by the
// steps the label scan (interpreter/label_scan.h) gives, made when the
// jump runs or kept in the line by the speed-up pass, before the line after
// the label runs.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/commands/call_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/label_scan.h"
#include "interpreter/line_args.h"
#include "presentation/text/text_code_expansion.h"

namespace {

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
  const LabelScan scan = ScanForLabel(*list, interpreter.lineIndex, [&](const EventLine& candidate) {
    return expand(StringAt(candidate, 0)) == label;
  });
  if (scan.target < 0) return;
  for (const int32_t step : scan.steps) {
    if (step == kPopLoop) {
      PopLoop(interpreter);
    } else {
      // A counted loop entered by a jump ends at its loop end.
      const bool endless = step % kLoopEntryScale == kEndlessLoopMark;
      PushLoop(interpreter, step / kLoopEntryScale, endless ? kEndlessLoopCount : 0);
    }
  }
  interpreter.lineIndex = static_cast<int32_t>(scan.target);
}
