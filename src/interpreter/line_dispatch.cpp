// The dispatcher: the innermost loop of the game. Each line is selected by
// its command code in one switch, so every line costs the same small amount
// of work; the commands of the families are found in the handler table by
// direct indexing, and a code nobody handles is skipped.
#include "interpreter/commands/command_table.h"
#include "interpreter/commands/fast_forms.h"
#include "interpreter/commands/flow_commands.h"
#include "interpreter/commands/inline_commands.h"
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
    const int32_t code = CommandCodeOf(line);
    switch (code) {
      case kEndOfList:
      case kEndEvent: EndEvent(interpreter); return true;
      case kComment:
      case kLabel:
      case kNothing:
      case kNothingEither: break;
      case kClearDebugText: ClearDebugText(); break;
      case kBranchOnNumbers: BranchOnNumbers(interpreter, line); break;
      case kBranchOnStrings: BranchOnStrings(interpreter, line); break;
      case kVariableOperation:
        if (!RunPreparedVariableOperation(line)) interpreter.OperateVariable(line);
        break;
      case kVariableOperationPlus:
        interpreter.OperateVariablePlus(line);
        // Reading a map event's page may refresh the page whose list runs:
        // that list is found again.
        if (interpreter.lines.kind == LineSource::Kind::kHolder) list = interpreter.Lines();
        break;
      case kSpeechSynthesis: ReportSpeechSynthesis(); break;
      case kTransitionSettings: SetTransition(interpreter, line); return true;
      case kPrepareTransition: return PrepareTransition();
      case kEndlessLoop: StartEndlessLoop(interpreter, line); break;
      case kBreakLoop: BreakLoop(interpreter); break;
      case kEraseEvent: return EraseEvent(interpreter, line);
      case kReturnToTitle: ReturnToTitle(interpreter); return true;
      // Shutdown does not return but for a test's exit seam.
      case kEndGame: EndGame(interpreter); return true;
      case kContinueLoop: ContinueLoop(interpreter); break;
      case kFreezeMapDisplay: FreezeMapDisplay(); return true;
      case kResumeMapDisplay: ResumeMapDisplay(); return true;
      case kCountedLoop: StartCountedLoop(interpreter, line); break;
      case kWait: Wait(interpreter, line); return true;
      case kWaitForRoutes: interpreter.waitingForRoutes = 1; return true;
      case kRequestEventStart: RequestEventStart(interpreter, line); return true;
      case kKeepMovingOn: gSystemState.eventByteFlag = 1; return true;
      case kKeepMovingOff: gSystemState.eventByteFlag = 0; return true;
      case kChangeTileFlags: ChangeTileFlags(interpreter, line); return true;
      case kSwitchTileset: SwitchTileset(interpreter, line); return true;
      case kShakeScreen: ShakeScreen(interpreter, line); return true;
      case kCaseHeader:
      case kElseCaseHeader: RunCaseHeader(interpreter, line); break;
      case kPlainCaseHeader:
      case kPlainElseCaseHeader: RunPlainCaseHeader(interpreter, line); break;
      case kLoopEnd: EndLoop(interpreter, line); break;
      case kBranchEnd: EndBranch(interpreter, line); break;
      case kYield: return true;
      case kFastSkip: RunFastSkip(interpreter, line); break;
      case kFastNumberBranch + 0:
      case kFastNumberBranch + 1:
      case kFastNumberBranch + 2:
      case kFastNumberBranch + 3:
      case kFastNumberBranch + 4:
      case kFastNumberBranch + 5:
      case kFastNumberBranch + 6: RunFastNumberBranch(interpreter, line, code - kFastNumberBranch); break;
      case kFastBreak: RunFastBreak(interpreter, line); break;
      case kFastContinue: RunFastContinue(interpreter, line); break;
      case kFastLoopStart: RunFastLoopStart(interpreter, line); break;
      case FastArithmeticCode(0, 0): RunFastArithmeticForm<0, 0>(line); break;
      case FastArithmeticCode(0, 1): RunFastArithmeticForm<0, 1>(line); break;
      case FastArithmeticCode(0, 2): RunFastArithmeticForm<0, 2>(line); break;
      case FastArithmeticCode(1, 0): RunFastArithmeticForm<1, 0>(line); break;
      case FastArithmeticCode(1, 1): RunFastArithmeticForm<1, 1>(line); break;
      case FastArithmeticCode(1, 2): RunFastArithmeticForm<1, 2>(line); break;
      case FastArithmeticCode(2, 0): RunFastArithmeticForm<2, 0>(line); break;
      case FastArithmeticCode(2, 1): RunFastArithmeticForm<2, 1>(line); break;
      case FastArithmeticCode(2, 2): RunFastArithmeticForm<2, 2>(line); break;
      case FastArithmeticCode(3, 0): RunFastArithmeticForm<3, 0>(line); break;
      case FastArithmeticCode(3, 1): RunFastArithmeticForm<3, 1>(line); break;
      case FastArithmeticCode(3, 2): RunFastArithmeticForm<3, 2>(line); break;
      case FastArithmeticCode(4, 0): RunFastArithmeticForm<4, 0>(line); break;
      case FastArithmeticCode(4, 1): RunFastArithmeticForm<4, 1>(line); break;
      case kFastAssignment + 0:
      case kFastAssignment + 1:
      case kFastAssignment + 2:
      case kFastAssignment + 3: RunFastAssignment(line, code); break;
      case kFastDatabaseWrite: RunFastDatabaseWrite(line); break;
      case kFastDatabaseRead: RunFastDatabaseRead(line); break;
      case kFastCaseHeader: RunFastCaseHeader(interpreter, line); break;
      case kFastEndlessLoopEnd: RunFastEndlessLoopEnd(interpreter, line); break;
      case kFastCountedLoopEnd: RunFastCountedLoopEnd(interpreter, line); break;
      default:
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
