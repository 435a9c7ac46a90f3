// The dispatcher: the innermost loop of the game. Each line is selected by
// its command code in one switch, so every line costs the same small amount
// of work; the commands of the families are found in the handler table by
// direct indexing, and a code nobody handles is skipped.
#include "interpreter/commands/command_table.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/commands/flow_commands.h"
#include "interpreter/commands/inline_commands.h"
#include "interpreter/commands/variable_operation_plus.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"

namespace {

// Command codes the dispatcher runs itself.
enum : int32_t {
  kEndOfList = -1,
  kComment = 103,
  kClearDebugText = 107,
  kBranchOnNumbers = 111,
  kBranchOnStrings = 112,
  // Among the most frequent lines of every game: run without the handler
  // table, as it never changes lists.
  kVariableOperation = 121,
  // Reads a figure of the game into a variable, often in a loop's body.
  kVariableOperationPlus = 124,
  kSpeechSynthesis = 141,
  kTransitionSettings = 160,
  kPrepareTransition = 161,
  kEndlessLoop = 170,
  kBreakLoop = 171,
  kEndEvent = 172,
  kEraseEvent = 173,
  kReturnToTitle = 174,
  kEndGame = 175,
  kContinueLoop = 176,
  kFreezeMapDisplay = 177,
  kResumeMapDisplay = 178,
  kCountedLoop = 179,
  kWait = 180,
  kWaitForRoutes = 202,
  kRequestEventStart = 211,
  kLabel = 212,
  kKeepMovingOn = 230,
  kKeepMovingOff = 231,
  kChangeTileFlags = 240,
  kSwitchTileset = 241,
  kShakeScreen = 280,
  kCaseHeader = 401,
  kPlainCaseHeader = 402,
  kElseCaseHeader = 420,
  kPlainElseCaseHeader = 421,
  kLoopEnd = 498,
  kBranchEnd = 499,
  kNothing = 1000,
  kNothingEither = 1001,
  kYield = 1002,
  kFastSkip = 103000,
  kFastNumberBranch = 111000,
  kFastBreak = 171000,
  kFastContinue = 176000,
  kFastLoopStart = 179000,
  kFastArithmetic = 210000,
  kFastAssignment = 250000,
  kFastDatabaseWrite = 250100,
  kFastDatabaseRead = 250101,
  kFastCaseHeader = 420000,
  kFastEndlessLoopEnd = 498000,
  kFastCountedLoopEnd = 498001,
};

// 2100ac: assignment a (0-4), calculation c (0-2).
constexpr int32_t FastArithmeticCode(int32_t assignment, int32_t calculation) {
  return kFastArithmetic + 10 * assignment + calculation;
}

// The dispatcher's entries: one for each command it runs itself (or each
// group of codes run the same way), kOther for the codes of the handler
// table and the codes nobody handles. Dense, so that the switch over them
// is one indexed jump.
enum class Entry : uint16_t {
  kOther,
  kEndLine,
  kNothingLine,
  kClearDebugText,
  kBranchOnNumbers,
  kBranchOnStrings,
  kVariableOperation,
  kVariableOperationPlus,
  kSpeechSynthesis,
  kTransitionSettings,
  kPrepareTransition,
  kEndlessLoop,
  kBreakLoop,
  kEraseEvent,
  kReturnToTitle,
  kEndGame,
  kContinueLoop,
  kFreezeMapDisplay,
  kResumeMapDisplay,
  kCountedLoop,
  kWait,
  kWaitForRoutes,
  kRequestEventStart,
  kKeepMovingOn,
  kKeepMovingOff,
  kChangeTileFlags,
  kSwitchTileset,
  kShakeScreen,
  kCaseHeaders,
  kPlainCaseHeaders,
  kLoopEnd,
  kBranchEnd,
  kYield,
  kFastSkip,
  kFastNumberBranch,
  kFastBreak,
  kFastContinue,
  kFastLoopStart,
  kFastArithmetic00,
  kFastArithmetic01,
  kFastArithmetic02,
  kFastArithmetic10,
  kFastArithmetic11,
  kFastArithmetic12,
  kFastArithmetic20,
  kFastArithmetic21,
  kFastArithmetic22,
  kFastArithmetic30,
  kFastArithmetic31,
  kFastArithmetic32,
  kFastArithmetic40,
  kFastArithmetic41,
  kFastAssignment,
  kFastDatabaseWrite,
  kFastDatabaseRead,
  kFastCaseHeader,
  kFastEndlessLoopEnd,
  kFastCountedLoopEnd,
};

Entry EntryOf(int32_t code) {
  switch (code) {
    case kEndOfList: case kEndEvent: return Entry::kEndLine;
    case kComment:
    case kLabel:
    case kNothing:
    case kNothingEither: return Entry::kNothingLine;
    case kClearDebugText: return Entry::kClearDebugText;
    case kBranchOnNumbers: return Entry::kBranchOnNumbers;
    case kBranchOnStrings: return Entry::kBranchOnStrings;
    case kVariableOperation: return Entry::kVariableOperation;
    case kVariableOperationPlus: return Entry::kVariableOperationPlus;
    case kSpeechSynthesis: return Entry::kSpeechSynthesis;
    case kTransitionSettings: return Entry::kTransitionSettings;
    case kPrepareTransition: return Entry::kPrepareTransition;
    case kEndlessLoop: return Entry::kEndlessLoop;
    case kBreakLoop: return Entry::kBreakLoop;
    case kEraseEvent: return Entry::kEraseEvent;
    case kReturnToTitle: return Entry::kReturnToTitle;
    case kEndGame: return Entry::kEndGame;
    case kContinueLoop: return Entry::kContinueLoop;
    case kFreezeMapDisplay: return Entry::kFreezeMapDisplay;
    case kResumeMapDisplay: return Entry::kResumeMapDisplay;
    case kCountedLoop: return Entry::kCountedLoop;
    case kWait: return Entry::kWait;
    case kWaitForRoutes: return Entry::kWaitForRoutes;
    case kRequestEventStart: return Entry::kRequestEventStart;
    case kKeepMovingOn: return Entry::kKeepMovingOn;
    case kKeepMovingOff: return Entry::kKeepMovingOff;
    case kChangeTileFlags: return Entry::kChangeTileFlags;
    case kSwitchTileset: return Entry::kSwitchTileset;
    case kShakeScreen: return Entry::kShakeScreen;
    case kCaseHeader: case kElseCaseHeader: return Entry::kCaseHeaders;
    case kPlainCaseHeader: case kPlainElseCaseHeader: return Entry::kPlainCaseHeaders;
    case kLoopEnd: return Entry::kLoopEnd;
    case kBranchEnd: return Entry::kBranchEnd;
    case kYield: return Entry::kYield;
    case kFastSkip: return Entry::kFastSkip;
    case kFastNumberBranch + 0:
    case kFastNumberBranch + 1:
    case kFastNumberBranch + 2:
    case kFastNumberBranch + 3:
    case kFastNumberBranch + 4:
    case kFastNumberBranch + 5:
    case kFastNumberBranch + 6: return Entry::kFastNumberBranch;
    case kFastBreak: return Entry::kFastBreak;
    case kFastContinue: return Entry::kFastContinue;
    case kFastLoopStart: return Entry::kFastLoopStart;
    case FastArithmeticCode(0, 0): return Entry::kFastArithmetic00;
    case FastArithmeticCode(0, 1): return Entry::kFastArithmetic01;
    case FastArithmeticCode(0, 2): return Entry::kFastArithmetic02;
    case FastArithmeticCode(1, 0): return Entry::kFastArithmetic10;
    case FastArithmeticCode(1, 1): return Entry::kFastArithmetic11;
    case FastArithmeticCode(1, 2): return Entry::kFastArithmetic12;
    case FastArithmeticCode(2, 0): return Entry::kFastArithmetic20;
    case FastArithmeticCode(2, 1): return Entry::kFastArithmetic21;
    case FastArithmeticCode(2, 2): return Entry::kFastArithmetic22;
    case FastArithmeticCode(3, 0): return Entry::kFastArithmetic30;
    case FastArithmeticCode(3, 1): return Entry::kFastArithmetic31;
    case FastArithmeticCode(3, 2): return Entry::kFastArithmetic32;
    case FastArithmeticCode(4, 0): return Entry::kFastArithmetic40;
    case FastArithmeticCode(4, 1): return Entry::kFastArithmetic41;
    case kFastAssignment + 0:
    case kFastAssignment + 1:
    case kFastAssignment + 2:
    case kFastAssignment + 3: return Entry::kFastAssignment;
    case kFastDatabaseWrite: return Entry::kFastDatabaseWrite;
    case kFastDatabaseRead: return Entry::kFastDatabaseRead;
    case kFastCaseHeader: return Entry::kFastCaseHeader;
    case kFastEndlessLoopEnd: return Entry::kFastEndlessLoopEnd;
    case kFastCountedLoopEnd: return Entry::kFastCountedLoopEnd;
    default: return Entry::kOther;
  }
}

// The line's code and entry found again from args[0], when the line was
// never run or was edited since.
[[gnu::noinline]] void FindEntry(EventLine& line) {
  line.dispatchCode = CommandCodeOf(line);
  line.dispatchEntry = static_cast<uint16_t>(EntryOf(line.dispatchCode));
}

}  // namespace

