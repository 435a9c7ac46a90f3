// The speed-up pass: four phases over each common event's lines. A folds
// runs of comments into one skip; B gives continues their loop start
// (forward, innermost loop first); C gives loop ends their start, breaks
// and counted starts their loop end (backward); D writes the command
// forms. Phases A to C treat fast forms like their general codes, so a
// second run recomputes the same targets.
#include "interpreter/speed_up_pass.h"

#include <string_view>

#include "catalogue/message_catalogue.h"
#include "data/records/common_event_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "interpreter/speed_up_codes.h"
#include "interpreter/speed_up_forms.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"
#include "kit/kit_window.h"
#include "runtime/start_globals.h"

using namespace speed_up;

namespace {

// Debug texts that act outside test play too: a message box, and the
// variable watch that turns the pass off in test play.
constexpr std::string_view kMessageBoxPrefix = "MessageBox:";
constexpr std::string_view kValWatchPrefix = "ValWatch:";
// The bottom of the loop stacks: no loop open.
constexpr int32_t kNoLoop = -1;

void SetCode(EventLine& line, int32_t code) {
  if (line.args.empty()) {
    line.args.push_back(code);
  } else {
    line.args[0] = code;
  }
}

void SetJump(EventLine& line, int32_t code, std::vector<int32_t> values) {
  SetCode(line, code);
  line.jumpTargets = std::move(values);
  line.valuePointers.clear();
}

bool BeginsWith(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

bool IsLoopStart(int32_t code) { return code == kEndlessLoop || code == kCountedLoop || code == kFastCountedLoop; }
bool IsLoopEnd(int32_t code) {
  return code == kLoopEnd || code == kFastEndlessLoopEnd || code == kFastCountedLoopEnd;
}

// A stack of line indexes over a bottom of kNoLoop that is never popped:
// an unmatched loop end pops nothing.
class LoopStack {
 public:
  int32_t Top() const { return entries_.empty() ? kNoLoop : entries_.back(); }
  void Push(size_t index) { entries_.push_back(static_cast<int32_t>(index)); }
  int32_t Pop() {
    if (entries_.empty()) return kNoLoop;
    const int32_t top = entries_.back();
    entries_.pop_back();
    return top;
  }

 private:
  std::vector<int32_t> entries_;
};

// Outside test play the debug output is dropped, so debug texts and their
// clearing count as comments; a message box is not debug output.
bool IsComment(const EventLine& line, bool testPlay) {
  switch (CommandCodeOf(line)) {
    case kComment:
    case kFastSkip: return true;
    case kDebugText: return !testPlay && !BeginsWith(StringAt(line, 0), kMessageBoxPrefix);
    case kClearDebugText: return !testPlay;
    default: return false;
  }
}

// Phase A: the first line of a run of two or more comments skips to the
// run's last line. A skip anywhere else (a list that was read with one) is
// a plain comment again.
void FoldCommentRuns(std::vector<EventLine>& lines, bool testPlay) {
  int64_t start = -1;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (IsComment(lines[k], testPlay)) {
      if (start < 0) start = static_cast<int64_t>(k);
      if (CommandCodeOf(lines[k]) == kFastSkip) SetJump(lines[k], kComment, {});
      continue;
    }
    if (start >= 0 && static_cast<int64_t>(k) - 1 > start) {
      SetJump(lines[static_cast<size_t>(start)], kFastSkip, {static_cast<int32_t>(k) - 1});
    }
    start = -1;
  }
}

// Phase B: a continue inside a loop learns the loop's start.
void PrepareContinues(std::vector<EventLine>& lines) {
  LoopStack starts;
  for (size_t k = 0; k < lines.size(); ++k) {
    const int32_t code = CommandCodeOf(lines[k]);
    if (IsLoopStart(code)) {
      starts.Push(k);
    } else if (IsLoopEnd(code)) {
      starts.Pop();
    } else if (code == kContinueLoop || code == kFastContinue) {
      // Made again from the loop structure, whatever an earlier run (or
      // the file) left in the line.
      if (starts.Top() != kNoLoop) {
        SetJump(lines[k], kFastContinue, {starts.Top(), 0});
      } else if (code == kFastContinue) {
        SetJump(lines[k], kContinueLoop, {});
      }
    }
  }
}

// Phase C: backward, so the innermost loop end after a line is on top.
void PrepareLoopEnds(std::vector<EventLine>& lines) {
  LoopStack ends;
  for (size_t k = lines.size(); k-- > 0;) {
    EventLine& line = lines[k];
    const int32_t code = CommandCodeOf(line);
    const auto here = static_cast<int32_t>(k);
    if (IsLoopEnd(code)) {
      ends.Push(k);
    } else if (code == kEndlessLoop) {
      const int32_t end = ends.Pop();
      if (end != kNoLoop) SetJump(lines[static_cast<size_t>(end)], kFastEndlessLoopEnd, {here});
    } else if (code == kBreakLoop) {
      if (ends.Top() != kNoLoop) SetJump(line, kFastBreak, {ends.Top()});
    } else if (code == kCountedLoop || code == kFastCountedLoop) {
      // A count of 0 written in the line skips the body, which needs the
      // loop end; without one the general start runs the body.
      if (ArgAt(line, 1) == 0 && ends.Top() != kNoLoop) {
        SetJump(line, kFastCountedLoop, {ends.Top()});
      } else if (code == kFastCountedLoop) {
        SetJump(line, kCountedLoop, {});
      }
      const int32_t end = ends.Pop();
      if (end != kNoLoop) SetJump(lines[static_cast<size_t>(end)], kFastCountedLoopEnd, {here});
    } else if (code == kFastContinue) {
      if (ends.Top() == kNoLoop || line.jumpTargets.size() < 2) {
        SetJump(line, kContinueLoop, {});
      } else {
        line.jumpTargets[1] = ends.Top();
      }
    }
  }
  // Loop ends no start claimed keep the general form.
  for (int32_t end = ends.Pop(); end != kNoLoop; end = ends.Pop()) {
    EventLine& line = lines[static_cast<size_t>(end)];
    if (CommandCodeOf(line) != kLoopEnd) SetJump(line, kLoopEnd, {});
  }
}

bool IsTurnedBackArithmetic(int32_t code) {
  const int32_t form = code - kFastArithmetic;
  return form >= 0 && form <= 43 && form % 10 <= 3;
}

// Phase D: the command forms, forward.
void PrepareCommandForms(std::vector<EventLine>& lines, int32_t commonEventId, bool testPlay) {
  bool labelsNeedExpansion = false;
  for (const EventLine& line : lines) {
    if (CommandCodeOf(line) == kLabel && LabelNeedsExpansion(line)) {
      labelsNeedExpansion = true;
      break;
    }
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    EventLine& line = lines[k];
    int32_t code = CommandCodeOf(line);
    // The forms of an earlier run are made again from their general codes.
    if (code >= kFastNumberBranch && code < kLastFastNumberBranch) {
      SetCode(line, kBranchOnNumbers);
      code = kBranchOnNumbers;
    } else if (IsTurnedBackArithmetic(code)) {
      SetCode(line, kVariableOperation);
      code = kVariableOperation;
    }
    switch (code) {
      case kDebugText:
        if (!testPlay && !BeginsWith(StringAt(line, 0), kMessageBoxPrefix)) SetCode(line, kComment);
        break;
      case kJumpToLabel: PrepareLabelJump(lines, k, labelsNeedExpansion); break;
      case kDatabaseOperation: PrepareDatabaseOperation(line, commonEventId); break;
      case kCaseHeader:
      case kElseHeader:
      case kFastElseHeader: PrepareCaseHeader(lines, k); break;
      case kBranchOnNumbers: PrepareNumberBranch(lines, k, commonEventId); break;
      case kVariableOperation: PrepareVariableOperation(line, commonEventId); break;
      default: break;
    }
  }
}

// The first common event a test play's variable watch is written in, -1
// for none.
int64_t FindValWatch() {
  for (size_t id = 0; id < gCommonEvents.size(); ++id) {
    for (const EventLine& line : gCommonEvents[id].lines) {
      if (CommandCodeOf(line) == kDebugText && BeginsWith(StringAt(line, 0), kValWatchPrefix)) {
        return static_cast<int64_t>(id);
      }
    }
  }
  return -1;
}

}  // namespace

