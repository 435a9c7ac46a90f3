// The interpreter record: construction, copies, destruction and the three
// operations that put it into a known state (Start, Reset, EndEvent).
#include "interpreter/event_interpreter.h"

#include <algorithm>
#include <utility>

#include "data/records/common_event_def.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "kit/text/kit_text_input.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"

int32_t gRunningMapEventId = -1;
int32_t gRunningCommonEventId = -1;
int32_t gRunningLine = 0;
uint8_t gLoadedByEvent = 0;

namespace {

// The start type in the low four bits of a common event's condition byte.
constexpr uint8_t kStartTypeMask = 0x0F;
constexpr uint8_t kStartTypeAutoRun = 1;
// The text-entry status of the system state after a cancelled entry.
constexpr int32_t kTextEntryCancelled = -1;

HolderLinesResolver gHolderLinesResolver = nullptr;

}  // namespace

void SetHolderLinesResolver(HolderLinesResolver resolver) { gHolderLinesResolver = resolver; }

EventInterpreter::EventInterpreter() : handle_(RegisterInterpreter(this)) {}

EventInterpreter::EventInterpreter(const EventInterpreter& other)
    : isMain(other.isMain),
      callDepth(other.callDepth),
      lineIndex(other.lineIndex),
      waitingForWindow(other.waitingForWindow),
      waitingForRoutes(other.waitingForRoutes),
      waitingForKey(other.waitingForKey),
      startMap(other.startMap),
      mapEventId(other.mapEventId),
      commonEventId(other.commonEventId),
      waitFrames(other.waitFrames),
      children(other.children),
      parent(other.parent),
      branchState(other.branchState),
      lines(other.lines),
      ownLines(other.ownLines),
      autoRunEvents(other.autoRunEvents),
      loopIndents(other.loopIndents),
      loopCounts(other.loopCounts),
      lastKeyCode(other.lastKeyCode),
      lastPadCode(other.lastPadCode),
      textInput(0),
      textTarget(other.textTarget),
      textMaxLength(other.textMaxLength),
      textOriginal(other.textOriginal),
      textCancelForbidden(other.textCancelForbidden),
      requestedKeyCode(other.requestedKeyCode),
      downloadWait(other.downloadWait),
      awaitedCharacter(other.awaitedCharacter),
      isParallel(other.isParallel),
      currentLine(other.currentLine),
      returnTarget(other.returnTarget),
      returnSource(other.returnSource),
      waitingForScroll(other.waitingForScroll),
      nestingLevel(other.nestingLevel),
      outOfUse(other.outOfUse),
      handle_(RegisterInterpreter(this)) {
  AdoptChildren();
}

EventInterpreter::EventInterpreter(EventInterpreter&& other) noexcept
    : isMain(other.isMain),
      callDepth(other.callDepth),
      lineIndex(other.lineIndex),
      waitingForWindow(other.waitingForWindow),
      waitingForRoutes(other.waitingForRoutes),
      waitingForKey(other.waitingForKey),
      startMap(other.startMap),
      mapEventId(other.mapEventId),
      commonEventId(other.commonEventId),
      waitFrames(other.waitFrames),
      children(std::move(other.children)),
      parent(other.parent),
      branchState(other.branchState),
      lines(other.lines),
      ownLines(std::move(other.ownLines)),
      autoRunEvents(std::move(other.autoRunEvents)),
      loopIndents(std::move(other.loopIndents)),
      loopCounts(std::move(other.loopCounts)),
      lastKeyCode(other.lastKeyCode),
      lastPadCode(other.lastPadCode),
      textInput(std::exchange(other.textInput, 0)),
      textTarget(other.textTarget),
      textMaxLength(other.textMaxLength),
      textOriginal(std::move(other.textOriginal)),
      textCancelForbidden(other.textCancelForbidden),
      requestedKeyCode(other.requestedKeyCode),
      downloadWait(other.downloadWait),
      awaitedCharacter(other.awaitedCharacter),
      isParallel(other.isParallel),
      currentLine(other.currentLine),
      returnTarget(other.returnTarget),
      returnSource(other.returnSource),
      waitingForScroll(other.waitingForScroll),
      nestingLevel(other.nestingLevel),
      outOfUse(other.outOfUse),
      handle_(std::exchange(other.handle_, RegisterInterpreter(&other))) {
  MoveInterpreterRegistration(handle_, this);
  AdoptChildren();
}

