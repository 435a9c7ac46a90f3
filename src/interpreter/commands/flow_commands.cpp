#include "interpreter/commands/flow_commands.h"

#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "data/text_search.h"
#include "interpreter/cell_ref.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/map_event_queries.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/runtime_state.h"
#include "runtime/shell_calls.h"

namespace {

// Option word of a branch: the condition count in its low four bits.
constexpr int32_t kConditionCountMask = 0x0F;
// Number branch flags: the operator in the low four bits; the right operand
// is a literal when 0x10 is set.
constexpr int32_t kOperatorMask = 0x0F;
constexpr int32_t kRightIsLiteral = 0x10;
// String branch condition word: the left ID in the low 24 bits, the right
// operand's source in bits 24-27 (0 the line's text), the operator in bits
// 28-31.
constexpr uint32_t kStringLeftIdMask = 0x00FFFFFF;
constexpr int kStringRightSourceShift = 24;
constexpr int kStringOperatorShift = 28;
constexpr int32_t kStringEquals = 0;
constexpr int32_t kStringDiffers = 1;
constexpr int32_t kStringContains = 2;
constexpr int32_t kStringStartsWith = 3;
// Prepared branch values: [1] the condition count, [2 + i] the operators,
// [6 + i] the case headers (kFastFirstCase), [10] the else case or branch
// end (kFastNoCase).
constexpr size_t kFastConditionCount = 1;
constexpr size_t kFastFirstOperator = 2;
constexpr int32_t kMostFastConditions = 4;
// A prepared case header: [0] 2 when its number branch was prepared (the
// header is reached only by falling out of the case before it), [1] the
// line to continue with.
constexpr int32_t kHeaderOfPreparedBranch = 2;
constexpr uint16_t kLoopEndCode = 498;
constexpr int32_t kFirstFastLoopEndCode = 498000;
constexpr int32_t kLastFastLoopEndCode = 498999;

int32_t& BranchStateAt(EventInterpreter& interpreter, const EventLine& line) {
  // Indents are 0-255, inside the 500 entries.
  return interpreter.branchState[line.indent];
}

// The nearest line before the current one at that indent; -1 when none.
int32_t FindEarlierLineAtIndent(EventInterpreter& interpreter, uint32_t indent) {
  const std::vector<EventLine>* list = interpreter.Lines();
  if (list == nullptr) return -1;
  const int32_t last = std::min<int64_t>(interpreter.lineIndex, static_cast<int64_t>(list->size())) - 1;
  for (int32_t k = last; k >= 0; --k) {
    if ((*list)[static_cast<size_t>(k)].indent == indent) return k;
  }
  return -1;
}

// Back to the loop start at that indent (its body's first line runs next);
// a loop end without its start ends the event.
void StepBackToLoopStart(EventInterpreter& interpreter, uint32_t indent) {
  const int32_t start = FindEarlierLineAtIndent(interpreter, indent);
  if (start < 0) {
    EventInterpreter::EndEvent(interpreter);
    return;
  }
  interpreter.lineIndex = start;
}

void PopLoop(EventInterpreter& interpreter) {
  interpreter.loopIndents.pop_back();
  interpreter.loopCounts.pop_back();
}

bool HasOpenLoop(const EventInterpreter& interpreter) {
  return !interpreter.loopIndents.empty() && !interpreter.loopCounts.empty();
}

// An erase fade of the given length: a length of 0 makes the event
// invisible at once.
void StartErase(Game_Event& event, int32_t frames) {
  event.eraseStartOpacity = event.opacity;
  event.eraseFrames = frames;
  event.eraseFramesLeft = frames;
  event.opacity =
      static_cast<int16_t>(static_cast<int64_t>(event.opacity) * frames / std::max<int32_t>(frames, 1));
}

// The erase length of a 173 line: args[2] resolved again when it is not
// negative (a random ID draws twice), else 0.
int32_t EraseFrames(EventInterpreter& interpreter, const EventLine& line) {
  return interpreter.ResolveNumber(ArgAt(line, 2)) >= 0 ? interpreter.ResolveNumber(ArgAt(line, 2)) : 0;
}

}  // namespace