bool EventInterpreter::RunLines(EventInterpreter& interpreter) {
  RuntimeState& runtime = gRuntimeState;
  interpreter.lineIndex = WrapSub(interpreter.lineIndex, 1);
  if (runtime.gFrameLineCount >= kFrameLineLimit) return true;
  std::vector<EventLine>* list = interpreter.Lines();
  for (;;) {
    if (runtime.gRestartFlag != 0) return true;
    interpreter.lineIndex = WrapAdd(interpreter.lineIndex, 1);
    gRunningLine = interpreter.lineIndex;
    // Every list ends with its end line; a damaged list or a jump outside
    // it ends the event rather than reading past it.
    if (list == nullptr || interpreter.lineIndex < 0 || static_cast<size_t>(interpreter.lineIndex) >= list->size()) {
      EndEvent(interpreter);
      return true;
    }
    interpreter.currentLine = interpreter.lineIndex;
    EventLine& line = (*list)[static_cast<size_t>(interpreter.lineIndex)];
    // Code 0 has entry 0, the fields' first values; any other code is
    // found once and kept until args[0] changes.
    if (line.args.empty() || line.args[0] != line.dispatchCode) [[unlikely]] FindEntry(line);
    const int32_t code = line.dispatchCode;
    switch (static_cast<Entry>(line.dispatchEntry)) {
      case Entry::kEndLine: EndEvent(interpreter); return true;
      case Entry::kNothingLine: break;
      case Entry::kClearDebugText: ClearDebugText(); break;
      case Entry::kBranchOnNumbers: BranchOnNumbers(interpreter, line); break;
      case Entry::kBranchOnStrings: BranchOnStrings(interpreter, line); break;
      case Entry::kVariableOperation:
        if (!RunPreparedVariableOperation(line)) interpreter.OperateVariable(line);
        break;
      case Entry::kVariableOperationPlus:
        if (!StorePlayerPositionDirectly(interpreter, line)) interpreter.OperateVariablePlus(line);
        // Reading a map event's page may refresh the page whose list runs:
        // that list is found again.
        if (interpreter.lines.kind == LineSource::Kind::kHolder) list = interpreter.Lines();
        break;
      case Entry::kSpeechSynthesis: ReportSpeechSynthesis(); break;
      case Entry::kTransitionSettings: SetTransition(interpreter, line); return true;
      case Entry::kPrepareTransition: return PrepareTransition();
      case Entry::kEndlessLoop: StartEndlessLoop(interpreter, line); break;
      case Entry::kBreakLoop: BreakLoop(interpreter); break;
      case Entry::kEraseEvent: return EraseEvent(interpreter, line);
      case Entry::kReturnToTitle: ReturnToTitle(interpreter); return true;
      // Shutdown does not return but for a test's exit seam.
      case Entry::kEndGame: EndGame(interpreter); return true;
      case Entry::kContinueLoop: ContinueLoop(interpreter); break;
      case Entry::kFreezeMapDisplay: FreezeMapDisplay(); return true;
      case Entry::kResumeMapDisplay: ResumeMapDisplay(); return true;
      case Entry::kCountedLoop: StartCountedLoop(interpreter, line); break;
      case Entry::kWait: Wait(interpreter, line); return true;
      case Entry::kWaitForRoutes: interpreter.waitingForRoutes = 1; return true;
      case Entry::kRequestEventStart: RequestEventStart(interpreter, line); return true;
      case Entry::kKeepMovingOn: gSystemState.eventByteFlag = 1; return true;
      case Entry::kKeepMovingOff: gSystemState.eventByteFlag = 0; return true;
      case Entry::kChangeTileFlags: ChangeTileFlags(interpreter, line); return true;
      case Entry::kSwitchTileset: SwitchTileset(interpreter, line); return true;
      case Entry::kShakeScreen: ShakeScreen(interpreter, line); return true;
      case Entry::kCaseHeaders: RunCaseHeader(interpreter, line); break;
      case Entry::kPlainCaseHeaders: RunPlainCaseHeader(interpreter, line); break;
      case Entry::kLoopEnd: EndLoop(interpreter, line); break;
      case Entry::kBranchEnd: EndBranch(interpreter, line); break;
      case Entry::kYield: return true;
      case Entry::kFastSkip: RunFastSkip(interpreter, line); break;
      case Entry::kFastNumberBranch: RunFastNumberBranch(interpreter, line, code - kFastNumberBranch); break;
      case Entry::kFastBreak: RunFastBreak(interpreter, line); break;
      case Entry::kFastContinue: RunFastContinue(interpreter, line); break;
      case Entry::kFastLoopStart: RunFastLoopStart(interpreter, line); break;
      case Entry::kFastArithmetic00: RunFastArithmeticForm<0, 0>(line); break;
      case Entry::kFastArithmetic01: RunFastArithmeticForm<0, 1>(line); break;
      case Entry::kFastArithmetic02: RunFastArithmeticForm<0, 2>(line); break;
      case Entry::kFastArithmetic10: RunFastArithmeticForm<1, 0>(line); break;
      case Entry::kFastArithmetic11: RunFastArithmeticForm<1, 1>(line); break;
      case Entry::kFastArithmetic12: RunFastArithmeticForm<1, 2>(line); break;
      case Entry::kFastArithmetic20: RunFastArithmeticForm<2, 0>(line); break;
      case Entry::kFastArithmetic21: RunFastArithmeticForm<2, 1>(line); break;
      case Entry::kFastArithmetic22: RunFastArithmeticForm<2, 2>(line); break;
      case Entry::kFastArithmetic30: RunFastArithmeticForm<3, 0>(line); break;
      case Entry::kFastArithmetic31: RunFastArithmeticForm<3, 1>(line); break;
      case Entry::kFastArithmetic32: RunFastArithmeticForm<3, 2>(line); break;
      case Entry::kFastArithmetic40: RunFastArithmeticForm<4, 0>(line); break;
      case Entry::kFastArithmetic41: RunFastArithmeticForm<4, 1>(line); break;
      case Entry::kFastAssignment: RunFastAssignment(line, code); break;
      case Entry::kFastDatabaseWrite: RunFastDatabaseWrite(line); break;
      case Entry::kFastDatabaseRead: RunFastDatabaseRead(line); break;
      case Entry::kFastCaseHeader: RunFastCaseHeader(interpreter, line); break;
      case Entry::kFastEndlessLoopEnd: RunFastEndlessLoopEnd(interpreter, line); break;
      case Entry::kFastCountedLoopEnd: RunFastCountedLoopEnd(interpreter, line); break;
      case Entry::kOther:
        if (const CommandEntry* entry = CommandHandlers().Find(code)) {
          const bool result = entry->handler(interpreter, line);
          if (entry->flow == LineFlow::kResult) return result;
          // The handler may have changed lists (a load, an event start):
          // the list is found again.
          list = interpreter.Lines();
        }
        break;
    }
    // A line that went on may have ended the event (a structure it needed
    // was missing).
    if (interpreter.lines.IsNone()) return true;
    if (++runtime.gFrameLineCount >= kFrameLineLimit) return true;
  }
}