EventInterpreter& EventInterpreter::operator=(const EventInterpreter& other) {
  if (this == &other) return *this;
  EventInterpreter copy(other);
  return *this = std::move(copy);
}

EventInterpreter& EventInterpreter::operator=(EventInterpreter&& other) noexcept {
  if (this == &other) return *this;
  CancelTextEntry();
  isMain = other.isMain;
  callDepth = other.callDepth;
  lineIndex = other.lineIndex;
  waitingForWindow = other.waitingForWindow;
  waitingForRoutes = other.waitingForRoutes;
  waitingForKey = other.waitingForKey;
  startMap = other.startMap;
  mapEventId = other.mapEventId;
  commonEventId = other.commonEventId;
  waitFrames = other.waitFrames;
  // The old children go only after the new ones are in: one of them may be
  // (or hold) the source.
  std::vector<EventInterpreter> oldChildren = std::exchange(children, std::move(other.children));
  parent = other.parent;
  branchState = other.branchState;
  lines = other.lines;
  ownLines = std::move(other.ownLines);
  autoRunEvents = std::move(other.autoRunEvents);
  loopIndents = std::move(other.loopIndents);
  loopCounts = std::move(other.loopCounts);
  lastKeyCode = other.lastKeyCode;
  lastPadCode = other.lastPadCode;
  textInput = std::exchange(other.textInput, 0);
  textTarget = other.textTarget;
  textMaxLength = other.textMaxLength;
  textOriginal = std::move(other.textOriginal);
  textCancelForbidden = other.textCancelForbidden;
  requestedKeyCode = other.requestedKeyCode;
  downloadWait = other.downloadWait;
  awaitedCharacter = other.awaitedCharacter;
  isParallel = other.isParallel;
  currentLine = other.currentLine;
  returnTarget = other.returnTarget;
  returnSource = other.returnSource;
  waitingForScroll = other.waitingForScroll;
  nestingLevel = other.nestingLevel;
  outOfUse = other.outOfUse;
  // The state moved here, and its identity with it: requests that name the
  // source now find this interpreter; this one's former handle ends.
  UnregisterInterpreter(handle_);
  handle_ = std::exchange(other.handle_, RegisterInterpreter(&other));
  MoveInterpreterRegistration(handle_, this);
  AdoptChildren();
  return *this;
}

EventInterpreter::~EventInterpreter() {
  CancelTextEntry();
  if (gRuntimeState.gRunningInterpreter == this) gRuntimeState.gRunningInterpreter = nullptr;
  UnregisterInterpreter(handle_);
}

void EventInterpreter::TakeOutOfUse(EventInterpreter& interpreter) {
  // The running children stay where they are (their frame steps are on the
  // stack): each only stops.
  for (EventInterpreter* at = &interpreter; at != nullptr; at = at->children.empty() ? nullptr : &at->children.front()) {
    at->outOfUse = 1;
    at->lines = LineSource::None();
  }
}

bool EventInterpreter::IsRunningNow(const EventInterpreter& interpreter) {
  for (const EventInterpreter* at = gRuntimeState.gRunningInterpreter; at != nullptr; at = at->parent) {
    if (at == &interpreter) return true;
  }
  return false;
}

void EventInterpreter::AdoptChildren() {
  for (EventInterpreter& child : children) child.parent = this;
}

void EventInterpreter::CancelTextEntry() {
  if (textInput == 0) return;
  gRuntimeState.inputValues[0] = 0;
  // The field goes in every scene: a field left behind would go on taking
  // the player's keys.
  KitDeleteTextInput(textInput);
  textInput = 0;
  gSystemState.systemValue39 = kTextEntryCancelled;
  if (VariableStoreIsLive()) StoreString(textTarget, textOriginal);
}

