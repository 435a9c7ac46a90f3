// The frame step of an interpreter and the event pick of the idle main
// interpreter. The waits are tested in a fixed order before any line runs;
// the line guard counts every pass and every line of every interpreter in
// the frame against one limit.
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/runtime_services.h"
#include "interpreter/commands/flow_commands.h"
#include "interpreter/download_service.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/input_waits.h"
#include "interpreter/line_args.h"
#include "interpreter/map_event_queries.h"
#include "interpreter/normal_variables.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "kit/kit_time.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

// The frame-time hint of the guard's report appears from 17 frame times
// on, and asks for 16.
constexpr int64_t kSlowFrameTimes = 17;
constexpr int64_t kFrameBudgetTimes = 16;
constexpr int64_t kMicrosecondsPerMillisecond = 1000;
// Return values from these common self variables are strings.
constexpr int32_t kFirstStringSelfSlot = 5;
constexpr int32_t kLastStringSelfSlot = 9;
constexpr int32_t kSelfSlotsPerCommonEvent = 100;
constexpr int32_t kTriggerAuto = 1;
constexpr int kConditionOperatorShift = 4;
constexpr int32_t kSelfSlotsPerAutoRunCondition = 100;

int32_t gLineGuardRestartCount = 0;

// The message's three "%d" filled with the ids and line of an interpreter.
std::string FormatPlace(const char* message, const EventInterpreter& interpreter) {
  return FormatDatabaseMessage(LocalizeMessage(message),
                               {std::to_string(interpreter.mapEventId), std::to_string(interpreter.commonEventId),
                                std::to_string(interpreter.lineIndex)});
}

// Too many lines in this frame: reported once, the interpreter waits three
// ticks and the count starts again.
void TripLineGuard(EventInterpreter& interpreter) {
  const int64_t elapsedMs = (KitGetMicroseconds() - gRuntimeState.frameStartUs[0]) / kMicrosecondsPerMillisecond;
  std::string hint;
  if (elapsedMs >= kSlowFrameTimes * gFrameStep) {
    hint = FormatDatabaseMessage(
        LocalizeMessage("1フレームの処理時間が %d msになっています、1フレームの処理はなるべく%dms以下にしてください"),
        {std::to_string(elapsedMs), std::to_string(kFrameBudgetTimes * gFrameStep)});
  }
  ReportRuntimeError(true, LocalizeMessage("1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります"),
                     hint, AppendErrorLocation());
  interpreter.waitFrames = kFrameGuardWaitTicks;
  gRuntimeState.gFrameLineCount = gLineGuardRestartCount;
}

// The child's return value, copied in the parent's context.
void TakeReturnValue(EventInterpreter& interpreter) {
  if (interpreter.returnTarget == 0) return;
  const int32_t slot = interpreter.returnSource % kSelfSlotsPerCommonEvent;
  if (slot >= kFirstStringSelfSlot && slot <= kLastStringSelfSlot) {
    interpreter.StoreString(interpreter.returnTarget, interpreter.ResolveString(interpreter.returnSource));
  } else {
    const int32_t value = interpreter.ResolveNumber(interpreter.returnSource);
    // Normal variables, the targets of most returns, are stored directly.
    if (!NormalVariableIds.Contains(interpreter.returnTarget) || !StoreNormalVariable(interpreter.returnTarget, value)) {
      interpreter.StoreNumber(interpreter.returnTarget, value);
    }
  }
  interpreter.returnTarget = 0;
  interpreter.returnSource = 0;
}

// Whether the player, a follower or a live map event runs a forced route.
bool AnyRouteForced() {
  if (gPlayer.routeForced != 0) return true;
  for (const Game_Character& follower : gPlayer.followers) {
    if (follower.routeForced != 0) return true;
  }
  for (const Game_Event& event : gMapState.events) {
    if (event.routeForced != 0) return true;
  }
  return false;
}

// The waits of steps 3-11, in their order; true when the interpreter waits
// this frame.
bool Waits(EventInterpreter& interpreter) {
  if (interpreter.textInput != 0 && RunTextEntryStep(interpreter)) return true;
  if (interpreter.downloadWait != 0) {
    if (DownloadWaitHolds(interpreter.downloadWait)) return true;
    interpreter.downloadWait = 0;
  }
  if (interpreter.waitingForWindow != 0) return true;
  if (gRuntimeState.transitionStarted != 0 &&
      (gRuntimeState.transitionWaits != 0 || gRuntimeState.secondPhase != 0)) {
    return true;
  }
  if (interpreter.awaitedCharacter != kNoAwaitedCharacter) {
    const std::vector<EventLine>* list = interpreter.Lines();
    const int32_t argument =
        list != nullptr && interpreter.currentLine >= 0 && static_cast<size_t>(interpreter.currentLine) < list->size()
            ? ArgAt((*list)[static_cast<size_t>(interpreter.currentLine)], 1)
            : 0;
    const Game_Character* character = interpreter.FindCharacter(argument);
    if (character != nullptr && character->routeForced != 0) return true;
    interpreter.awaitedCharacter = kNoAwaitedCharacter;
  }
  if (interpreter.waitingForRoutes != 0) {
    if (AnyRouteForced()) return true;
    interpreter.waitingForRoutes = 0;
  }
  if (interpreter.waitingForScroll != 0) {
    if (gMapState.scrollRemainX > 0 || gMapState.scrollRemainY > 0) return true;
    interpreter.waitingForScroll = 0;
  }
  if (interpreter.waitingForKey != 0) {
    PollKeyInput(interpreter);
    return true;
  }
  if (interpreter.waitFrames > 0) {
    interpreter.waitFrames -= gFrameStep;
    return true;
  }
  // A place move to another map is pending, or the game is leaving the
  // scene (title or quit: below 1, so that a stop of the whole frame holds
  // every later interpreter too).
  if ((gRuntimeState.transferRequested != 0 && gRuntimeState.transferMap != gMapState.mapNumber) ||
      gRuntimeState.scene < 1) {
    return true;
  }
  return false;
}