void SkipToSameIndent(EventInterpreter& interpreter, const EventLine& line) {
  const std::vector<EventLine>* list = interpreter.Lines();
  const uint8_t indent = line.indent;
  if (list != nullptr && interpreter.lineIndex >= 0) {
    for (size_t k = static_cast<size_t>(interpreter.lineIndex) + 1; k < list->size(); ++k) {
      if ((*list)[k].indent == indent) {
        interpreter.lineIndex = static_cast<int32_t>(k) - 1;
        return;
      }
    }
  }
  EventInterpreter::EndEvent(interpreter);
}

void BranchOnNumbers(EventInterpreter& interpreter, EventLine& line) {
  if (!line.jumpTargets.empty()) {
    // Prepared: the cells are compared and the case entered directly.
    BranchStateAt(interpreter, line) = kBranchCaseTaken;
    const int32_t count = std::clamp(FastValueAt(line, kFastConditionCount), 0, kMostFastConditions);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t a = ReadCellValue(OperandAt(line, static_cast<size_t>(2 * i)));
      const int32_t b = ReadCellValue(OperandAt(line, static_cast<size_t>(2 * i + 1)));
      if (CompareByOperator(a, b, FastValueAt(line, kFastFirstOperator + static_cast<size_t>(i)))) {
        interpreter.lineIndex = FastValueAt(line, kFastFirstCase + static_cast<size_t>(i));
        return;
      }
    }
    interpreter.lineIndex = FastValueAt(line, kFastNoCase);
    return;
  }
  const int32_t count = ArgAt(line, 1) & kConditionCountMask;
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = 2 + 3 * static_cast<size_t>(i);
    const int32_t flags = ArgAt(line, at + 2);
    const int32_t a = interpreter.ResolveNumber(ArgAt(line, at));
    const int32_t b = (flags & kRightIsLiteral) != 0 ? ArgAt(line, at + 1) : interpreter.ResolveNumber(ArgAt(line, at + 1));
    if (CompareByOperator(a, b, flags & kOperatorMask)) {
      result = i + 1;
      break;
    }
  }
  BranchStateAt(interpreter, line) = result;
}

void BranchOnStrings(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t count = ArgAt(line, 1) & kConditionCountMask;
  int32_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t word = static_cast<uint32_t>(ArgAt(line, 2 + static_cast<size_t>(i)));
    const std::string left = interpreter.ResolveString(static_cast<int32_t>(word & kStringLeftIdMask));
    std::string right = ((word >> kStringRightSourceShift) & 0x0F) == 0
                            ? StringAt(line, static_cast<size_t>(i))
                            : interpreter.ResolveString(ArgAt(line, 2 + static_cast<size_t>(count + i)));
    right = ExpandTextCodes(std::move(right), interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap,
                            false);
    bool holds = false;
    switch (static_cast<int32_t>(word >> kStringOperatorShift)) {
      case kStringEquals: holds = left == right; break;
      case kStringDiffers: holds = left != right; break;
      case kStringContains: holds = FindOutsideEscapes(left, right, 0) != -1; break;
      case kStringStartsWith: holds = FindOutsideEscapes(left, right, 0) == 0; break;
      default: break;
    }
    if (holds) {
      result = i + 1;
      break;
    }
  }
  BranchStateAt(interpreter, line) = result;
}

void RunCaseHeader(EventInterpreter& interpreter, const EventLine& line) {
  const bool prepared = !line.jumpTargets.empty();
  if (prepared && FastValueAt(line, 0) == kHeaderOfPreparedBranch) {
    interpreter.lineIndex = WrapSub(FastValueAt(line, 1), 1);
    return;
  }
  int32_t& state = BranchStateAt(interpreter, line);
  if (state == ArgAt(line, 1)) {
    state = kBranchCaseTaken;
    return;
  }
  if (prepared) {
    interpreter.lineIndex = WrapSub(FastValueAt(line, 1), 1);
  } else {
    SkipToSameIndent(interpreter, line);
  }
}

void RunPlainCaseHeader(EventInterpreter& interpreter, const EventLine& line) {
  int32_t& state = BranchStateAt(interpreter, line);
  if (state == ArgAt(line, 1)) {
    state = kBranchCaseTaken;
    return;
  }
  SkipToSameIndent(interpreter, line);
}