void SpeedUpCommonEventLines(std::vector<EventLine>& lines, int32_t commonEventId, bool testPlay) {
  FoldCommentRuns(lines, testPlay);
  PrepareContinues(lines);
  PrepareLoopEnds(lines);
  PrepareCommandForms(lines, commonEventId, testPlay);
}

void SpeedUpCommonEvents() {
  const bool testPlay = gTestPlay != 0;
  // A variable watch in test play gives the whole pass up: the common
  // events keep the lines they had. Found before anything is rewritten,
  // so no copy of them is needed to put back; the window is kept alive as
  // far as the pass would have come.
  if (testPlay) {
    const int64_t watched = FindValWatch();
    if (watched >= 0) {
      for (int64_t id = 0; id <= watched; id += kPumpEveryCommonEvents) KitPumpMessages();
      KitSetWindowTitle(LocalizeMessage(kValWatchTitle));
      KitPumpMessages();
      KitWaitMs(kValWatchWaitMs);
      return;
    }
  }
  for (size_t id = 0; id < gCommonEvents.size(); ++id) {
    if (id % kPumpEveryCommonEvents == 0) KitPumpMessages();
    SpeedUpCommonEventLines(gCommonEvents[id].lines, static_cast<int32_t>(id), testPlay);
  }
}