void CopyMirrors(const EventInterpreter& interpreter) {
  gRunningMapEventId = interpreter.mapEventId;
  gRunningCommonEventId = interpreter.commonEventId;
  gRunningLine = interpreter.lineIndex;
}

void ReportDatabaseReadError(const EventInterpreter& interpreter) {
  constexpr const char* kReadError = "Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました";
  constexpr const char* kChildReadError = "子インタプリタ　Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました";
  std::string childText;
  if (!interpreter.children.empty()) {
    childText = FormatPlace(kChildReadError, interpreter.children.front());
  }
  ReportRuntimeError(true, FormatPlace(kReadError, interpreter), childText, "");
  gDatabaseReadError = 0;
}

void RunFrameSteps(EventInterpreter& interpreter) {
  if (gLoadedByEvent != 0) return;
  CopyMirrors(interpreter);
  for (;;) {
    if (interpreter.outOfUse != 0) return;
    if (++gRuntimeState.gFrameLineCount > kFrameLineLimit) TripLineGuard(interpreter);
    if (!interpreter.children.empty()) {
      EventInterpreter& child = interpreter.children.front();
      child.parent = &interpreter;
      EventInterpreter::RunFrame(child);
      if (gLoadedByEvent != 0 || gRuntimeState.scene < 1 || interpreter.outOfUse != 0) return;
      if (!interpreter.children.empty() && interpreter.children.front().lines.IsNone()) {
        TakeReturnValue(interpreter);
        EventInterpreter::ReleaseCalledChild(interpreter);
      }
      if (!interpreter.children.empty()) return;
    }
    if (Waits(interpreter)) return;
    if (interpreter.lines.IsNone()) {
      if (interpreter.isMain != 0 && interpreter.callDepth == 0) EventInterpreter::PickNextEvent(interpreter);
      if (interpreter.lines.IsNone()) return;
    }
    CopyMirrors(interpreter);
    gMapState.refreshRequested = true;
    gRuntimeState.gRunningInterpreter = &interpreter;
    if (!EventInterpreter::RunLines(interpreter) || gRuntimeState.scene < 1) return;
    if (gDatabaseReadError > 0) ReportDatabaseReadError(interpreter);
    if (gLoadedByEvent != 0) return;
    interpreter.lineIndex = WrapAdd(interpreter.lineIndex, 1);
  }
}

}  // namespace

void SetLineGuardRestartCountForTest(int32_t count) { gLineGuardRestartCount = count; }

bool CommonEventConditionHolds(const CommonEventDef& event) {
  int32_t id = event.conditionVariable;
  if (ThisCommonSelfIds.Contains(id)) {
    id = WrapAdd(WrapAdd(CommonSelfIds.first, WrapMul(event.id, kSelfSlotsPerAutoRunCondition)),
                 id % kSelfSlotsPerAutoRunCondition);
  }
  const int32_t value = gVariableStore.GetVariable(id);
  return CompareByOperator(value, event.conditionValue, event.startCondition >> kConditionOperatorShift);
}

void EventInterpreter::RunFrame(EventInterpreter& interpreter) {
  RecordStep(interpreter.isMain != 0 ? "EventInterpreter::RunFrame(main)" : "EventInterpreter::RunFrame");
  // Reports after the frame step must not name an interpreter that may be
  // gone by then.
  EventInterpreter* const running = gRuntimeState.gRunningInterpreter;
  RunFrameSteps(interpreter);
  gRuntimeState.gRunningInterpreter = running;
}

void EventInterpreter::PickNextEvent(EventInterpreter& interpreter) {
  if (gMapState.refreshRequested) MapState::RefreshEvents(gMapState);

  const int32_t pending = gRuntimeState.gPendingCommonEvent;
  if (pending >= 0) {
    gRuntimeState.gPendingCommonEvent = -1;
    // A request for a common event that does not exist is dropped.
    if (static_cast<size_t>(pending) < gCommonEvents.size()) {
      // A requested common event keeps the map event the interpreter ran
      // last: "this event" in it refers to that event.
      const int32_t keptMapEvent = interpreter.mapEventId;
      interpreter.StartOwnLines(gCommonEvents[static_cast<size_t>(pending)].lines);
      interpreter.mapEventId = keptMapEvent;
      interpreter.commonEventId = pending;
      return;
    }
  }

  for (Game_Event& event : gMapState.events) {
    if (event.startRequest == 0 || !Game_Event::MayStart(event)) continue;
    // An auto-trigger event keeps its request (it starts again when it
    // ends) and does not turn.
    if (event.trigger != kTriggerAuto) {
      event.startRequest = 0;
      if (event.turnedForStart == 0) {
        event.savedFacing = event.facing;
        Game_Character::FaceTowardPlayer(event);
        event.turnedForStart = 1;
      }
    }
    const int32_t id = event.id;
    interpreter.StartOwnLines(event.lines);
    interpreter.mapEventId = id;
    interpreter.commonEventId = -1;
    return;
  }

  for (size_t k = 0; k < interpreter.autoRunEvents.size(); ++k) {
    if (!CommonEventConditionHolds(interpreter.autoRunEvents[k])) continue;
    const int32_t id = interpreter.autoRunEvents[k].id;
    interpreter.StartOwnLines(interpreter.autoRunEvents[k].lines);
    interpreter.mapEventId = -1;
    interpreter.commonEventId = id;
    return;
  }
}
