// Calls of common events by number and by name, imports of ".common"
// files, and calls of map event pages (commands 210 and 300).
#include "interpreter/commands/call_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database_messages.h"
#include "data/files/game_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/map_event_queries.h"
#include "interpreter/normal_variables.h"
#include "interpreter/store_indexing.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/start_globals.h"

namespace {

constexpr int32_t kCallEventCode = 210;
constexpr int32_t kJumpToLabelCode = 213;
constexpr int32_t kCallByNameCode = 300;

// The argument word args[2]: int argument count in bits 0-3, string
// argument count in bits 4-7, bit 8 expands the name of a call by name,
// bit 12 + j marks string argument j as a literal text, bit 24 asks for the
// return value.
constexpr int32_t kCountMask = 0x0F;
constexpr int kStringCountShift = 4;
constexpr int32_t kExpandNameBit = 1 << 8;
constexpr int kLiteralStringShift = 12;
constexpr int32_t kReturnValueBit = 1 << 24;
// Int arguments from args[3], then the variable IDs of the string
// arguments, then the return target; literal texts at strings[1 + j].
constexpr size_t kFirstArgument = 3;
constexpr size_t kFirstLiteralText = 1;

// The callee's self variables: int argument i in slot i, string argument j
// in slot 5 + j.
constexpr int32_t kSelfSlotsPerCommonEvent = 100;
constexpr int32_t kFirstStringArgumentSlot = 5;
// A common event without a return setting.
constexpr int32_t kNoReturnValue = -1;

// Map-event page numbers: from this data version on, a page argument of
// 999,999 or more is a variable ID stored one less than the real ID, and a
// call of the current page refreshes the page first.
constexpr int kFirstShiftedPageVersion = 323;
constexpr int32_t kFirstShiftedPageId = 999'999;
constexpr int32_t kThisMapEvent = -1;

constexpr const char* kImportSuffix = ".common";

int32_t CommonSelfId(int32_t commonEvent, int32_t slot) {
  return WrapAdd(WrapAdd(CommonSelfIds.first, WrapMul(commonEvent, kSelfSlotsPerCommonEvent)), slot);
}

std::string ExpandInContext(const EventInterpreter& interpreter, const std::string& text, int32_t mapNumber) {
  return ExpandTextCodes(text, interpreter.mapEventId, interpreter.commonEventId, mapNumber, false);
}

// Int argument `slot` into common event n's self variable, as
// SetVariable stores it: the store's own path for the slots it refuses or
// IDs outside the common-self range.
void StoreIntArgument(int32_t n, int32_t slot, int32_t value) {
  constexpr int32_t kCommonEventsWithSelfIds = 10'000;
  std::vector<std::vector<int32_t>>& events = gVariableStore.commonSelfNumbers;
  if (n >= kCommonEventsWithSelfIds || IsCommonSelfStringSlot(slot)) {
    gVariableStore.SetVariable(CommonSelfId(n, slot), value);
    return;
  }
  gVariableStore.mapOverride = -1;
  if (!IsIndexIn(n, events.size())) return;
  std::vector<int32_t>& slots = events[static_cast<size_t>(n)];
  if (IsIndexIn(slot, slots.size())) slots[static_cast<size_t>(slot)] = value;
}

// Hands the line's arguments to common event n in the caller's context,
// each stored as soon as it is resolved, so that an argument may read the
// slots the arguments before it filled: int arguments resolved, literal
// texts expanded, string arguments read from their variables. A line
// shorter than its counts reads 0 and "" past its end.
void PassArguments(EventInterpreter& interpreter, const EventLine& line, int32_t n) {
  const int32_t word = ArgAt(line, 2);
  const int32_t intCount = word & kCountMask;
  const int32_t stringCount = (word >> kStringCountShift) & kCountMask;
  for (int32_t i = 0; i < intCount; ++i) {
    const int32_t argument = ArgAt(line, kFirstArgument + static_cast<size_t>(i));
    // Normal variables, the arguments passed most, are read directly.
    const int32_t value =
        NormalVariableIds.Contains(argument) ? ReadNormalVariable(argument) : interpreter.ResolveNumber(argument);
    StoreIntArgument(n, i, value);
  }
  const size_t firstStringId = kFirstArgument + static_cast<size_t>(intCount);
  for (int32_t j = 0; j < stringCount; ++j) {
    const bool literal = ((word >> (kLiteralStringShift + j)) & 1) != 0;
    const std::string text =
        literal ? ExpandInContext(interpreter, StringAt(line, kFirstLiteralText + static_cast<size_t>(j)),
                                  interpreter.startMap)
                : interpreter.ResolveString(ArgAt(line, firstStringId + static_cast<size_t>(j)));
    gVariableStore.SetStringVariable(CommonSelfId(n, kFirstStringArgumentSlot + j), nullptr, text);
  }
}

// The return target after the arguments, 0 when the line holds none.
int32_t ReturnTargetOf(const EventLine& line) {
  const int32_t word = ArgAt(line, 2);
  return ArgAt(line, kFirstArgument + static_cast<size_t>(word & kCountMask) +
                         static_cast<size_t>((word >> kStringCountShift) & kCountMask));
}

constexpr const char* kRefusedCall =
    "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。";
constexpr const char* kRefusedMapEventCall =
    "【エラー】マップイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。";

// The refusal of a common-event call: the refusal, the common event's
// number and name, the location.
void ReportRefusedCommonEvent(int32_t n) {
  ReportRuntimeError(true, LocalizeMessage(kRefusedCall),
                     FormatDatabaseMessage(LocalizeMessage("コモンイベント %d [%s]"),
                                           {std::to_string(n), gCommonEvents[static_cast<size_t>(n)].name}),
                     AppendErrorLocation());
}

// The refusal of a map-event call: the refusal, the map event and page,
// the location.
void ReportRefusedMapEvent(int32_t event, int32_t page) {
  ReportRuntimeError(true, LocalizeMessage(kRefusedMapEventCall),
                     FormatDatabaseMessage(LocalizeMessage("マップイベント %d ページ %d"),
                                           {std::to_string(event), std::to_string(page)}),
                     AppendErrorLocation());
}

// Every call runs as a nested frame step: past this many calls of any kind
// in one chain no call is made, so that the nesting stays within the stack.
bool WithinStack(const EventInterpreter& interpreter) { return interpreter.nestingLevel < kMostCallNesting; }

// The map-event calls in the chain that runs this interpreter: each such
// callee starts with no common event of its own.
int32_t MapEventCallsAbove(const EventInterpreter& interpreter) {
  int32_t count = 0;
  for (const EventInterpreter* at = &interpreter; at != nullptr && at->parent != nullptr; at = at->parent) {
    if (at->commonEventId == -1) ++count;
  }
  return count;
}

// The child every call starts: as a new interpreter (which is in the state
// Reset leaves, its branch states cleared), with the caller's parallel
// flag; the callee's ids and list are the call's to set.
EventInterpreter& StartChild(EventInterpreter& interpreter) {
  EventInterpreter& child = EventInterpreter::AddCalledChild(interpreter);
  child.parent = &interpreter;
  child.isParallel = interpreter.isParallel;
  child.nestingLevel = interpreter.nestingLevel + 1;
  child.startMap = gMapState.mapNumber;
  child.lineIndex = 0;
  return child;
}

// Steps 4-6 of a common-event call: the arguments, the child and the
// return value. n is a common event that exists.
void RunCommonEvent(EventInterpreter& interpreter, int32_t n, const EventLine& line) {
  PassArguments(interpreter, line, n);

  interpreter.returnTarget = 0;
  interpreter.returnSource = 0;
  const int32_t returnSlot = gCommonEvents[static_cast<size_t>(n)].returnSelfVariable;
  if ((ArgAt(line, 2) & kReturnValueBit) != 0 && returnSlot != kNoReturnValue) {
    // A refused target (this map event's self variable without a map
    // event) was reported; the callee runs all the same.
    int32_t target = ReturnTargetOf(line);
    if (interpreter.MakeStoreIdAbsolute(target)) {
      interpreter.returnSource = CommonSelfId(n, returnSlot);
      interpreter.returnTarget = target;
    }
  }

  EventInterpreter& child = StartChild(interpreter);
  child.isMain = interpreter.isMain;
  child.callDepth = interpreter.callDepth + 1;
  child.mapEventId = interpreter.mapEventId;
  child.commonEventId = n;
  child.lines = LineSource::CommonEvent(n);
}

int32_t CommonEventCount() { return static_cast<int32_t>(gCommonEvents.size()); }

void CallCommonEvent(EventInterpreter& interpreter, const EventLine& line, int32_t target) {
  const int32_t count = CommonEventCount();
  if (target >= kFirstRelativeCommonEventTarget) {
    const int64_t relative =
        static_cast<int64_t>(interpreter.commonEventId) + target - kFirstRelativeCommonEventTarget;
    target = kFirstCommonEventTarget + static_cast<int32_t>(std::clamp<int64_t>(relative, 0, std::max(count - 1, 0)));
  }
  const int32_t n = target % kFirstCommonEventTarget;
  if (n >= count) {
    if (gTestPlay != 0) {
      // The number shown is the argument resolved once more.
      const int32_t shown = interpreter.ResolveNumber(ArgAt(line, 1)) % kFirstCommonEventTarget;
      ReportRuntimeError(true, LocalizeMessage("【テストプレイ専用エラー】"),
                         FormatDatabaseMessage(LocalizeMessage("存在しないコモンEv%dを呼び出そうとしました"),
                                               {std::to_string(shown)}),
                         "");
    }
    return;
  }
  if (interpreter.callDepth > kMostCommonEventCallDepth || !WithinStack(interpreter)) {
    ReportRefusedCommonEvent(n);
    return;
  }
  RunCommonEvent(interpreter, n, line);
}

int32_t PageArgument(EventInterpreter& interpreter, int32_t argument) {
  if (gDataVersion < kFirstShiftedPageVersion) return interpreter.ResolveNumber(argument);
  if (argument >= kFirstShiftedPageId) return WrapSub(interpreter.ResolveNumber(WrapAdd(argument, 1)), 1);
  return argument;
}

void CallMapEvent(EventInterpreter& interpreter, const EventLine& line, int32_t target) {
  if (target == kThisMapEvent) target = interpreter.mapEventId;
  const int32_t page = PageArgument(interpreter, ArgAt(line, 2));
  Game_Event* event = target >= 0 ? LiveMapEventById(target) : nullptr;
  if (event == nullptr || page >= MapEventPageCount(*event)) {
    if (gTestPlay != 0) {
      const int32_t shown = interpreter.ResolveNumber(ArgAt(line, 1));
      ReportRuntimeError(true, LocalizeMessage("【テストプレイ専用エラー】"),
                         FormatDatabaseMessage(LocalizeMessage("存在しないマップEv%d,ページ%dを呼び出そうとしました"),
                                               {std::to_string(shown), std::to_string(page)}),
                         "");
    }
    return;
  }
  // A map-event call starts its callee at common-event depth 0, so map-event
  // calls are counted on their own here: without a bound a map event
  // calling itself would nest without end.
  if (MapEventCallsAbove(interpreter) >= kMostMapEventCallNesting || !WithinStack(interpreter)) {
    ReportRefusedMapEvent(target, page);
    return;
  }
  std::vector<EventLine> lines;
  if (page < 0) {
    if (gDataVersion >= kFirstShiftedPageVersion) RefreshMapEventPage(*event, 0);
    // The refresh may have rebuilt the event list.
    event = LiveMapEventById(target);
    if (event == nullptr) return;
    lines = MapEventCurrentLines(*event);
  } else {
    lines = MapEventPageLines(*event, page);
  }
  EventInterpreter& child = StartChild(interpreter);
  // A list without lines runs as a single end line.
  child.StartOwnLines(std::move(lines));
  child.parent = &interpreter;
  child.mapEventId = target;
  child.commonEventId = -1;
}

// The first call of a ".common" file imports its common events behind the
// others; every call then runs the first of them. False when nothing is
// to be called.
bool ImportCommonFile(EventInterpreter& interpreter, const std::string& name, int32_t& first) {
  if (interpreter.isMain == 0) {
    ReportRuntimeError(true, LocalizeMessage("【エラー】並列イベント中では.commonファイルの読み込みはできません。"),
                       AppendErrorLocation(), "");
    return false;
  }
  if (gTestPlay != 0) {
    ReportRuntimeError(
        true, LocalizeMessage("【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。"),
        LocalizeMessage("正常動作は保証できませんのでご了承ください"), AppendErrorLocation());
  }
  const auto known = gImportedCommonEventFiles.find(name);
  if (known != gImportedCommonEventFiles.end()) {
    first = known->second;
    return true;
  }
  // A file outside the game folder is never read; like a file that cannot
  // be read, its call does nothing, and only test play says why.
  if (!IsPathInsideGameFolder(name)) {
    if (gTestPlay != 0) {
      ReportRuntimeError(true, LocalizeMessage("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
                         name, AppendErrorLocation());
    }
    return false;
  }
  const int32_t start = CommonEventCount();
  const int imported = ImportCommonEvents(name, static_cast<size_t>(start));
  if (imported < 0) return false;
  gVariableStore.GrowCommonEventSlots(gCommonEvents.size());
  gImportedCommonEventFiles[name] = start;
  for (int32_t n = start; n < CommonEventCount(); ++n) {
    const std::string& eventName = gCommonEvents[static_cast<size_t>(n)].name;
    if (!eventName.empty()) gCommonEventIndexByName[eventName] = n;
  }
  SpeedUpCommonEvents();
  first = start;
  return true;
}

bool CallEventHandler(EventInterpreter& interpreter, EventLine& line) { return CallEvent(interpreter, line); }
bool CallEventByNameHandler(EventInterpreter& interpreter, EventLine& line) {
  return CallEventByName(interpreter, line);
}
bool JumpToLabelHandler(EventInterpreter& interpreter, EventLine& line) {
  JumpToLabel(interpreter, line);
  return true;
}

}  // namespace

bool CallEvent(EventInterpreter& interpreter, EventLine& line) {
  const int32_t target = interpreter.ResolveNumber(ArgAt(line, 1));
  if (target >= kFirstCommonEventTarget) {
    CallCommonEvent(interpreter, line, target);
  } else {
    CallMapEvent(interpreter, line, target);
  }
  return true;
}

bool CallEventByName(EventInterpreter& interpreter, EventLine& line) {
  std::string name = StringAt(line, 0);
  if ((ArgAt(line, 2) & kExpandNameBit) != 0) name = ExpandInContext(interpreter, name, gMapState.mapNumber);
  int32_t n = -1;
  if (name.find(kImportSuffix) != std::string::npos) {
    if (!ImportCommonFile(interpreter, name, n)) return true;
  } else {
    const auto found = gCommonEventIndexByName.find(name);
    if (found == gCommonEventIndexByName.end()) return true;
    n = found->second;
  }
  // A file of no common events, or a stale entry, names none.
  if (n < 0 || n >= CommonEventCount()) return true;
  if (interpreter.callDepth > kMostCommonEventCallDepth) {
    ReportRuntimeError(true, LocalizeMessage("コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。"),
                       AppendErrorLocation(), "");
  }
  if (!WithinStack(interpreter)) {
    ReportRefusedCommonEvent(n);
    return true;
  }
  RunCommonEvent(interpreter, n, line);
  return true;
}

void RegisterCallCommands(CommandTable& table) {
  table.Register(kCallEventCode, CallEventHandler, LineFlow::kResult);
  table.Register(kJumpToLabelCode, JumpToLabelHandler, LineFlow::kNext);
  table.Register(kCallByNameCode, CallEventByNameHandler, LineFlow::kResult);
}