void RunFastCaseHeader(EventInterpreter& interpreter, const EventLine& line) {
  int32_t& state = BranchStateAt(interpreter, line);
  if (state == ArgAt(line, 1)) {
    state = kBranchCaseTaken;
    return;
  }
  interpreter.lineIndex = WrapSub(FastValueAt(line, 1), 1);
}

void EndBranch(EventInterpreter& interpreter, const EventLine& line) {
  BranchStateAt(interpreter, line) = kBranchCaseTaken;
}

void StartEndlessLoop(EventInterpreter& interpreter, const EventLine& line) {
  interpreter.loopIndents.push_back(line.indent);
  interpreter.loopCounts.push_back(kEndlessLoopCount);
}

void StartCountedLoop(EventInterpreter& interpreter, const EventLine& line) {
  interpreter.loopIndents.push_back(line.indent);
  interpreter.loopCounts.push_back(WrapSub(interpreter.ResolveNumber(ArgAt(line, 1)), 1));
  if (interpreter.ResolveNumber(ArgAt(line, 1)) <= 0) BreakLoop(interpreter);
}

void EndLoop(EventInterpreter& interpreter, const EventLine& line) {
  if (!HasOpenLoop(interpreter)) return;
  if (interpreter.loopCounts.back() > 0) {
    interpreter.loopCounts.back() -= 1;
    StepBackToLoopStart(interpreter, line.indent);
    return;
  }
  PopLoop(interpreter);
}

void ContinueLoop(EventInterpreter& interpreter) {
  if (!HasOpenLoop(interpreter)) return;
  if (interpreter.loopCounts.back() <= 0) {
    BreakLoop(interpreter);
    return;
  }
  interpreter.loopCounts.back() -= 1;
  StepBackToLoopStart(interpreter, static_cast<uint32_t>(interpreter.loopIndents.back()));
}

void BreakLoop(EventInterpreter& interpreter) {
  if (!HasOpenLoop(interpreter)) return;
  const std::vector<EventLine>* list = interpreter.Lines();
  if (list == nullptr || list->empty() || interpreter.lineIndex < -1) return;
  const int32_t indent = interpreter.loopIndents.back();
  // Up to, not including, the last line: the end line closes no loop.
  for (size_t k = static_cast<size_t>(interpreter.lineIndex + 1); k + 1 < list->size(); ++k) {
    const EventLine& candidate = (*list)[k];
    const int32_t code = CommandCodeOf(candidate);
    const bool loopEnd = code == kLoopEndCode || (code >= kFirstFastLoopEndCode && code <= kLastFastLoopEndCode);
    if (loopEnd && candidate.indent == indent) {
      PopLoop(interpreter);
      interpreter.lineIndex = static_cast<int32_t>(k);
      return;
    }
  }
}

bool EraseEvent(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t target = ArgAt(line, 1);
  const int32_t id = interpreter.ResolveNumber(target);
  if (target >= 0) {
    if (Game_Event* event = LiveMapEventById(id)) StartErase(*event, EraseFrames(interpreter, line));
    // Also when the event is missing: the line is done either way and must
    // not run again every frame.
    interpreter.lineIndex += 1;
    return false;
  }
  if (interpreter.mapEventId >= 0) {
    if (interpreter.startMap == gMapState.mapNumber) {
      if (Game_Event* event = LiveMapEventById(interpreter.mapEventId)) {
        StartErase(*event, EraseFrames(interpreter, line));
      }
      EventInterpreter::EndEvent(interpreter);
      if (interpreter.isMain != 0 && interpreter.callDepth == 0) EventInterpreter::PickNextEvent(interpreter);
    } else {
      EventInterpreter::EndEvent(interpreter);
    }
    return false;
  }
  if (interpreter.commonEventId >= 0) {
    ReportRuntimeError(true, LocalizeMessage("【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。"),
                       AppendErrorLocation(), "");
  }
  // The line is done: reported once, not again every frame.
  interpreter.lineIndex += 1;
  return false;
}

void EndGame(EventInterpreter& interpreter) {
  gRuntimeState.scene = -1;
  EventInterpreter::EndEvent(interpreter);
  EndProgram(kExitSuccess);
}