void EventInterpreter::Start(EventInterpreter& interpreter, bool main) {
  RecordStep(main ? "EventInterpreter::Start(main)" : "EventInterpreter::Start");
  // A field still open is dropped with the entry.
  if (interpreter.textInput != 0) KitDeleteTextInput(interpreter.textInput);
  interpreter.textInput = 0;
  interpreter.callDepth = 0;
  interpreter.nestingLevel = 0;
  interpreter.isMain = main ? 1 : 0;
  if (interpreter.isMain != 0) {
    interpreter.autoRunEvents.clear();
    // The static system state starts its interpreter before the common
    // events exist; it then has none to copy.
    if (CommonEventsAreBuilt()) {
      for (const CommonEventDef& event : gCommonEvents) {
        if ((event.startCondition & kStartTypeMask) == kStartTypeAutoRun) interpreter.autoRunEvents.push_back(event);
      }
    }
  }
  Reset(interpreter);
}

void EventInterpreter::Reset(EventInterpreter& interpreter) {
  interpreter.startMap = 0;
  interpreter.mapEventId = -1;
  interpreter.commonEventId = -1;
  interpreter.waitingForWindow = 0;
  interpreter.waitingForRoutes = 0;
  interpreter.waitingForKey = 0;
  interpreter.waitFrames = 0;
  interpreter.lines = LineSource::None();
  interpreter.children.clear();
  interpreter.ClearStartBranchStates();
  interpreter.loopIndents.clear();
  interpreter.loopCounts.clear();
  interpreter.lastKeyCode = 0;
  interpreter.lastPadCode = 0;
  interpreter.returnTarget = 0;
  interpreter.returnSource = 0;
}

void EventInterpreter::EndEvent(EventInterpreter& interpreter) {
  interpreter.lines = LineSource::None();
  interpreter.lineIndex = -1;
  interpreter.loopIndents.clear();
  interpreter.loopCounts.clear();
  if (gRuntimeState.gRestartFlag != 0) return;
  if (interpreter.isMain == 0 || interpreter.callDepth != 0 || interpreter.mapEventId <= -1) return;
  if (FindMapEventIndex(interpreter.mapEventId) <= -1) return;
  // The started map event gets back the facing it had before it turned
  // toward the player.
  const int32_t index = FindMapEventIndex(interpreter.mapEventId);
  if (index >= 0 && static_cast<size_t>(index) < gMapState.events.size()) {
    Game_Event& event = gMapState.events[static_cast<size_t>(index)];
    if (event.turnedForStart != 0) {
      event.turnedForStart = 0;
      if (event.directionFix == 0 && event.savedFacing != 0) event.facing = static_cast<int16_t>(event.savedFacing);
    }
  }
  interpreter.mapEventId = -1;
}

std::vector<EventLine>* EventInterpreter::Lines() {
  switch (lines.kind) {
    case LineSource::Kind::kOwn: return &ownLines;
    case LineSource::Kind::kCommonEvent:
      if (lines.index < 0 || static_cast<size_t>(lines.index) >= gCommonEvents.size()) return nullptr;
      return &gCommonEvents[static_cast<size_t>(lines.index)].lines;
    case LineSource::Kind::kHolder: return gHolderLinesResolver ? gHolderLinesResolver(lines.index) : nullptr;
    case LineSource::Kind::kNone: break;
  }
  return nullptr;
}

void BranchStates::ClearFirst(size_t count) {
  std::fill_n(states_.begin(), std::min(count, states_.size()), 0);
  if (count >= reached_) reached_ = 0;
}

void EventInterpreter::ClearStartBranchStates() { branchState.ClearFirst(kBranchStatesClearedAtStart); }

namespace {

// Spare children, each alone in a list of its own: a list handed between a
// parent and the pool moves its interpreter without copying or moving it.
// Made on first use and never destroyed, like the registry the spares stay
// registered in.
std::vector<std::vector<EventInterpreter>>& SpareChildren() {
  static auto* spares = new std::vector<std::vector<EventInterpreter>>;
  return *spares;
}

// More spares than this (a deep chain of calls unwinding) are destroyed.
constexpr size_t kMostSpareChildren = 64;

}  // namespace

EventInterpreter& EventInterpreter::AddCalledChild(EventInterpreter& interpreter) {
  interpreter.children.clear();
  std::vector<std::vector<EventInterpreter>>& spares = SpareChildren();
  if (spares.empty()) return interpreter.children.emplace_back();
  interpreter.children.swap(spares.back());
  spares.pop_back();
  return interpreter.children.front();
}

void EventInterpreter::ReleaseCalledChild(EventInterpreter& interpreter) {
  if (interpreter.children.empty()) return;
  std::vector<std::vector<EventInterpreter>>& spares = SpareChildren();
  if (spares.size() >= kMostSpareChildren || interpreter.children.size() != 1) {
    interpreter.children.clear();
    return;
  }
  interpreter.children.front().MakeNew();
  spares.emplace_back().swap(interpreter.children);
}

void EventInterpreter::MakeNew() {
  // As the destructor ends it.
  CancelTextEntry();
  if (gRuntimeState.gRunningInterpreter == this) gRuntimeState.gRunningInterpreter = nullptr;
  UnregisterInterpreter(handle_);
  ReleaseCalledChild(*this);
  children.clear();
  // As the constructor starts one.
  isMain = 0;
  callDepth = 0;
  lineIndex = 0;
  waitingForWindow = 0;
  waitingForRoutes = 0;
  waitingForKey = 0;
  startMap = 0;
  mapEventId = -1;
  commonEventId = -1;
  waitFrames = 0;
  parent = nullptr;
  branchState.ClearAll();
  lines = LineSource::None();
  ownLines.clear();
  autoRunEvents.clear();
  loopIndents.clear();
  loopCounts.clear();
  lastKeyCode = 0;
  lastPadCode = 0;
  textInput = 0;
  textTarget = 0;
  textMaxLength = 0;
  textOriginal.clear();
  textCancelForbidden = 0;
  requestedKeyCode = 0;
  downloadWait = 0;
  awaitedCharacter = kNoAwaitedCharacter;
  isParallel = 0;
  currentLine = -1;
  returnTarget = 0;
  returnSource = 0;
  waitingForScroll = 0;
  nestingLevel = 0;
  outOfUse = 0;
  handle_ = RegisterInterpreter(this);
}

void EventInterpreter::StartOwnLines(std::vector<EventLine> list) {
  // A list always ends with its end line; one without lines (a page that
  // has none) runs as that line alone.
  if (list.empty()) {
    EventLine end;
    end.args = {kEndCommandCode};
    list.push_back(std::move(end));
  }
  ownLines = std::move(list);
  Reset(*this);
  startMap = gMapState.mapNumber;
  lines = LineSource::Own();
  lineIndex = 0;
  ClearStartBranchStates();
}

Game_Character* EventInterpreter::FindCharacter(int32_t argument) {
  constexpr int32_t kPlayerId = -2;
  constexpr int32_t kThisEventId = -1;
  // Most lines name the character by a literal, which needs no resolving.
  const int32_t id = argument < kFirstVariableId ? argument : ResolveNumber(argument);
  if (id == kPlayerId) return &gPlayer;
  if (id < kPlayerId) {
    const int32_t follower = kFirstFollowerId - id;
    if (follower >= kFollowerCount) return nullptr;
    return &gPlayer.followers[static_cast<size_t>(follower)];
  }
  const int32_t eventId = id == kThisEventId ? mapEventId : id;
  if (eventId < 0) return nullptr;
  const int32_t index = FindMapEventIndex(eventId);
  if (index < 0 || static_cast<size_t>(index) >= gMapState.events.size()) return nullptr;
  return &gMapState.events[static_cast<size_t>(index)];
}
